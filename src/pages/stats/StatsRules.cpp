/*
 * Turns the client's raw lists into the numbers, chart points and rows for one period. figures()
 * ties it together: creation times are parsed out of the leads and calls, counted from the
 * window's start and gathered into buckets by perDay(), and timeBars() lays the resulting points
 * out as bars. Bookings pass the same window before being grouped by status, while due dates and
 * item usage ignore the period. The functions keep no state between calls, and a record whose time
 * is missing or unreadable drops out of the figures that need it.
 */
#include "pages/stats/StatsRules.h"

#include "core/Capitalized.h"
#include "core/Graphemes.h"
#include "core/Rfc3339.h"
#include "hub/ShopCalendar.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMap>

#include <algorithm>

namespace quorvane::stats {

namespace {

constexpr int itemLabelLength = 28;
constexpr int topItemCount = 8;
constexpr qint64 dueSoonDays = 30;

std::optional<Instant> serverTime(const std::optional<QString>& text)
{
    return text ? parseRfc3339(*text) : std::nullopt;
}

template <class Record>
QList<Instant> createdDates(const QList<Record>& records)
{
    QList<Instant> dates;
    for (const Record& record : records) {
        if (const auto date = serverTime(record.created_at))
            dates.append(*date);
    }
    return dates;
}

// The start itself counts and there is no upper end, matching the test perDay() applies to the
// same dates.
int countFrom(const QList<Instant>& dates, Instant start)
{
    return int(std::count_if(dates.begin(), dates.end(), [&](Instant date) { return date >= start; }));
}

} // namespace

Calendar Calendar::system() { return {QTimeZone::systemTimeZone(), QLocale::system().firstDayOfWeek()}; }

Bucket bucketFor(int days)
{
    if (days < 31)
        return Bucket::day;
    if (days <= 90)
        return Bucket::week;
    return Bucket::month;
}

Instant windowStart(Instant now, int days) { return now.advanced(-double(days) * 86400.0); }

namespace {

// The first day of the bucket holding `day`.
QDate bucketDay(QDate day, Bucket bucket, const Calendar& calendar)
{
    // Steps back to the week's first day; adding 7 before the remainder keeps it from going
    // negative. With Sunday (7) first, a Monday gives (1 - 7 + 7) % 7 = 1 day back and a Sunday
    // gives 0.
    if (bucket == Bucket::week)
        return day.addDays(-((day.dayOfWeek() - int(calendar.firstWeekday) + 7) % 7));
    if (bucket == Bucket::month)
        return QDate(day.year(), day.month(), 1);
    return day;
}

// The start of that day; nothing for a zone without a usable start of it.
std::optional<Instant> dayStart(QDate day, const Calendar& calendar)
{
    // Where a clock change skips midnight, this gives the first moment that exists that day.
    const QDateTime start = day.startOfDay(calendar.zone);
    return start.isValid() ? std::optional(Instant::fromDateTime(start)) : std::nullopt;
}

} // namespace

Instant bucketStart(Instant date, Bucket bucket, const Calendar& calendar)
{
    // A zone without a usable start of that day keeps the date itself as its key.
    return dayStart(bucketDay(date.toDateTime().toTimeZone(calendar.zone).date(), bucket, calendar), calendar)
        .value_or(date);
}

QList<Point> perDay(const QList<Instant>& dates, const QString& series, int days, Instant now, const Calendar& calendar)
{
    const Bucket bucket = bucketFor(days);
    const Instant start = windowStart(now, days);
    // Thousands of dates fall on a few buckets: days are read through the zone's offsets, and each
    // bucket's start is found once.
    ShopCalendar local(calendar.zone);
    // A day without a usable start is remembered too, so the lookup isn't repeated for it.
    QHash<QDate, std::optional<Instant>> starts;
    // Kept sorted by key, which is what puts the points in time order.
    QMap<Instant, int> counts;
    for (const Instant date : dates) {
        if (date < start)
            continue;
        const QDate day = bucketDay(local.date(date), bucket, calendar);
        auto found = starts.constFind(day);
        if (found == starts.cend())
            found = starts.insert(day, dayStart(day, calendar));
        // Without a start the date is its own key, the same fallback bucketStart() uses.
        ++counts[found->value_or(date)];
    }
    QList<Point> points;
    for (auto at = counts.cbegin(); at != counts.cend(); ++at)
        points.append({Uuid::create(), at.key(), at.value(), series});
    return points;
}

TimeBars timeBars(const QList<Point>& points, int days, Instant now, const Calendar& calendar)
{
    const Bucket bucket = bucketFor(days);
    const auto day = [&calendar](Instant instant) { return instant.toDateTime().toTimeZone(calendar.zone).date(); };
    // Starts from the current bucket, so the chart reaches today even when the newest point is
    // older.
    QDate last = day(bucketStart(now, bucket, calendar));
    for (const Point& point : points)
        last = std::max(last, day(point.date));
    // The window may begin in mid-bucket; going back to the bucket's start leaves a slot for the
    // first point, which perDay() dates there. The 2 is the number of series, indexed 0 and 1
    // below.
    TimeBars bars = TimeBars::over(day(bucketStart(windowStart(now, days), bucket, calendar)), last, bucket, 2);
    // The name has to match the one figures() gives the lead points; a point of any other series
    // lands in the second.
    for (const Point& point : points)
        bars.add(point.series == u"Leads" ? 0 : 1, day(point.date), point.count);
    return bars;
}

QList<Instant> leadDates(const QList<CRMCustomer>& customers) { return createdDates(customers); }

QList<Instant> callDates(const QList<CRMCall>& calls) { return createdDates(calls); }

QList<CRMBooking> windowBookings(const QList<CRMBooking>& bookings, Instant start)
{
    QList<CRMBooking> inside;
    for (const CRMBooking& booking : bookings) {
        const auto begins = serverTime(booking.starts_at);
        if (begins && *begins >= start)
            inside.append(booking);
    }
    return inside;
}

QList<Group> statusGroups(const QList<CRMBooking>& bookings)
{
    QList<Group> groups;
    for (const CRMBooking& booking : bookings) {
        // Grouping happens after capitalising, so spellings that become equal share one group.
        const QString label = capitalized(booking.status.value_or(QStringLiteral("Other")));
        const auto found = std::find_if(groups.begin(), groups.end(),
                                        [&](const Group& group) { return group.label == label; });
        if (found == groups.end())
            groups.append({label, 1});
        else
            ++found->count;
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.count > b.count; });
    return groups;
}

Due dueCounts(const QList<ShopCustomer>& customers)
{
    Due due;
    for (const ShopCustomer& customer : customers) {
        // Tested first, so a customer flagged overdue isn't counted again as soon.
        if (customer.overdue.value_or(false))
            ++due.overdue;
        else if (customer.daysUntilDue && *customer.daysUntilDue <= dueSoonDays)
            ++due.soon;
    }
    // The remainder takes in customers without a known number of days: of 10 with 2 overdue and 3
    // soon, 5 are later.
    due.later = std::max(0, int(customers.size()) - due.overdue - due.soon);
    return due;
}

QList<Usage> topItems(const QList<ShopCatalogItem>& catalog)
{
    QList<Usage> used;
    for (const ShopCatalogItem& item : catalog) {
        const auto customers = item.customers ? item.customers->integer() : std::nullopt;
        if (customers && *customers > 0)
            used.append({graphemes::prefix(item.name, itemLabelLength), *customers});
    }
    std::stable_sort(used.begin(), used.end(),
                     [](const Usage& a, const Usage& b) { return a.customers > b.customers; });
    return used.mid(0, topItemCount);
}

// Rows aren't sorted again after joining: A 9, B 6, B 5 becomes A 9, B 11, in that order.
QList<Usage> usageRows(const QList<Usage>& items)
{
    QList<Usage> rows;
    for (const Usage& item : items) {
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const Usage& row) { return row.label == item.label; });
        if (found == rows.end())
            rows.append(item);
        else
            found->customers += item.customers;
    }
    return rows;
}

Figures figures(const ClientData& data, int days, Instant now, const Calendar& calendar)
{
    const Instant start = windowStart(now, days);
    const QList<Instant> leads = leadDates(data.customers);
    const QList<Instant> calls = callDates(data.calls);
    const QList<CRMBooking> bookings = windowBookings(data.bookings, start);
    Figures result;
    result.leads = countFrom(leads, start);
    result.calls = countFrom(calls, start);
    result.bookings = int(bookings.size());
    result.due = dueCounts(data.shopCustomers);
    result.shopCustomers = int(data.shopCustomers.size());
    // perDay() works out the same window start from now and days, so the points of each series add
    // up to its count above.
    result.points = perDay(leads, QStringLiteral("Leads"), days, now, calendar)
                    + perDay(calls, QStringLiteral("Calls"), days, now, calendar);
    result.bars = timeBars(result.points, days, now, calendar);
    result.groups = statusGroups(bookings);
    result.usage = topItems(data.liveCatalog);
    return result;
}

} // namespace quorvane::stats
