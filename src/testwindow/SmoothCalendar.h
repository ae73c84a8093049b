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
    // `anchor` moved by n weeks, or n months outside week mode, keeping its time of day.
    static Instant move(Instant anchor, const QString& mode, int n);
    // The anchor's month as the client loads it, "yyyy-MM".
    static QString monthKey(Instant anchor);
    static std::optional<Instant> start(const CRMBooking& booking);
    // A card's distance from the top of its week column: its start's place among the rows, clamped to
    // the first and the last row. The end time plays no part.
    static qreal cardOffset(Instant start);
    // Confirmed bookings get the green card, in any letter case.
    static bool confirmed(const CRMBooking& booking);
    static bool sameDay(Instant a, Instant b);
};

// The bookings of one list by the shop day they start on, each start read once: the grids find a
// day's bookings without reading every start again, and the index is made away from the main thread.
class BookingDays {
public:
    struct Placed {
        CRMBooking booking;
        Instant start;
        bool operator==(const Placed&) const = default;
    };

    BookingDays() = default;
    explicit BookingDays(const QList<CRMBooking>& bookings);

    // The bookings starting on `day`, in list order; one without a readable start is on no day.
    QList<Placed> on(Instant day) const;

private:
    QHash<QDate, QList<Placed>> m_days;
};

} // namespace quorvane
