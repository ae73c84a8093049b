/*
 * Checks the figures on the Stats page and how its period is chosen. Records are built by small
 * helpers, then counted from a fixed "now" in a Toronto calendar, so the expected numbers do not
 * depend on the day or the machine. One path runs from dated records through the window and the
 * calendar buckets to points, bars and axis labels; others group bookings, due dates and catalog
 * use. The last test shows a real screen to see when it reads the stored period.
 */
#include "pages/stats/StatsRules.h"
#include "pages/stats/StatsScreen.h"
#include "support/TestMain.h"

#include "account/ClientWorld.h"
#include "core/Rfc3339.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"

#include <QAbstractButton>
#include <QRegularExpression>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
using stats::Bucket;

namespace {

const QTimeZone toronto("America/Toronto");
// Copies `toronto`, so it has to stay below it: globals in one file are set up from top to bottom.
const stats::Calendar sundayFirst{toronto, Qt::Sunday};

// Stops the whole run on a text that does not parse, since a mistyped date in a table would
// otherwise lead to a misleading comparison.
Instant at(const QString& text)
{
    const auto instant = parseRfc3339(text);
    if (!instant)
        qFatal("not a server time: %s", qPrintable(text));
    return *instant;
}

// The instant as local time in Toronto with its offset, to compare bucket starts as readable text.
QString local(Instant instant) { return instant.toDateTime().toTimeZone(toronto).toString(Qt::ISODate); }

// The instant as a UTC text in whole seconds, used both as a record's date and as a readable form
// of a bucket start.
QString text(Instant instant) { return instant.toDateTime().toUTC().toString(Qt::ISODate); }

CRMCustomer lead(const std::optional<QString>& created)
{
    CRMCustomer customer;
    customer.id = u"L"_s;
    customer.created_at = created;
    return customer;
}

// Either value may be absent, so a test can leave out the start, the status or both.
CRMBooking booking(const std::optional<QString>& starts, const std::optional<QString>& status)
{
    CRMBooking result;
    result.id = u"B"_s;
    result.starts_at = starts;
    result.status = status;
    return result;
}

// The flag and the number of days are set apart from each other, because the due groups must cope
// with records where they disagree or one is missing.
ShopCustomer shopCustomer(std::optional<bool> overdue, std::optional<qint64> days)
{
    ShopCustomer customer;
    customer.overdue = overdue;
    customer.daysUntilDue = days;
    return customer;
}

// The customer count is given as text, and without one the field is left unset, which is a
// different case from "0".
ShopCatalogItem item(const QString& name, std::optional<QString> customers)
{
    ShopCatalogItem result;
    result.id = name;
    result.name = name;
    if (customers)
        result.customers = Loose(customers);
    return result;
}

} // namespace

// The optional types are declared too, so a table column can hold "no value" as a cell of its own.
Q_DECLARE_METATYPE(quorvane::stats::Bucket)
Q_DECLARE_METATYPE(quorvane::stats::TimeBars)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<qint64>)

// The Stats page's figures with a fixed now and calendar, and its period on each showing.
class StatsRulesTest : public QObject {
    Q_OBJECT

    const Instant now = at(u"2026-03-20T12:00:00Z"_s);

private Q_SLOTS:
    // The start of the window belongs to it. Thirty days before now is 2026-02-18T12:00Z: a lead
    // at that second counts, one 600 seconds earlier does not, and leads with an unreadable or
    // missing date are left out.
    void windowStartIsCounted()
    {
        ClientData data;
        const Instant start = stats::windowStart(now, 30);
        QCOMPARE(start.secondsSince(now), -30 * 86400.0);
        data.customers = {lead(text(start)), lead(text(start.advanced(-600))), lead(u"not a date"_s),
                          lead(std::nullopt)};
        data.calls = {CRMCall{}, CRMCall{}};
        // A call one hour after now still counts, so the window has no upper end at now; the other
        // call misses the start by one second.
        data.calls[0].created_at = text(now.advanced(3600));
        data.calls[1].created_at = text(start.advanced(-1));
        const stats::Figures figures = stats::figures(data, 30, now, sundayFirst);
        QCOMPARE(figures.leads, 1);
        QCOMPARE(figures.calls, 1);
        // One lead and one call leave one point each, with the leads ahead of the calls.
        QCOMPARE(figures.points.size(), 2);
        QCOMPARE(figures.points.at(0).series, u"Leads"_s);
        QCOMPARE(figures.points.at(1).series, u"Calls"_s);
    }

    void futureBookingsCountAndUnreadableOnesNever()
    {
        ClientData data;
        // The April booking lies ahead of now and counts for every period. The one from 1 January
        // 2025 is 443 days back, beyond even a 365-day window, and the other two have no start
        // that can be read.
        data.bookings = {booking(u"2026-04-15T14:00:00Z"_s, u"confirmed"_s), booking(std::nullopt, u"confirmed"_s),
                         booking(u"soon"_s, u"pending"_s), booking(u"2025-01-01T10:00:00Z"_s, u"cancelled"_s)};
        for (const int days : StatsScreen::periods) {
            const stats::Figures figures = stats::figures(data, days, now, sundayFirst);
            QCOMPARE(figures.bookings, 1);
            // The groups come from the counted booking alone: neither "Pending" nor "Cancelled"
            // appears.
            QCOMPARE(figures.groups, (QList<stats::Group>{{u"Confirmed"_s, 1}}));
        }
    }

    // The rows stand on both sides of each limit: 30 is the last period shown in days and 90 the
    // last shown in weeks.
    void bucketFollowsThePeriod_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<Bucket>("bucket");
        QTest::newRow("7") << 7 << Bucket::day;
        QTest::newRow("30") << 30 << Bucket::day;
        QTest::newRow("31") << 31 << Bucket::week;
        QTest::newRow("90") << 90 << Bucket::week;
        QTest::newRow("91") << 91 << Bucket::month;
        QTest::newRow("365") << 365 << Bucket::month;
    }
    void bucketFollowsThePeriod()
    {
        QFETCH(int, days);
        QFETCH(Bucket, bucket);
        QCOMPARE(stats::bucketFor(days), bucket);
    }

    // Toronto moves its clocks forward on Sunday 8 March 2026.
    void bucketStartsInTheUsersCalendar_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<Bucket>("bucket");
        // Given as Qt's weekday number, where 1 is Monday and 7 is Sunday.
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QString>("start");
        // 04:59Z is 23:59 on 7 March in Toronto, one minute before the next day begins.
        QTest::newRow("day before the change")
            << "2026-03-08T04:59:00Z" << Bucket::day << 7 << "2026-03-07T00:00:00-05:00";
        // Midnight comes before the clocks change that night, so this day still starts at -05:00.
        QTest::newRow("day of the change") << "2026-03-08T12:00:00Z" << Bucket::day << 7 << "2026-03-08T00:00:00-05:00";
        // 04:30Z is 00:30 on 9 March at the new offset. Reading it with the winter offset would
        // give 23:30 and put it in the day before.
        QTest::newRow("day after, in summer time")
            << "2026-03-09T04:30:00Z" << Bucket::day << 7 << "2026-03-09T00:00:00-04:00";
        QTest::newRow("week from Sunday") << "2026-03-08T12:00:00Z" << Bucket::week << 7 << "2026-03-08T00:00:00-05:00";
        // 8 March is a Sunday, so it opens a week that starts on Sunday but closes one that starts
        // on Monday, which began on 2 March.
        QTest::newRow("week from Monday") << "2026-03-08T12:00:00Z" << Bucket::week << 1 << "2026-03-02T00:00:00-05:00";
        QTest::newRow("week across the change")
            << "2026-03-12T12:00:00Z" << Bucket::week << 1 << "2026-03-09T00:00:00-04:00";
        // The bucket start carries the offset valid on 1 March, not the summer offset of the date
        // itself.
        QTest::newRow("month") << "2026-03-31T23:00:00Z" << Bucket::month << 7 << "2026-03-01T00:00:00-05:00";
        // 02:00Z on 1 April is 22:00 on 31 March in Toronto, so the date belongs to March.
        QTest::newRow("month in the zone, not UTC")
            << "2026-04-01T02:00:00Z" << Bucket::month << 7 << "2026-03-01T00:00:00-05:00";
    }
    void bucketStartsInTheUsersCalendar()
    {
        QFETCH(QString, date);
        QFETCH(Bucket, bucket);
        QFETCH(int, firstWeekday);
        QFETCH(QString, start);
        const stats::Calendar calendar{toronto, Qt::DayOfWeek(firstWeekday)};
        QCOMPARE(local(stats::bucketStart(at(date), bucket, calendar)), start);
    }

    void dayBucketsAcrossTheChange()
    {
        // Two of the dates share a day; the empty day between the others gets no point.
        const QList<Instant> dates{at(u"2026-03-09T13:00:00Z"_s), at(u"2026-03-07T15:00:00Z"_s),
                                   at(u"2026-03-09T03:00:00Z"_s), at(u"2026-03-11T15:00:00Z"_s)};
        // The dates go in unsorted and the points come out in date order. 03:00Z on 9 March is
        // 23:00 on 8 March in Toronto, so that date gets a point apart from the one at 13:00Z. The
        // starts move from 05:00Z to 04:00Z once the clocks have changed.
        const QList<stats::Point> points = stats::perDay(dates, u"Leads"_s, 30, now, sundayFirst);
        QStringList shown;
        for (const stats::Point& point : points)
            shown.append(text(point.date) + u" "_s + QString::number(point.count));
        QCOMPARE(shown, (QStringList{u"2026-03-07T05:00:00Z 1"_s, u"2026-03-08T05:00:00Z 1"_s,
                                     u"2026-03-09T04:00:00Z 1"_s, u"2026-03-11T04:00:00Z 1"_s}));
        // Points in the same series need different ids for different buckets.
        QVERIFY(points.at(0).id != points.at(1).id);
        // The first bucket only takes dates from the window start on.
        QVERIFY(stats::perDay({at(u"2026-03-13T11:00:00Z"_s)}, u"Calls"_s, 7, now, sundayFirst).isEmpty());
        // Seven days before now is 12:00Z on 13 March. A call at that second counts, while the one
        // at 11:00Z is dropped although it falls on the same local day.
        QCOMPARE(stats::perDay({at(u"2026-03-13T12:00:00Z"_s)}, u"Calls"_s, 7, now, sundayFirst).size(), 1);
    }

    // Every bucket of the period is on the axis, so days without dates leave gaps; a lead dated ahead
    // of now widens the axis to its bucket.
    void timeBarsCoverThePeriod_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("first");
        // The last edge is exclusive: it is the date on which the bucket after the last one would
        // start.
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("buckets");
        // The window opens at noon on 13 March, so that part day gets a bucket too: 13 to 20 March
        // makes 8 buckets for 7 days.
        QTest::newRow("7 days") << 7 << QDate(2026, 3, 13) << QDate(2026, 3, 21) << 8;
        QTest::newRow("30 days") << 30 << QDate(2026, 2, 18) << QDate(2026, 3, 21) << 31;
        // Ninety days back is Saturday 20 December, whose week began on Sunday the 14th. From
        // there to 22 March are 98 days, or 14 weeks.
        QTest::newRow("90 days, weeks from Sunday") << 90 << QDate(2025, 12, 14) << QDate(2026, 3, 22) << 14;
        // The window opens on 20 March 2025, so March appears at both ends and a year takes 13
        // months.
        QTest::newRow("1 year") << 365 << QDate(2025, 3, 1) << QDate(2026, 4, 1) << 13;
    }
    void timeBarsCoverThePeriod()
    {
        QFETCH(int, days);
        QFETCH(QDate, first);
        QFETCH(QDate, end);
        QFETCH(int, buckets);
        ClientData data;
        // Two leads and one call share a day, so they land in one bucket whether it is a day, a
        // week or a month.
        data.customers = {lead(u"2026-03-17T15:00:00Z"_s), lead(u"2026-03-17T16:00:00Z"_s)};
        data.calls = {CRMCall{}};
        data.calls[0].created_at = u"2026-03-17T18:00:00Z"_s;
        const stats::TimeBars bars = stats::figures(data, days, now, sundayFirst).bars;
        QCOMPARE(bars.bucket, stats::bucketFor(days));
        QCOMPARE(bars.edges.constFirst(), first);
        QCOMPARE(bars.edges.constLast(), end);
        QCOMPARE(bars.buckets(), buckets);
        // Lists the buckets of a series that hold anything; series 0 is the leads and series 1 the
        // calls.
        const auto filled = [&bars](qsizetype series) {
            QList<qsizetype> at;
            for (qsizetype bucket = 0; bucket < bars.buckets(); ++bucket)
                if (bars.counts.at(series).at(bucket) != 0)
                    at.append(bucket);
            return at;
        };
        QCOMPARE(filled(0).size(), 1);
        QCOMPARE(filled(1), filled(0));
        const qsizetype bucket = filled(0).constFirst();
        // A bucket runs from its own edge up to, but not including, the next, so there is one edge
        // more than there are buckets.
        QVERIFY(bars.edges.at(bucket) <= QDate(2026, 3, 17) && QDate(2026, 3, 17) < bars.edges.at(bucket + 1));
        QCOMPARE(bars.counts.at(0).at(bucket), 2);
        // The tallest bar stacks both series: 2 leads and 1 call give 3.
        QCOMPARE(bars.tallest(), 3);

        // This lead is 13 days after now, past the last edge in each row of the table, so the axis
        // has to grow to take it in.
        data.customers.append(lead(u"2026-04-02T15:00:00Z"_s));
        QVERIFY(stats::figures(data, days, now, sundayFirst).bars.edges.constLast() > QDate(2026, 4, 2));
    }

    // However narrow or wide the plot, neighbouring labels keep apart; the year shows where the axis
    // crosses one, on its first label and the first of the new year.
    void timeTicksFitTheWidth_data()
    {
        QTest::addColumn<stats::TimeBars>("bars");
        // The labels expected on the widest plot. An empty list means that the exact labels are
        // not checked and only the spacing rules apply.
        QTest::addColumn<QStringList>("wide");
        // The second date is the start of the last bucket, so 13 to 20 March makes 8 day buckets.
        QTest::newRow("a week of days") << stats::TimeBars::over(QDate(2026, 3, 13), QDate(2026, 3, 20), Bucket::day, 1)
                                        << QStringList{u"Mar 13"_s, u"Mar 14"_s, u"Mar 15"_s, u"Mar 16"_s,
                                                       u"Mar 17"_s, u"Mar 18"_s, u"Mar 19"_s, u"Mar 20"_s};
        QTest::newRow("weeks into a new year")
            << stats::TimeBars::over(QDate(2025, 12, 14), QDate(2026, 1, 11), Bucket::week, 1)
            << QStringList{u"Dec 14, 2025"_s, u"Dec 21"_s, u"Dec 28"_s, u"Jan 4, 2026"_s, u"Jan 11"_s};
        // The closing "Mar" carries no year, because "Jan 2026" has already named it.
        QTest::newRow("a year of months")
            << stats::TimeBars::over(QDate(2025, 3, 1), QDate(2026, 3, 1), Bucket::month, 1)
            << QStringList{u"Mar 2025"_s, u"Apr"_s, u"May"_s, u"Jun"_s,      u"Jul"_s, u"Aug"_s, u"Sep"_s,
                           u"Oct"_s,      u"Nov"_s, u"Dec"_s, u"Jan 2026"_s, u"Feb"_s, u"Mar"_s};
        // 198 weeks, as a large shop's leads give them.
        QTest::newRow("four years of weeks")
            << stats::TimeBars::over(QDate(2023, 1, 1), QDate(2026, 10, 18), Bucket::week, 1) << QStringList();
    }
    void timeTicksFitTheWidth()
    {
        QFETCH(stats::TimeBars, bars);
        QFETCH(QStringList, wide);
        // Zone and locale are fixed, so month names and their order do not follow the machine.
        const DateTexts dates(QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates));
        // Stands in for a font at 7 pixels a character, so "Mar 13" is 42 pixels wide on every
        // machine.
        const auto measure = [](const QString& text) { return 7.0 * double(text.size()); };
        // The axis length in axis units. Multiplying a distance by `width / span` turns it into
        // pixels, which the checks below do.
        const double span = stats::axisValue(bars.edges.constLast()) - stats::axisValue(bars.edges.constFirst());
        for (double width = 120; width <= 2400; width += 40) {
            const QList<stats::Tick> ticks = stats::timeTicks(bars, dates, width, measure);
            QVERIFY(!ticks.isEmpty());
            const double first = stats::axisValue(bars.edges.constFirst());
            // Labels are centred on their ticks, so the first needs half its width to its left and
            // the last needs half its width to its right, or they would be cut off at the plot's
            // edge.
            QVERIFY((ticks.constFirst().at - first) * width / span >= measure(ticks.constFirst().label) / 2);
            QVERIFY((ticks.constLast().at - first) * width / span + measure(ticks.constLast().label) / 2 <= width);
            // The year of the first label, when the axis crosses one.
            if (bars.edges.constFirst().year() != bars.edges.constLast().addDays(-1).year())
                QVERIFY2(ticks.constFirst().label.contains(QRegularExpression(u"\\b\\d{4}\\b"_s)),
                         qPrintable(ticks.constFirst().label));
            for (qsizetype at = 1; at < ticks.size(); ++at) {
                // The distance between two centres, in pixels. It must cover half of each label
                // plus a gap of 12: two labels of 42 pixels need 54.
                const double apart = (ticks.at(at).at - ticks.at(at - 1).at) * width / span;
                QVERIFY2(apart >= (measure(ticks.at(at).label) + measure(ticks.at(at - 1).label)) / 2 + 12,
                         qPrintable(u"%1 at %2 px"_s.arg(ticks.at(at).label).arg(width)));
            }
        }
        // The row without expected labels ends here, after its spacing was checked at each width.
        if (wide.isEmpty())
            return;
        // At 2400 pixels there is room to label each bucket of the short axes, so the full list
        // can be compared.
        QStringList labels;
        for (const stats::Tick& tick : stats::timeTicks(bars, dates, 2400, measure))
            labels.append(tick.label);
        QCOMPARE(labels, wide);
    }

    void statusGroups()
    {
        // "confirmed" and "Confirmed" fall into one group, a missing status becomes "Other", and
        // an empty one keeps a group with an empty label. The larger group comes first, and groups
        // of equal size stay in the order they were first met.
        const QList<CRMBooking> list{booking({}, u"confirmed"_s), booking({}, std::nullopt),
                                     booking({}, u"Confirmed"_s), booking({}, u"no show"_s), booking({}, u""_s)};
        QCOMPARE(stats::statusGroups(list),
                 (QList<stats::Group>{{u"Confirmed"_s, 2}, {u"Other"_s, 1}, {u"No Show"_s, 1}, {u""_s, 1}}));
        QVERIFY(stats::statusGroups({}).isEmpty());
    }

    void dueCounts_data()
    {
        QTest::addColumn<std::optional<bool>>("overdue");
        QTest::addColumn<std::optional<qint64>>("days");
        QTest::addColumn<int>("group"); // 0 overdue, 1 next 30 days, 2 later
        // The flag decides over the days: five days left still count as overdue when the flag is
        // set.
        QTest::newRow("overdue with 5 days") << std::optional<bool>(true) << std::optional<qint64>(5) << 0;
        QTest::newRow("overdue, no days") << std::optional<bool>(true) << std::optional<qint64>() << 0;
        // Without the flag, even a date three days past goes to the next 30 days, since the number
        // alone does not make a customer overdue.
        QTest::newRow("past due, not flagged") << std::optional<bool>() << std::optional<qint64>(-3) << 1;
        // The limit is inclusive: 30 days is still soon, 31 is later.
        QTest::newRow("30 days") << std::optional<bool>(false) << std::optional<qint64>(30) << 1;
        QTest::newRow("31 days") << std::optional<bool>(false) << std::optional<qint64>(31) << 2;
        // A customer with neither value is counted as later and not dropped, so the three groups
        // add up to the number of customers.
        QTest::newRow("nothing known") << std::optional<bool>() << std::optional<qint64>() << 2;
    }
    void dueCounts()
    {
        QFETCH(std::optional<bool>, overdue);
        QFETCH(std::optional<qint64>, days);
        QFETCH(int, group);
        const stats::Due due = stats::dueCounts({shopCustomer(overdue, days)});
        // The comparisons turn into 0 or 1, so exactly one group must hold the single customer.
        QCOMPARE((QList<int>{due.overdue, due.soon, due.later}), (QList<int>{group == 0, group == 1, group == 2}));
        QCOMPARE(stats::dueCounts({}), stats::Due{});
    }

    void topItems()
    {
        // None of these three may show up: one has no count, one has zero and one has a word where
        // the number should be.
        QList<ShopCatalogItem> catalog{item(u"absent"_s, std::nullopt), item(u"zero"_s, u"0"_s),
                                       item(u"word"_s, u"many"_s)};
        const QList<int> counts{5, 9, 5, 12, 1, 9, 7, 5, 3, 5, 2, 8};
        for (qsizetype index = 0; index < counts.size(); ++index)
            catalog.append(item(u"item %1"_s.arg(index), QString::number(counts.at(index))));
        QStringList shown;
        for (const stats::Usage& usage : stats::topItems(catalog))
            shown.append(usage.label + u"="_s + QString::number(usage.customers));
        // Twelve items have a count, and the list stops at 8. Equal counts keep the catalog's
        // order, so of the four items with 5 customers, items 0, 2 and 7 get in and item 9 does
        // not.
        QCOMPARE(shown, (QStringList{u"item 3=12"_s, u"item 1=9"_s, u"item 5=9"_s, u"item 11=8"_s, u"item 6=7"_s,
                                     u"item 0=5"_s, u"item 2=5"_s, u"item 7=5"_s}));
    }

    void itemNamesAreCutAndShareARow()
    {
        const QString stem = u"Synthetic oil change with fi"_s; // 28 characters
        // Both oil changes are cut to the same 28 characters, with the brakes between them by
        // count, so the shared row has to be found by label and not by position.
        const QList<stats::Usage> top = stats::topItems(
            {item(stem + u"lter"_s, u"4"_s), item(u"Brakes"_s, u"3"_s), item(stem + u"ve quarts"_s, u"2.5"_s)});
        QCOMPARE(top.first().label, stem);
        // The merged row adds 4 and 2, as "2.5" contributes a whole 2, and with 6 it stays ahead
        // of the brakes.
        QCOMPARE(stats::usageRows(top), (QList<stats::Usage>{{stem, 6}, {u"Brakes"_s, 3}}));
    }

    void periodIsThePreferenceOnEveryShowing()
    {
        test::ClientWorld world;
        auto crm = world.client();
        Store store{QStringList{}};
        TenantStore tenant;
        // The tenant is activated on a vault before the preference is written to it.
        tenant.activate(u"local:stats"_s, store.vault());
        QVERIFY(tenant.update([](TenantWorkspace& data) { data.preferences.statsDays = 90; }));
        StatsScreen screen(*crm, tenant);
        // Building the screen does not read the preference of 90; it starts at 30 and takes up the
        // stored period when shown.
        QCOMPARE(screen.days(), 30);
        screen.show();
        QCOMPARE(screen.days(), 90);
        auto* picker = screen.findChild<QWidget*>(u"stats-period"_s);
        // The buttons are taken by position: index 3 is the year, and index 2, checked at the end,
        // is the 90 days.
        QAbstractButton* year = picker->findChildren<QAbstractButton*>().at(3);
        QTest::mouseClick(year, Qt::LeftButton);
        QCOMPARE(screen.days(), 365);
        // Picking a period changes this showing alone and is not written back to the preference.
        QCOMPARE(tenant.data().preferences.statsDays, 90);
        // Showing the screen again drops the picked 365 for the stored 90, and the picker has to
        // follow along with the figures.
        screen.hide();
        screen.show();
        QCOMPARE(screen.days(), 90);
        QVERIFY(picker->findChildren<QAbstractButton*>().at(2)->isChecked());
    }
};

QUORVANE_TEST_MAIN(StatsRulesTest)
#include "tst_statsrules.moc"
