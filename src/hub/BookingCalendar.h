#pragma once

#include "account/CRMRecords.h"
#include "core/Instant.h"
#include "core/PageCalendar.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// The calendar arithmetic of the bookings, the same in both windows' calendars. Each window hands in its
// own calendar: the main window's follows the preferences' zone and the system's first weekday, the
// test window's is fixed.
class BookingCalendar {
public:
    BookingCalendar() = delete;

    // The period a calendar shows and steps by.
    enum class Span { Week, Month };

    // The anchor's month as the client loads it, "yyyy-MM" in `calendar`; 2026-01 should the calendar
    // give no day.
    static QString monthKey(const PageCalendar& calendar, Instant anchor);
    // The days of the week or month holding `anchor` in `calendar`.
    static QList<QDate> days(const PageCalendar& calendar, Instant anchor, Span span);
    // `anchor` moved by n weeks or months in `calendar`, keeping its time of day; a month step clamps the
    // day of the month to a shorter month's last.
    static Instant step(const PageCalendar& calendar, Instant anchor, Span span, int n);
};

// The bookings of one list by the day of `calendar` they start on, each start's day found once: the
// grids find a day's bookings without converting every start again, and the index can be made away
// from the main thread. A booking without a readable start is on no day.
class BookingDays {
public:
    // How one day's bookings are ordered: as the client lists them, or by CRMBooking::startTextBefore(),
    // equal texts in list order.
    enum class Order { Listed, ByStartText };

    struct Placed {
        CRMBooking booking;
        Instant start;
        qsizetype at = 0; // the booking's place in the list the index was made from
        // The same booking starting at the same time is the same, wherever the list holds it.
        bool operator==(const Placed& other) const { return booking == other.booking && start == other.start; }
    };

    BookingDays() = default;
    BookingDays(const QList<CRMBooking>& bookings, const PageCalendar& calendar, Order order);

    // The bookings starting on `day`.
    QList<Placed> on(QDate day) const { return m_days.value(day); }

private:
    QHash<QDate, QList<Placed>> m_days;
};

} // namespace quorvane
