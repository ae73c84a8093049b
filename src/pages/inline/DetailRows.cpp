#include "pages/inline/DetailRows.h"

#include "core/DateTexts.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "kit/Tints.h"

#include <algorithm>
#include <functional>

namespace quorvane {

namespace {

using namespace Qt::Literals::StringLiterals;

QList<DetailRow> prospectRows(const QList<Prospect>& prospects)
{
    QList<Prospect> sorted = prospects;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Prospect& a, const Prospect& b) { return a.score > b.score; });
    QList<DetailRow> rows;
    for (const Prospect& prospect : sorted) {
        QStringList parts;
        for (const QString& part : {prospect.vehicle, prospect.service, prospect.reasons.value(0)})
            if (!part.isEmpty())
                parts << part;
        const Tint tint = prospect.score >= 70 ? Tint::Green : prospect.score >= 45 ? Tint::Yellow : Tint::Secondary;
        rows << DetailRow{u"%1/100"_s.arg(prospect.score),
                          prospect.customer.name,
                          parts.join(u" · "_s),
                          prospect.blocked ? u"On hold"_s : u"Ready"_s,
                          tint,
                          u"shop:"_s + prospect.id};
    }
    return rows;
}

QList<DetailRow> dueRows(const CRM::ShopCustomers& customers)
{
    QList<ShopCustomer> due;
    for (const ShopCustomer& customer : customers)
        if (customer.overdue.value_or(false) && !customer.opt_out.value_or(false))
            due << customer;
    std::stable_sort(due.begin(), due.end(), [](const ShopCustomer& a, const ShopCustomer& b) {
        return a.daysUntilDue.value_or(0) < b.daysUntilDue.value_or(0);
    });
    QList<DetailRow> rows;
    for (const ShopCustomer& customer : due) {
        const QString lead = customer.daysUntilDue ? u"%1d late"_s.arg(-*customer.daysUntilDue) : u"Due"_s;
        rows << DetailRow{lead,
                          customer.name,
                          customer.oil_type.value_or(u"Oil change"_s) + u" · last visit "_s
                              + customer.last_visit.value_or(u"—"_s),
                          u"Overdue"_s,
                          Tint::Orange,
                          u"shop:"_s + customer.id};
    }
    return rows;
}

QList<DetailRow> bookingRows(const CRM::Bookings& bookings, const std::function<bool(Instant)>& test, bool dated,
                             const UserCalendar& calendar)
{
    QList<CRMBooking> kept;
    for (const CRMBooking& booking : bookings) {
        const std::optional<Instant> start = serverTime(booking.starts_at);
        if (start && test(*start) && booking.status != u"Cancelled"_s)
            kept << booking;
    }
    std::stable_sort(kept.begin(), kept.end(), [](const CRMBooking& a, const CRMBooking& b) {
        return a.starts_at.value_or(QString()) < b.starts_at.value_or(QString());
    });
    const DateTexts dates(calendar.zone, calendar.locale);
    QList<DetailRow> rows;
    for (const CRMBooking& booking : kept) {
        const Instant start = *serverTime(booking.starts_at);
        const QString lead = dated ? dates.weekdayTime(start) : dates.shortTime(start);
        rows << DetailRow{lead,
                          booking.name.value_or(u"Customer"_s),
                          booking.service.value_or(u"Appointment"_s),
                          booking.status.value_or(QString()),
                          statusTint(booking.status),
                          u"booking:"_s + booking.id};
    }
    return rows;
}

QList<DetailRow> callRows(const ClientData& crm, const UserCalendar& calendar, QDate today)
{
    const DateTexts dates(calendar.zone, calendar.locale);
    QList<DetailRow> rows;
    for (const CRMCall& call : crm.calls.mid(0, detailRowLimit)) {
        const std::optional<Instant> created = serverTime(call.created_at);
        QString lead;
        if (created) {
            const QDate day = calendar.day(*created);
            lead = day == today ? dates.shortTime(*created) : dates.monthDay(day);
        }
        rows << DetailRow{lead,
                          LiveHub::callerName(call, crm),
                          relative(created),
                          call.transcript_available.value_or(false) ? u"Transcript"_s : QString(),
                          Tint::Green,
                          u"call:"_s + call.id};
    }
    return rows;
}

} // namespace

QList<DetailRow> detailRows(const QString& kind, const DetailSources& from)
{
    const UserCalendar& calendar = from.calendar;
    const QDate today = calendar.day(from.now);
    const auto onDay = [&](QDate day) {
        return [&calendar, day](Instant start) { return calendar.day(start) == day; };
    };
    if (kind == u"prospects"_s)
        return prospectRows(from.prospects);
    if (kind == u"due"_s)
        return dueRows(from.crm.shopCustomers);
    if (kind == u"bookings-today"_s)
        return bookingRows(from.crm.bookings, onDay(today), false, calendar);
    if (kind == u"bookings-tomorrow"_s)
        return bookingRows(from.crm.bookings, onDay(today.addDays(1)), false, calendar);
    if (kind == u"bookings-week"_s) {
        const QDate week = calendar.weekStart(today);
        return bookingRows(
            from.crm.bookings,
            [&calendar, week](Instant start) { return calendar.weekStart(calendar.day(start)) == week; }, true,
            calendar);
    }
    if (kind == u"bookings-upcoming"_s) {
        const Instant now = from.now;
        return bookingRows(
            from.crm.bookings, [now](Instant start) { return now < start; }, true, calendar);
    }
    if (kind == u"calls"_s)
        return callRows(from.crm, calendar, today);
    return {};
}

QString detailToggleText(bool open, qsizetype rows)
{
    return open ? u"Hide details"_s : u"Show details here (%1)"_s.arg(rows);
}

QString detailOverflowText(qsizetype rows)
{
    return rows > detailRowLimit ? u"+%1 more on the full page"_s.arg(rows - detailRowLimit) : QString();
}

} // namespace quorvane
