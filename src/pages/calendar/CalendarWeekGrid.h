#pragma once

#include "pages/calendar/CalendarRules.h"

#include <QWidget>

class QScrollArea;

namespace quorvane {

class WeekColumns;

// The seven days of the shown week as columns under a header of weekday and day number, the hours of
// the business day as rows in a scrolling area; a click on a block chooses its booking.
class CalendarWeekGrid final : public QWidget {
    Q_OBJECT
public:
    explicit CalendarWeekGrid(QWidget* parent = nullptr);
    void present(const CalendarRules& rules);
    WeekColumns* columns() const { return m_columns; }

Q_SIGNALS:
    void bookingChosen(const quorvane::CRMBooking& booking);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct HeaderCell {
        QString weekday;
        int number = 0;
        bool today = false;
    };
    int headerHeight() const;

    QString m_corner;
    QList<HeaderCell> m_header;
    QScrollArea* m_scroll;
    WeekColumns* m_columns;
};

} // namespace quorvane
