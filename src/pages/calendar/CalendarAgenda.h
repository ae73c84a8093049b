#pragma once

#include "pages/calendar/CalendarRules.h"

#include <QWidget>

class QLabel;
class QScrollArea;

namespace quorvane {

class AgendaList;

// The column of upcoming bookings from today on, grouped by day; a click on a row chooses its booking.
class CalendarAgenda final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 280;

    explicit CalendarAgenda(QWidget* parent = nullptr);
    void present(const Agenda& agenda, const std::optional<CRMBooking>& selected);

Q_SIGNALS:
    void bookingChosen(const quorvane::CRMBooking& booking);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_count;
    QScrollArea* m_scroll;
    AgendaList* m_list;
};

} // namespace quorvane
