/*
 * Tests the figures behind the stats page as plain functions, with no window or account. Small
 * builders turn short texts into customers and bookings, and the results are turned back into
 * texts such as "2026-11-01 3", so a data row reads as input and expected bars. The current time
 * is passed in, which keeps the results independent of the day the tests run.
 */
#include "support/ServerTime.h"
#include "support/TestMain.h"
#include "testwindow/SmoothStats.h"

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::StringLiterals;

namespace {

// Created-at texts, "-" for a lead without one.
QList<CRMCustomer> leads(const QStringList& created)
{
    QList<CRMCustomer> list;
    for (const QString& text : created) {
        CRMCustomer customer;
        // The size before the append numbers the leads from 0, so the ids are unique within a
        // list.
        customer.id = u"lead-"_s + QString::number(list.size());
        if (text != u"-")
            customer.created_at = text;
        list.append(customer);
    }
    return list;
}

// One text per bar: the first day of its week, a space, and the number of leads.
QStringList shown(const QList<SmoothStats::WeekBar>& bars)
{
    QStringList texts;
    for (const SmoothStats::WeekBar& bar : bars)
        texts.append(bar.week.toString(Qt::ISODate) + u' ' + QString::number(bar.leads));
    return texts;
}

ShopCustomer dueOn(const QString& oil)
{
    ShopCustomer customer;
    customer.id = u"shop"_s;
    customer.name = u"Shop customer"_s;
    // An empty text leaves the due date unset, which is different from a date that is set but
    // empty.
    if (!oil.isEmpty())
        customer.oil_due_date = oil;
    return customer;
}

} // namespace

// The figures of the test window's Stats page.
class TestSmoothStats : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Weeks of the user's calendar, here Vancouver with weeks from Sunday, not the shop's: now is
    // Wednesday 16 December 2026, 10:00 in Vancouver.
    void leadWeeks_data()
    {
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QStringList>("bars");
        // 2, 4 and 7 November 2026 are Monday, Wednesday and Saturday of the week that starts on
        // Sunday the 1st. The undated lead counts in the current week, from Sunday 13 December.
        // The empty weeks between get no bar.
        QTest::newRow("three in one week of an earlier month and one undated")
            << QStringList{u"2026-11-02T18:00:00Z"_s, u"2026-11-04T18:00:00.250Z"_s, u"2026-11-07T18:00:00Z"_s, u"-"_s}
            << QStringList{u"2026-11-01 3"_s, u"2026-12-13 1"_s};
        QTest::newRow("an unreadable date counts as undated")
            << QStringList{u"16/12/2026"_s, u"2026-12-14T18:00:00Z"_s} << QStringList{u"2026-12-13 2"_s};
        // Saturday 23:00 and Sunday 01:00 in Vancouver, both Sunday in UTC.
        QTest::newRow("the week turns on Sunday in the user's zone")
            << QStringList{u"2026-11-08T07:00:00Z"_s, u"2026-11-08T09:00:00Z"_s}
            << QStringList{u"2026-11-01 1"_s, u"2026-11-08 1"_s};
        // 31 December is a Thursday and 2 January a Saturday, so both belong to the week from
        // Sunday 27 December and are not split by year.
        QTest::newRow("a week across the year end")
            << QStringList{u"2026-12-31T18:00:00Z"_s, u"2027-01-02T18:00:00Z"_s} << QStringList{u"2026-12-27 2"_s};
        // The leads are given newest first and the bars come out oldest first. 1 June 2025 is
        // itself a Sunday and starts its own week.
        QTest::newRow("earliest first") << QStringList{u"2026-12-01T18:00:00Z"_s, u"2025-06-01T18:00:00Z"_s}
                                        << QStringList{u"2025-06-01 1"_s, u"2026-11-29 1"_s};
    }
    void leadWeeks()
    {
        QFETCH(QStringList, created);
        QFETCH(QStringList, bars);
        const PageCalendar user(QTimeZone("America/Vancouver"), Qt::Sunday);
        QCOMPARE(shown(SmoothStats::leadWeeks(leads(created), at(u"2026-12-16T18:00:00Z"_s), user)), bars);
    }

    void statusBars_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("statuses");
        QTest::addColumn<QStringList>("bars");
        // Statuses are compared exactly as sent: "Confirmed" and "confirmed" are two bars, and a
        // missing status becomes "Unknown".
        QTest::newRow("four statuses as sent")
            << QList<std::optional<QString>>{u"Confirmed"_s, u"confirmed"_s, std::nullopt, u"Requested"_s}
            << QStringList{u"Confirmed 1"_s, u"confirmed 1"_s, u"Unknown 1"_s, u"Requested 1"_s};
        // "Requested " with its trailing space is a status of its own. Joined with another space
        // and the count it reads "Requested  1", with two spaces.
        QTest::newRow("stacked, in the order first met, untrimmed")
            << QList<std::optional<QString>>{u"Requested"_s,  u"Confirmed"_s, u"Requested"_s,
                                             u"Requested "_s, std::nullopt,   std::nullopt}
            << QStringList{u"Requested 2"_s, u"Confirmed 1"_s, u"Requested  1"_s, u"Unknown 2"_s};
        QTest::newRow("none") << QList<std::optional<QString>>{} << QStringList{};
    }
    void statusBars()
    {
        QFETCH(QList<std::optional<QString>>, statuses);
        QFETCH(QStringList, bars);
        QList<CRMBooking> bookings;
        for (const auto& status : statuses) {
            CRMBooking booking;
            booking.id = QString::number(bookings.size());
            booking.status = status;
            bookings.append(booking);
        }
        QStringList texts;
        for (const SmoothStats::StatusBar& bar : SmoothStats::statusBars(bookings))
            texts.append(bar.status + u' ' + QString::number(bar.bookings));
        QCOMPARE(texts, bars);
    }

    // Counted on the shop's calendar: 21:00 on 16 December in Toronto is the 17th in UTC.
    void oilOverdue()
    {
        // Today is the 16th in Toronto, so the 15th and 3 January are overdue: 2. The 16th is due
        // today and does not count, nor does the 17th or a missing date. Taking today from UTC
        // would make it 3.
        const QList<ShopCustomer> customers{dueOn(u"2026-12-15"_s), dueOn(u"2026-01-03T00:00:00Z"_s),
                                            dueOn(u"2026-12-16"_s), dueOn(u"2026-12-17"_s), dueOn(QString())};
        QCOMPARE(SmoothStats::oilOverdue(customers, at(u"2026-12-17T02:00:00Z"_s)), 2);
        QCOMPARE(SmoothStats::oilOverdue({}, at(u"2026-12-17T02:00:00Z"_s)), 0);
    }
};

QUORVANE_TEST_MAIN(TestSmoothStats)
#include "tst_smoothstats.moc"
