#pragma once

#include "pages/calendar/CalendarRules.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace quorvane {

class CalendarMonthGrid;
class CalendarWeekGrid;

// The calendar's grid panel: the shown period's title and the status legend over the month grid in
// month mode, the week grid otherwise.
class CalendarGridPanel final : public QWidget {
    Q_OBJECT
public:
    explicit CalendarGridPanel(QWidget* parent = nullptr);
    void present(const CalendarRules& rules);

    CalendarMonthGrid* month() const { return m_month; }
    CalendarWeekGrid* week() const { return m_week; }

Q_SIGNALS:
    void bookingChosen(const quorvane::CRMBooking& booking);

private:
    QLabel* m_title;
    QStackedWidget* m_grids;
    CalendarWeekGrid* m_week;
    CalendarMonthGrid* m_month;
};

} // namespace quorvane
