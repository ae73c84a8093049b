#pragma once

#include "account/CRMRecords.h"
#include "core/Instant.h"
#include "core/PageCalendar.h"
#include "hub/BookingCalendar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// The test window's calendar arithmetic. Everything is decided in the shop calendar (Gregorian, the
// shop's zone, weeks from Monday), the zone the bookings are made in, whatever this computer's zone is.
class SmoothCalendar {
public:
    // The week grid's rows: one per hour from 07:00 to 19:00.
    static constexpr int firstHour = 7;
    static constexpr int hourRows = 13;
    static constexpr qreal rowHeight = 64;

    static PageCalendar calendar();
    // "Week" shows the week grid; any other mode the month.
    static bool showsWeek(const QString& mode) { return mode == u"Week"; }

    // The days of the week or month holding `anchor`, each at its midnight.
    static QList<Instant> days(Instant anchor, const QString& mode);
    // Week mode steps by weeks; any other mode by months.
    static BookingCalendar::Span span(const QString& mode);
    // The bookings by shop day, each day in the client's order.
    static BookingDays index(const QList<CRMBooking>& bookings);
    // A card's distance from the top of its week column: its start's place among the rows, clamped to
    // the first and the last row. The end time plays no part.
    static qreal cardOffset(Instant start);
    // Confirmed bookings get the green card, in any letter case.
    static bool confirmed(const CRMBooking& booking);
    static bool sameDay(Instant a, Instant b);
};

} // namespace quorvane
