/*
 * Turns a detail word and the client's lists into display rows together with their full number.
 * The word picks a helper, which filters its records, notes the total and then makes rows for no
 * more than the limit. Prospects, due customers and bookings are sorted through pointers, so the
 * source lists keep their order and must outlive the call. Calls take another path: they are cut
 * to ten before counting and keep the order they came in. The toggle and overflow texts are worked
 * out from the totals.
 */
#include "pages/inline/DetailRows.h"

#include "core/DateTexts.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "hub/ShopCalendar.h"
#include "kit/Tints.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace quorvane {

namespace {

using namespace Qt::Literals::StringLiterals;

// Each kind picks its records in the order shown and makes rows of the first `limit` of them only: a
// closed block shows the count alone, an open one ten rows, of lists that run to thousands.
DetailList prospectRows(const QList<Prospect>& prospects, qsizetype limit)
{
    // The total is set before the limit is looked at, so a limit of 0 still returns the full count
    // and skips the sorting.
    DetailList list{prospects.size(), {}};
    if (limit <= 0)
        return list;
    QList<const Prospect*> sorted;
    sorted.reserve(prospects.size());
    for (const Prospect& prospect : prospects)
        sorted << &prospect;
    // Highest score first; the stable sort leaves prospects with equal scores in the order they
    // were given.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Prospect* a, const Prospect* b) { return a->score > b->score; });
    // first() must not be asked for more than the list holds, hence the smaller of the two: limit
    // 10 with 4 prospects takes 4.
    for (const Prospect* prospect : sorted.first(std::min(limit, sorted.size()))) {
        QStringList parts;
        // value(0) gives an empty string when there are no reasons, and empty parts are dropped so
        // no stray separator shows: a vehicle and a reason without a service read "vehicle ·
        // reason".
        for (const QString& part : {prospect->vehicle, prospect->service, prospect->reasons.value(0)})
            if (!part.isEmpty())
                parts << part;
        // Both bounds are inclusive: 70 is green, 69 and 45 are yellow, 44 is secondary.
        const Tint tint = prospect->score >= 70 ? Tint::Green : prospect->score >= 45 ? Tint::Yellow : Tint::Secondary;
        list.rows << DetailRow{u"%1/100"_s.arg(prospect->score),
                               prospect->customer->name,
                               parts.join(u" · "_s),
                               prospect->blocked ? u"On hold"_s : u"Ready"_s,
                               tint,
                               u"shop:"_s + prospect->id};
    }
    return list;
}

DetailList dueRows(const CRMSnapshot::ShopCustomers& customers, qsizetype limit)
{
    // A customer must be marked overdue to be listed, so a missing mark leaves them out. A missing
    // opt-out counts as not opted out and keeps them in.
    QList<const ShopCustomer*> due;
    for (const ShopCustomer& customer : customers)
        if (customer.overdue.value_or(false) && !customer.opt_out.value_or(false))
            due << &customer;
    DetailList list{due.size(), {}};
    if (limit <= 0)
        return list;
    // Days until due are negative once the date has passed, so ascending order puts the latest
    // first: -30 comes before -5. A missing number sorts as 0, behind both.
    std::stable_sort(due.begin(), due.end(), [](const ShopCustomer* a, const ShopCustomer* b) {
        return a->daysUntilDue.value_or(0) < b->daysUntilDue.value_or(0);
    });
    for (const ShopCustomer* customer : due.first(std::min(limit, due.size()))) {
        // The sign is turned for display: -12 reads "12d late". Without a number the lead is just
        // "Due".
        const QString lead = customer->daysUntilDue ? u"%1d late"_s.arg(-*customer->daysUntilDue) : u"Due"_s;
        list.rows << DetailRow{lead,
                               customer->name,
                               customer->oil_type.value_or(u"Oil change"_s) + u" · last visit "_s
                                   + customer->last_visit.value_or(u"—"_s),
                               u"Overdue"_s,
                               Tint::Orange,
                               u"shop:"_s + customer->id};
    }
    return list;
}

// Shared by all the booking words: `test` decides which start times belong, and `dated` adds the
// weekday to the lead for lists that can span several days. Bookings whose start does not read, or
// whose status is exactly "Cancelled", are neither shown nor counted.
DetailList bookingRows(const CRMSnapshot::Bookings& bookings, const std::function<bool(Instant)>& test, bool dated,
                       const UserCalendar& calendar, qsizetype limit)
{
    QList<const CRMBooking*> kept;
    for (const CRMBooking& booking : bookings) {
        const std::optional<Instant> start = instantOf(booking.starts_at);
        if (start && test(*start) && booking.status != u"Cancelled"_s)
            kept << &booking;
    }
    DetailList list{kept.size(), {}};
    if (limit <= 0)
        return list;
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CRMBooking* a, const CRMBooking* b) { return CRMBooking::startTextBefore(*a, *b); });
    const DateTexts dates(calendar.zone, calendar.locale);
    for (const CRMBooking* booking : kept.first(std::min(limit, kept.size()))) {
        // Reading the optional without a check relies on the filter above, which kept only
        // bookings whose start could be read.
        const Instant start = *instantOf(booking->starts_at);
        const QString lead = dated ? dates.weekdayTime(start) : dates.shortTime(start);
        list.rows << DetailRow{lead,
                               booking->name.value_or(u"Customer"_s),
                               booking->service.value_or(u"Appointment"_s),
                               booking->status.value_or(QString()),
                               statusTint(booking->status),
                               u"booking:"_s + booking->id};
    }
    return list;
}

DetailList callRows(const ClientData& crm, const UserCalendar& calendar, QDate today, qsizetype limit)
{
    const DateTexts dates(calendar.zone, calendar.locale);
    // The cut comes before the count, so the total is never above ten and a list of calls gets no
    // overflow line, however many calls there are.
    const CRMSnapshot::Calls calls = crm.calls.mid(0, detailRowLimit);
    DetailList list{calls.size(), {}};
    // The clamp turns a negative limit into 0 and a huge one into the list's size, the range that
    // first() accepts.
    for (const CRMCall& call : calls.first(std::clamp<qsizetype>(limit, 0, calls.size()))) {
        const std::optional<Instant> created = instantOf(call.created_at);
        // A call from today shows its time, an older one its month and day; if the time does not
        // read, the lead stays empty.
        QString lead;
        if (created) {
            const QDate day = calendar.day(*created);
            lead = day == today ? dates.shortTime(*created) : dates.monthDay(day);
        }
        list.rows << DetailRow{lead,
                               LiveHub::callerName(call, crm),
                               relative(created),
                               call.transcript_available.value_or(false) ? u"Transcript"_s : QString(),
                               Tint::Green,
                               u"call:"_s + call.id};
    }
    return list;
}

} // namespace

// A limit of 0 asks for the count alone. An unknown word gives a total of 0 and no rows, the same
// as a known word with nothing to show.
DetailList detailRows(const QString& kind, const DetailSources& from, qsizetype limit)
{
    const UserCalendar& calendar = from.calendar;
    const QDate today = calendar.day(from.now);
    // The day of every booking start is asked for: read through the zone's offsets, not one by one.
    ShopCalendar days(calendar.zone);
    // The returned test holds `days` by reference, so it must not outlive this call; bookingRows()
    // is done with it before returning. The day is copied because it is a parameter of the outer
    // lambda.
    const auto onDay = [&](QDate day) { return [&days, day](Instant start) { return days.date(start) == day; }; };
    if (kind == u"prospects"_s)
        return prospectRows(from.prospects, limit);
    if (kind == u"due"_s)
        return dueRows(from.crm.shopCustomers, limit);
    if (kind == u"bookings-today"_s)
        return bookingRows(from.crm.bookings, onDay(today), false, calendar, limit);
    if (kind == u"bookings-tomorrow"_s)
        return bookingRows(from.crm.bookings, onDay(today.addDays(1)), false, calendar, limit);
    if (kind == u"bookings-week"_s) {
        // Two dates are in the same week when their week starts are equal, so days of this week
        // that have already passed are included.
        const QDate week = calendar.weekStart(today);
        return bookingRows(
            from.crm.bookings,
            [&days, &calendar, week](Instant start) { return calendar.weekStart(days.date(start)) == week; }, true,
            calendar, limit);
    }
    if (kind == u"bookings-upcoming"_s) {
        // The comparison is strict: a booking that starts exactly now is no longer upcoming.
        const Instant now = from.now;
        return bookingRows(
            from.crm.bookings, [now](Instant start) { return now < start; }, true, calendar, limit);
    }
    if (kind == u"calls"_s)
        return callRows(from.crm, calendar, today, limit);
    return {};
}

QList<DetailRow> detailRows(const QString& kind, const DetailSources& from)
{
    return detailRows(kind, from, std::numeric_limits<qsizetype>::max()).rows;
}

QString detailToggleText(bool open, qsizetype rows)
{
    return open ? u"Hide details"_s : u"Show details here (%1)"_s.arg(rows);
}

// Ten rows or fewer give an empty text; 13 give "+3 more on the full page".
QString detailOverflowText(qsizetype rows)
{
    return rows > detailRowLimit ? u"+%1 more on the full page"_s.arg(rows - detailRowLimit) : QString();
}

} // namespace quorvane
