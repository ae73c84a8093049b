/*
 * Turns lists of customers, bookings and shop customers into plain counts, which figures() gathers
 * into one result. The time is passed in, so one moment serves every count of a set, and no
 * function here keeps state between calls. Only userCalendar() looks at the computer's own zone
 * and locale; the week counts take their calendar as an argument.
 */
#include "testwindow/SmoothStats.h"

#include "core/Rfc3339.h"

#include <QLocale>
#include <QMap>

#include <algorithm>

namespace quorvane {

PageCalendar SmoothStats::userCalendar()
{
    return PageCalendar(QTimeZone::systemTimeZone(), QLocale().firstDayOfWeek());
}

QList<SmoothStats::WeekBar> SmoothStats::leadWeeks(const QList<CRMCustomer>& customers, Instant now,
                                                   const PageCalendar& calendar)
{
    QMap<QDate, int> counts;
    for (const CRMCustomer& customer : customers) {
        const auto created = customer.created_at ? parseRfc3339(*customer.created_at) : std::nullopt;
        // A missing key starts at 0. QMap keeps its keys sorted, which gives the earliest-first
        // order below; a week without leads gets no entry.
        ++counts[calendar.weekStart(calendar.day(created.value_or(now)))];
    }
    QList<WeekBar> bars;
    for (auto at = counts.cbegin(); at != counts.cend(); ++at)
        bars.append({at.key(), at.value()});
    return bars;
}

QList<SmoothStats::StatusBar> SmoothStats::statusBars(const QList<CRMBooking>& bookings)
{
    QList<StatusBar> bars;
    for (const CRMBooking& booking : bookings) {
        const QString status = booking.status.value_or(QStringLiteral("Unknown"));
        // Compared exactly, so "Open" and "open" make two bars. The statuses Open, Done, Open give
        // Open 2, then Done 1.
        const auto found = std::find_if(bars.begin(), bars.end(),
                                        [&](const StatusBar& bar) { return bar.status == status; });
        if (found == bars.end())
            bars.append({status, 1});
        else
            ++found->bookings;
    }
    return bars;
}

int SmoothStats::oilOverdue(const QList<ShopCustomer>& customers, Instant now)
{
    // The shop's today, read once for every customer.
    const QDate today = shopDay(now);
    const QString oil = QStringLiteral("oil");
    const QString overdue = QStringLiteral("overdue");
    return int(std::count_if(customers.begin(), customers.end(),
                             [&](const ShopCustomer& customer) { return customer.isDue(oil, overdue, today); }));
}

SmoothStats::Figures SmoothStats::figures(const QList<CRMCustomer>& customers, const QList<CRMBooking>& bookings,
                                          const QList<ShopCustomer>& shops, Instant now, const PageCalendar& calendar)
{
    return {leadWeeks(customers, now, calendar), statusBars(bookings), oilOverdue(shops, now)};
}

} // namespace quorvane
