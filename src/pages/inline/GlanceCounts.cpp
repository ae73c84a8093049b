/*
 * Works out the figures and status lines of a glance view from the client's lists. The functions
 * keep no state and do not read the clock: the caller passes `now`, and using one value for a
 * whole drawing keeps the counts in agreement. A record whose time does not read is left out of
 * each count that depends on time.
 */
#include "pages/inline/GlanceCounts.h"

#include "core/Capitalized.h"
#include "hub/Formatters.h"
#include "hub/ShopCalendar.h"

#include <QMap>

#include <algorithm>

namespace quorvane::glance {

namespace {

using namespace Qt::Literals::StringLiterals;

// `member` points to the record's time field, so one loop serves both calls and bookings. Today is
// a calendar day in the calendar's zone, not the last 24 hours.
template <class List, class Member>
qsizetype countToday(const List& list, Member member, Instant now, const UserCalendar& calendar)
{
    const QDate today = calendar.day(now);
    // Every record's day is asked for: read through the zone's offsets, not one by one.
    ShopCalendar days(calendar.zone);
    return std::count_if(list.cbegin(), list.cend(), [&](const auto& record) {
        const std::optional<Instant> time = instantOf(record.*member);
        return time && days.date(*time) == today;
    });
}

// Later than `threshold`; a record whose time does not read counts as the distant past.
bool after(const InlineOptional<ServerTime>& time, Instant threshold)
{
    const std::optional<Instant> instant = instantOf(time);
    return instant && threshold < *instant;
}

} // namespace

qsizetype callsToday(const CRMSnapshot::Calls& calls, Instant now, const UserCalendar& calendar)
{
    return countToday(calls, &CRMCall::created_at, now, calendar);
}

qsizetype bookingsToday(const CRMSnapshot::Bookings& bookings, Instant now, const UserCalendar& calendar)
{
    return countToday(bookings, &CRMBooking::starts_at, now, calendar);
}

qsizetype newLeads(const CRMSnapshot::Customers& customers, Instant now)
{
    // 604800 seconds are 7 times 86400: a sliding week rather than a calendar one. A customer
    // created exactly that long ago is no longer new.
    const Instant threshold = Instant::fromReferenceSeconds(now.referenceSeconds() - 604800);
    return std::count_if(customers.cbegin(), customers.cend(),
                         [&](const CRMCustomer& customer) { return after(customer.created_at, threshold); });
}

qsizetype readyCount(const QList<Prospect>& prospects)
{
    return std::count_if(prospects.cbegin(), prospects.cend(),
                         [](const Prospect& prospect) { return !prospect.blocked; });
}

QList<SourceCount> sources(const CRMSnapshot::Customers& customers, Instant now)
{
    // 2592000 seconds are 30 days of 86400.
    const Instant threshold = Instant::fromReferenceSeconds(now.referenceSeconds() - 2592000);
    QMap<QString, qsizetype> counts;
    for (const CRMCustomer& customer : customers) {
        if (!after(customer.created_at, threshold))
            continue;
        // Trimming comes first, so a source of mere spaces counts as "Website", just like a
        // missing one.
        const QString source = trimmedHorizontally(customer.source.value_or(QString())).toString();
        ++counts[source.isEmpty() ? u"Website"_s : capitalized(source)];
    }
    QList<SourceCount> list;
    for (auto entry = counts.cbegin(); entry != counts.cend(); ++entry)
        list << SourceCount{entry.key(), entry.value()};
    // The map hands out its keys in ascending order and the sort is stable, so sources with equal
    // counts stay in key order. That also settles which of them make the cut to four.
    std::stable_sort(list.begin(), list.end(),
                     [](const SourceCount& a, const SourceCount& b) { return a.count > b.count; });
    return list.mid(0, 4);
}

// With a width of 200, 3 out of a largest 12 gives 50. A count of 0 still gets a bar 4 wide, and a
// largest of 0 is raised to 1 to avoid dividing by zero.
qreal barWidth(qreal width, qsizetype count, qsizetype largest)
{
    return std::max(width * qreal(count) / qreal(std::max<qsizetype>(largest, 1)), 4.0);
}

// Loaded customers outweigh the sign-in phase: while the list holds any, the line reads "Synced"
// even when not signed in.
Line shopHistory(const ClientData& crm)
{
    if (!crm.shopCustomers.isEmpty())
        return {u"ALLDATA"_s, u"Synced"_s, Tint::Green};
    if (crm.phase == CRMPhase::signedIn)
        return {u"ALLDATA"_s, u"Not loaded"_s, Tint::Orange};
    return {u"ALLDATA"_s, u"Sign in"_s, Tint::Orange};
}

// No value means no line at all, which happens only for the unavailable phase. Unknown and
// checking leave the switch and share the "Checking…" line at the end.
std::optional<Line> telegram(const TelegramGroup::Phase& phase, const TelegramGroup::Links& active)
{
    const QString bot = u"@QUORVANE_TEVO_BOT"_s;
    using Kind = TelegramGroup::Phase::Kind;
    switch (phase.kind) {
    case Kind::linked:
        return Line{active.isEmpty() ? QString() : active.first().name(), u"Linked"_s, Tint::Green};
    case Kind::pending:
        return Line{u"Group waiting"_s, u"Approve"_s, Tint::Yellow};
    case Kind::notLinked:
        return Line{bot, u"Not linked"_s, Tint::Secondary};
    case Kind::unavailable:
        return std::nullopt;
    case Kind::unknown:
    case Kind::checking:
        break;
    }
    return Line{bot, u"Checking…"_s, Tint::Secondary};
}

} // namespace quorvane::glance
