/*
 * Checks how instants become local days, weeks and months, and how days become instants again.
 * PageCalendar is tested alone with a zone and a locale; the tests of titles, keys, steps and
 * grids go through CalendarCase, which takes its settings first and then gives the rules for an
 * anchor and a mode. Expected instants are written in UTC, so the Toronto offset can be read in
 * each row: five hours in standard time, four in summer time.
 */
#include "CalendarFixture.h"
#include "core/PageCalendar.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace quorvane::test;

// The page calendar in Toronto, across both daylight-saving changes of 2026 and the year end, and the
// titles, keys, steps and month grid it decides.
class TestPageCalendar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startOfDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("before spring forward") << QDate(2026, 3, 7) << "2026-03-07T05:00:00Z";
        // The clocks change at 2:00, so this midnight is still on standard time. The next one is
        // at 04:00 UTC, only 23 hours later.
        QTest::newRow("spring forward") << QDate(2026, 3, 8) << "2026-03-08T05:00:00Z";
        QTest::newRow("after spring forward") << QDate(2026, 3, 9) << "2026-03-09T04:00:00Z";
        // The opposite case: this midnight is still on summer time and the next one comes 25 hours
        // later, so a day's end cannot be found by adding 24 hours.
        QTest::newRow("fall back") << QDate(2026, 11, 1) << "2026-11-01T04:00:00Z";
        QTest::newRow("after fall back") << QDate(2026, 11, 2) << "2026-11-02T05:00:00Z";
        QTest::newRow("new year") << QDate(2027, 1, 1) << "2027-01-01T05:00:00Z";
    }
    void startOfDay()
    {
        QFETCH(QDate, day);
        QFETCH(QString, expected);
        QCOMPARE(PageCalendar(toronto).startOfDay(day), at(expected));
    }

    void dayOfInstant_data()
    {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QDate>("day");
        // 04:59 UTC less five hours is 23:59 on the 7th; one minute later the 8th begins.
        QTest::newRow("last minute of Saturday, standard time") << "2026-03-08T04:59:00Z" << QDate(2026, 3, 7);
        QTest::newRow("first minute of the short day") << "2026-03-08T05:00:00Z" << QDate(2026, 3, 8);
        // The offset is four hours by now, so 03:59 UTC is 23:59 on the 8th. With the morning's
        // five hours it would be 22:59.
        QTest::newRow("last minute of the short day") << "2026-03-09T03:59:00Z" << QDate(2026, 3, 8);
        // 1:30 comes twice on this day. 06:30 UTC is the second one, already on standard time, and
        // belongs to the same date as the first.
        QTest::newRow("the hour repeated") << "2026-11-01T06:30:00Z" << QDate(2026, 11, 1);
        QTest::newRow("last minute of the long day") << "2026-11-02T04:59:00Z" << QDate(2026, 11, 1);
        QTest::newRow("new year's eve in Toronto, new year in UTC") << "2027-01-01T04:30:00Z" << QDate(2026, 12, 31);
    }
    void dayOfInstant()
    {
        QFETCH(QString, instant);
        QFETCH(QDate, day);
        QCOMPARE(PageCalendar(toronto).day(at(instant)), day);
    }

    // The locale decides the first weekday, Sunday for enUS and Monday for enGB, and the result is
    // that weekday on or before the given day.
    void weekStart_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("start");
        QTest::newRow("US, Sunday itself") << enUS << QDate(2026, 3, 8) << QDate(2026, 3, 8);
        QTest::newRow("US, Saturday") << enUS << QDate(2026, 3, 14) << QDate(2026, 3, 8);
        // The same Sunday that starts its own week in the US row is the last day here, so the
        // start lies six days back.
        QTest::newRow("UK, Sunday ends the week") << enGB << QDate(2026, 3, 8) << QDate(2026, 3, 2);
        // 2 January 2027 is a Saturday, and the Monday before it falls in the old year.
        QTest::newRow("UK, over the year end") << enGB << QDate(2027, 1, 2) << QDate(2026, 12, 28);
    }
    void weekStart()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDate, day);
        QFETCH(QDate, start);
        QCOMPARE(PageCalendar(toronto, locale).weekStart(day), start);
    }

    // A name that is no zone and a name left out both fall back to the zone of the machine, so the
    // expected value is asked from Qt and not written down.
    void unknownZoneIsTheSystemZone()
    {
        QCOMPARE(PageCalendar(QStringLiteral("Mars/Olympus")).zone(), QTimeZone::systemTimeZone());
        QCOMPARE(PageCalendar(QString()).zone(), QTimeZone::systemTimeZone());
    }

    void atHour_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary") << QDate(2026, 3, 7) << 9 << "2026-03-07T14:00:00Z";
        // 2:00 does not exist on this day. The result, 07:00 UTC, is 3:00 in summer time, the
        // moment the clocks jump to.
        QTest::newRow("in the gap: the next existing time") << QDate(2026, 3, 8) << 2 << "2026-03-08T07:00:00Z";
        // The hour is one on the wall clock, not hours since midnight: 10:00 is 14:00 UTC, while
        // midnight at 05:00 UTC plus ten hours would give 15:00.
        QTest::newRow("after the gap") << QDate(2026, 3, 8) << 10 << "2026-03-08T14:00:00Z";
        // 1:00 happens at 05:00 and again at 06:00 UTC; the earlier one is chosen.
        QTest::newRow("repeated: the first occurrence") << QDate(2026, 11, 1) << 1 << "2026-11-01T05:00:00Z";
        // Ten hours after midnight at 04:00 UTC would be 14:00, an hour short, as the repeated
        // hour lies between.
        QTest::newRow("after the repeated hour") << QDate(2026, 11, 1) << 10 << "2026-11-01T15:00:00Z";
    }
    void atHour()
    {
        QFETCH(QDate, day);
        QFETCH(int, hour);
        QFETCH(QString, expected);
        QCOMPARE(PageCalendar(toronto).atHour(day, hour), at(expected));
    }

    void title_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QLocale>("calendarLocale");
        QTest::addColumn<QString>("title");
        QTest::newRow("week") << "2026-12-16T17:00:00Z"
                              << "Week" << enUS << "Dec 13 – Dec 19, 2026";
        // The year is written once, at the end, and is that of the last day: the week starts in
        // 2026 but reads 2027.
        QTest::newRow("week over the year end, year once") << "2026-12-31T17:00:00Z"
                                                           << "Week" << enUS << "Dec 27 – Jan 2, 2027";
        QTest::newRow("Monday-first week over the year end") << "2026-12-31T17:00:00Z"
                                                             << "Week" << enGB << "Dec 28 – Jan 3, 2027";
        // Only "Month" is told apart; a mode the rules do not know gets the week title instead of
        // an empty one.
        QTest::newRow("any other mode is a week") << "2026-12-16T17:00:00Z"
                                                  << "Agenda" << enUS << "Dec 13 – Dec 19, 2026";
        QTest::newRow("month") << "2026-12-16T17:00:00Z"
                               << "Month" << enUS << "December 2026";
        // The anchor is already in January by UTC but is 23:30 on 31 December in Toronto, so the
        // local date must pick the month.
        QTest::newRow("new year's eve in Toronto") << "2027-01-01T04:30:00Z"
                                                   << "Month" << enUS << "December 2026";
    }
    void title()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, mode);
        QFETCH(QLocale, calendarLocale);
        QFETCH(QString, title);
        CalendarCase page;
        page.calendarLocale = calendarLocale;
        QCOMPARE(page.anchoredAt(anchor, mode).rules().title(), title);
    }

    void monthKey_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("timezone");
        QTest::addColumn<QString>("key");
        // 03:00 UTC on 1 March is 22:00 on 28 February in Toronto. The next row takes the same
        // instant in UTC and gets the other month.
        QTest::newRow("Toronto, still February") << "2026-03-01T03:00:00Z" << toronto << "2026-02";
        QTest::newRow("UTC, already March") << "2026-03-01T03:00:00Z"
                                            << "UTC"
                                            << "2026-03";
        QTest::newRow("Toronto, still December") << "2027-01-01T04:30:00Z" << toronto << "2026-12";
    }
    void monthKey()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, timezone);
        QFETCH(QString, key);
        CalendarCase page;
        // The zone reaches the rules through the preferences, so it is set before they are asked
        // for.
        page.preferences.timezone = timezone;
        QCOMPARE(page.anchoredAt(anchor).rules().monthKey(), key);
    }

    void step_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("expected");
        // February has no 31st, so the step stops at its last day instead of running over into
        // March: the 28th here, the 29th in the leap year 2028.
        QTest::newRow("31 January, 2026") << "2026-01-31T17:00:00Z"
                                          << "Month" << 1 << "2026-02-28T17:00:00Z";
        QTest::newRow("31 January, 2028") << "2028-01-31T17:00:00Z"
                                          << "Month" << 1 << "2028-02-29T17:00:00Z";
        QTest::newRow("month back over the year end") << "2027-01-15T17:00:00Z"
                                                      << "Month" << -1 << "2026-12-15T17:00:00Z";
        // Noon is 17:00 UTC in February and 16:00 UTC in mid-March. The step keeps the local hour,
        // so the UTC time moves by one.
        QTest::newRow("month into summer time keeps noon") << "2026-02-15T17:00:00Z"
                                                           << "Month" << 1 << "2026-03-15T16:00:00Z";
        // Seven calendar days, but one hour less than 7 × 24; adding plain seconds would land at
        // 13:00 local time.
        QTest::newRow("week over spring forward keeps noon") << "2026-03-05T17:00:00Z"
                                                             << "Week" << 1 << "2026-03-12T16:00:00Z";
        QTest::newRow("week back") << "2026-12-16T17:00:00Z"
                                   << "Week" << -1 << "2026-12-09T17:00:00Z";
    }
    void step()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, mode);
        QFETCH(int, delta);
        QFETCH(QString, expected);
        CalendarCase page;
        QCOMPARE(page.anchoredAt(anchor, mode).rules().step(delta), at(expected));
    }

    // The grid opens on the first weekday on or before the 1st, so the lead is from none to six
    // days of the month before. 1 December 2026 is a Tuesday: two days of lead from Sunday, one
    // from Monday.
    void monthGrid_data()
    {
        QTest::addColumn<QLocale>("calendarLocale");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QString>("header");
        QTest::newRow("US, December 2026 starts on Tuesday")
            << enUS << "2026-12-16T17:00:00Z" << QDate(2026, 11, 29) << "SUN MON TUE WED THU FRI SAT";
        QTest::newRow("UK, December 2026")
            << enGB << "2026-12-16T17:00:00Z" << QDate(2026, 11, 30) << "MON TUE WED THU FRI SAT SUN";
        QTest::newRow("US, June 2026 starts on Monday")
            << enUS << "2026-06-10T17:00:00Z" << QDate(2026, 5, 31) << "SUN MON TUE WED THU FRI SAT";
        // 1 June 2026 is a Monday, which begins the week here, so the grid starts on the 1st
        // itself and not a week earlier.
        QTest::newRow("UK, June 2026: no lead")
            << enGB << "2026-06-10T17:00:00Z" << QDate(2026, 6, 1) << "MON TUE WED THU FRI SAT SUN";
    }
    void monthGrid()
    {
        QFETCH(QLocale, calendarLocale);
        QFETCH(QString, anchor);
        QFETCH(QDate, first);
        QFETCH(QString, header);
        CalendarCase page;
        page.calendarLocale = calendarLocale;
        const CalendarRules rules = page.anchoredAt(anchor, QStringLiteral("Month")).rules();
        const QList<QDate> days = rules.monthDays();
        // The grid has six rows of seven days whatever the month needs, so its last day is 41 days
        // after its first.
        QCOMPARE(days.size(), 42);
        QCOMPARE(days.first(), first);
        QCOMPARE(days.last(), first.addDays(41));
        // The header has to turn with the locale just as the days do, or the names would stand
        // over the wrong columns.
        QCOMPARE(rules.monthHeader().join(u' '), header);
    }

    // A 28-day month beginning on the first weekday fills four rows; the last two show the next month.
    void fourWeekMonth_data()
    {
        QTest::addColumn<QLocale>("calendarLocale");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("US, February 2026 starts on Sunday") << enUS << "2026-02-10T17:00:00Z";
        QTest::newRow("UK, February 2027 starts on Monday") << enGB << "2027-02-10T17:00:00Z";
    }
    void fourWeekMonth()
    {
        QFETCH(QLocale, calendarLocale);
        QFETCH(QString, anchor);
        CalendarCase page;
        page.calendarLocale = calendarLocale;
        const CalendarRules rules = page.anchoredAt(anchor, QStringLiteral("Month")).rules();
        const QList<QDate> days = rules.monthDays();
        // With the 1st at index 0, the index is the day less one: index 27 is 28 February and
        // index 28 is 1 March.
        QCOMPARE(days.first().day(), 1);
        QVERIFY(rules.monthCell(days[27]).inMonth);
        QCOMPARE(days[27].day(), 28);
        // Cells past the month's end are still real dates, only marked as outside it.
        QVERIFY(!rules.monthCell(days[28]).inMonth);
        QCOMPARE(days[28].day(), 1);
        // The two spare rows hold 14 days, so the last cell, index 41, is 14 March.
        QCOMPARE(days[41].day(), 14);
    }
};

QUORVANE_TEST_MAIN(TestPageCalendar)
#include "tst_pagecalendar.moc"
