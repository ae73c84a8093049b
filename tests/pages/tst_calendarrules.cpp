/*
 * Checks how bookings turn into lanes, week blocks, month cells, agenda rows, summary tiles,
 * drawer fields and links. The tests that depend on the page's state fill a CalendarCase and read
 * the results from its rules(), while lanes, drawer fields and links are asked for directly.
 * Functions ending in _data supply the rows that the test of the same name fetches. Many instants
 * are written in UTC and expected in Toronto time, which is five hours behind in December and four
 * in October.
 */
#include "CalendarFixture.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::StringLiterals;

namespace {

// "09:00-10:00" on 16 December 2026 in Toronto; no end after the dash means no ends_at.
CRMBooking timed(const QString& id, const QString& span)
{
    // The dash is required, since parts[1] is read without a check. "09:00-" splits into "09:00"
    // and an empty text, which leaves ends_at unset; "09:00-10:00" starts at
    // "2026-12-16T09:00:00-05:00".
    const QStringList parts = span.split(u'-');
    const auto stamp = [](const QString& time) { return u"2026-12-16T"_s + time + u":00-05:00"_s; };
    return booking(id, stamp(parts[0]), parts[1].isEmpty() ? QString() : stamp(parts[1]));
}

QList<CRMBooking> timedList(const QString& spans)
{
    // Ids follow the position, b0, b1 and so on. They must differ within a list because the lane
    // map is looked up by id.
    QList<CRMBooking> list;
    for (const QString& span : spans.split(u','))
        list.append(timed(u"b"_s + QString::number(list.size()), span));
    return list;
}

const QDate wednesday(2026, 12, 16);

} // namespace

class TestCalendarRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Lanes as "lane/count" per booking in order; "-" for a booking left out.
    void lanes_data()
    {
        QTest::addColumn<QString>("spans");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alone") << "09:00-10:00"
                               << "0/1";
        // The second booking starts at 9:30, before the first ends at 10:00, so it takes lane 1.
        // Both carry the count 2, since the count belongs to the whole cluster.
        QTest::newRow("overlap") << "09:00-10:00,09:30-10:30"
                                 << "0/2 1/2";
        // The third booking starts just as the first ends and takes over lane 0. The second still
        // runs until 10:30, so the cluster stays open and the count remains 2.
        QTest::newRow("lane reused within a cluster") << "09:00-10:00,09:30-10:30,10:00-11:00"
                                                      << "0/2 1/2 0/2";
        // An end is exclusive: a booking that starts at 10:00 does not overlap one that ends at
        // 10:00.
        QTest::newRow("touching ends: two clusters") << "09:00-10:00,10:00-11:00"
                                                     << "0/1 0/1";
        QTest::newRow("three at nine") << "09:00-10:00,09:00-10:00,09:00-10:00"
                                       << "0/3 1/3 2/3";
        // Lanes use the real end, 9:10, and not the 30 minutes that the block's height counts for
        // so short a booking. The two therefore get the full width each, although the first is
        // drawn down past 9:15.
        QTest::newRow("ten minutes end the cluster early") << "09:00-09:10,09:15-10:15"
                                                           << "0/1 0/1";
        // A booking of zero length has ended at its own start, so the next one at 9:00 opens a new
        // cluster.
        QTest::newRow("zero length, then the same start") << "09:00-09:00,09:00-10:00"
                                                          << "0/1 0/1";
        // Without an end the first booking runs to 10:00. The one at 9:59 overlaps it by a minute
        // and takes lane 1, and the one at 10:00 finds lane 0 free while the second still runs.
        QTest::newRow("no end counts an hour") << "09:00-,09:59-10:30,10:00-10:30"
                                               << "0/2 1/2 0/2";
        // The count is kept per cluster: the first has two lanes, and the three bookings at 11:00
        // share a count of 3 without changing the earlier 2.
        QTest::newRow("a later cluster starts at lane 0 again")
            << "09:00-10:00,09:30-10:00,11:00-12:00,11:00-12:00,11:00-12:00"
            << "0/2 1/2 0/3 1/3 2/3";
    }
    void lanes()
    {
        QFETCH(QString, spans);
        QFETCH(QString, expected);
        const QList<CRMBooking> bookings = timedList(spans);
        const LaneMap map = CalendarRules::lanes(bookings);
        QStringList got;
        for (const CRMBooking& b : bookings)
            got.append(map.contains(b.id) ? u"%1/%2"_s.arg(map[b.id].lane).arg(map[b.id].count) : u"-"_s);
        QCOMPARE(got.join(u' '), expected);
    }

    void lanesSkipUnreadableStarts()
    {
        // A date without a time and a missing start give no place in the day. Both are left out of
        // the map, and they do not raise the count of the readable booking.
        const QList<CRMBooking> bookings{booking(u"dateOnly"_s, u"2026-12-16"_s), timed(u"a"_s, u"09:00-10:00"_s),
                                         booking(u"none"_s, QString())};
        const LaneMap map = CalendarRules::lanes(bookings);
        QCOMPARE(map.keys(), QList<QString>{u"a"_s});
        QCOMPARE(map[u"a"_s], (Lane{0, 1}));
    }

    void hourRange_data()
    {
        QTest::addColumn<int>("opensAt");
        QTest::addColumn<int>("closesAt");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Values are minutes after midnight. The range begins an hour before the opening hour, not
        // below 0, and ends an hour after the closing hour, not above 24: 120 gives 2 - 1 = 1,
        // 1380 gives 23 + 1 = 24, and 1440 stays at 24. Part hours are dropped first, so 1079
        // still gives 18 and 1080 gives 19. The last row shows that late opening and early closing
        // do not shrink the range below 8 to 18.
        QTest::newRow("defaults") << 540 << 1020 << 8 << 18;
        QTest::newRow("midnight open") << 0 << 1079 << 0 << 18;
        QTest::newRow("59") << 59 << 1080 << 0 << 19;
        QTest::newRow("60") << 60 << 1139 << 0 << 19;
        QTest::newRow("119") << 119 << 1379 << 0 << 23;
        QTest::newRow("120") << 120 << 1380 << 1 << 24;
        QTest::newRow("599") << 599 << 1440 << 8 << 24;
        QTest::newRow("600") << 600 << 600 << 8 << 18;
    }
    void hourRange()
    {
        QFETCH(int, opensAt);
        QFETCH(int, closesAt);
        QFETCH(int, first);
        QFETCH(int, last);
        CalendarCase page;
        page.preferences.opensAt = opensAt;
        page.preferences.closesAt = closesAt;
        const HourRange range = page.rules().hours();
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
    }

    // One day column 206 points wide, first hour 8 unless said.
    void blocks_data()
    {
        QTest::addColumn<QString>("spans");
        QTest::addColumn<int>("opensAt");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<bool>("service");
        // An hour is 52 points high. Starting at 9:00 under a first hour of 8 puts the top at 52 +
        // 1.5 = 53.5, and the height is 52 - 3 = 49. Across, 206 - 6 leaves 200 for the lanes, and
        // a lane gives up 2 more, hence 198.
        QTest::newRow("no end: an hour") << "09:00-" << 540 << 206.0 << QRectF(3, 53.5, 198, 49) << true;
        // Half an hour is 26 points, less 3 is 23, which is raised to the minimum of 24. At that
        // height the service is not shown.
        QTest::newRow("30 minutes: the minimum height")
            << "09:00-09:30" << 540 << 206.0 << QRectF(3, 53.5, 198, 24) << false;
        // 45 minutes are 39 points, less 3 is 36, and the block carries its service.
        QTest::newRow("45 minutes shows the service")
            << "09:00-09:45" << 540 << 206.0 << QRectF(3, 53.5, 198, 36) << true;
        QTest::newRow("10 minutes count 30") << "09:00-09:10" << 540 << 206.0 << QRectF(3, 53.5, 198, 24) << false;
        QTest::newRow("end before start counts 30")
            << "09:00-08:00" << 540 << 206.0 << QRectF(3, 53.5, 198, 24) << false;
        // A start above the first row is moved to the top of the column, but the height still
        // comes from the full hour and is not cut by the hidden half.
        QTest::newRow("before the first hour: from the top, full height")
            << "07:30-08:30" << 540 << 206.0 << QRectF(3, 1.5, 198, 49) << true;
        // There is no limit at the bottom: 19:00 lies 11 hours after 8:00, so the top is 11 * 52 =
        // 572, plus 1.5.
        QTest::newRow("after the last hour: below the rows")
            << "19:00-20:00" << 540 << 206.0 << QRectF(3, 572 + 1.5, 198, 49) << true;
        // Opening at 120 minutes makes 1 the first hour, so 9:00 lies 8 * 52 = 416 points down.
        QTest::newRow("earlier first hour") << "09:00-10:00" << 120 << 206.0 << QRectF(3, 416 + 1.5, 198, 49) << true;
        // 20 - 6 - 2 would leave 12 points, so the width is raised to 20 and the block reaches
        // past its column.
        QTest::newRow("narrow column: the 20-point minimum width")
            << "09:00-10:00" << 540 << 20.0 << QRectF(3, 53.5, 20, 49) << true;
    }
    void blocks()
    {
        QFETCH(QString, spans);
        QFETCH(int, opensAt);
        QFETCH(qreal, width);
        QFETCH(QRectF, frame);
        QFETCH(bool, service);
        CalendarCase page;
        page.bookings = timedList(spans);
        page.preferences.opensAt = opensAt;
        const QList<WeekBlock> blocks = page.anchoredAt(u"2026-12-16T17:00:00Z"_s).rules().blocks(wednesday, width);
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0].frame, frame);
        QCOMPARE(blocks[0].service.has_value(), service);
        // The bookings made by timed() have no name, and a week block then reads "Booking"; the
        // agenda uses "Customer" and a month chip stays empty.
        QCOMPARE(blocks[0].name, u"Booking"_s);
    }

    void blocksShareTheColumnByLane()
    {
        CalendarCase page;
        // The first booking overlaps three that start together, which makes one cluster of four
        // lanes. In 206 points a lane is (206 - 6) / 4 = 50 wide, so lane 1 begins at 3 + 50 and
        // its block is 48 wide.
        page.bookings = timedList(u"09:00-10:00,09:30-10:30,09:30-10:30,09:30-10:30"_s);
        const QList<WeekBlock> two = page.rules().blocks(wednesday, 206);
        QCOMPARE(two[1].frame.x(), 3 + 50.0);
        QCOMPARE(two[1].frame.width(), 48.0);
        // Four lanes in 80 points: 18.5 points each, blocks held at 20 wide, so neighbours overlap.
        const QList<WeekBlock> narrow = page.rules().blocks(wednesday, 80);
        QCOMPARE(narrow[1].frame.x(), 3 + 18.5);
        QCOMPARE(narrow[1].frame.width(), 20.0);
        // The first block ends at 3 + 20 = 23 while the second begins at 21.5, an overlap of 1.5
        // points.
        QVERIFY(narrow[0].frame.right() > narrow[1].frame.left());
    }

    void nowLine_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<qreal>("y");
        // 14:30 UTC is 9:30 in Toronto, an hour and a half below the first hour: 1.5 * 52 = 78.
        // The value -1 stands for no line, which cannot be mistaken for a position because the
        // line is absent at the first hour itself and positive after it.
        QTest::newRow("inside") << "2026-12-16T14:30:00Z" << wednesday << 78.0;
        QTest::newRow("exactly the first hour") << "2026-12-16T13:00:00Z" << wednesday << -1.0;
        QTest::newRow("one minute past it") << "2026-12-16T13:01:00Z" << wednesday << 52.0 / 60;
        // 23:00 UTC is 18:00 in Toronto. The line is absent at the last hour as well, so both ends
        // of the range are exclusive.
        QTest::newRow("the last hour") << "2026-12-16T23:00:00Z" << wednesday << -1.0;
        QTest::newRow("another column") << "2026-12-16T14:30:00Z" << wednesday.addDays(1) << -1.0;
        QTest::newRow("before opening") << "2026-12-16T12:30:00Z" << wednesday << -1.0;
    }
    void nowLine()
    {
        QFETCH(QString, now);
        QFETCH(QDate, day);
        QFETCH(qreal, y);
        CalendarCase page;
        page.now = now;
        const auto line = page.rules().nowLine(day);
        QCOMPARE(line.value_or(-1), y);
    }

    void workingHours()
    {
        CalendarCase page;
        // 570 minutes is 9:30. A row counts as working when the whole hour lies within the opening
        // times, so row 16, which ends at closing time, counts and row 17 does not.
        page.preferences.opensAt = 570;
        const CalendarRules rules = page.rules();
        QVERIFY(!rules.isWorkingHour(wednesday, 9)); // 9:00 < 9:30: whole rows only
        QVERIFY(rules.isWorkingHour(wednesday, 10));
        QVERIFY(rules.isWorkingHour(wednesday, 16));
        QVERIFY(!rules.isWorkingHour(wednesday, 17));
        QVERIFY(!rules.isWorkingHour(QDate(2026, 12, 19), 10)); // Saturday
    }

    void eventsOfADay()
    {
        CalendarCase page;
        // Cancelled bookings stay among a day's events but not among the active ones. 05:00 UTC on
        // the 17th is midnight in Toronto, so nextDay belongs to the following day.
        page.bookings = {booking(u"plain"_s, u"2026-12-16T14:00:00Z"_s),
                         booking(u"cancelled"_s, u"2026-12-16T13:00:00Z"_s, {}, u"Cancelled"_s),
                         booking(u"fraction"_s, u"2026-12-16T14:00:00.000Z"_s),
                         booking(u"dateOnly"_s, u"2026-12-16"_s),
                         booking(u"none"_s, QString()),
                         booking(u"plainAgain"_s, u"2026-12-16T14:00:00Z"_s),
                         booking(u"nextDay"_s, u"2026-12-17T05:00:00Z"_s)};
        const CalendarRules rules = page.rules();
        // Order follows the text of starts_at: "14:00:00.000Z" sorts before "14:00:00Z" because a
        // full stop comes before Z. The two bookings with equal text keep the order in which they
        // were given.
        QCOMPARE(ids(rules.events(wednesday)),
                 (QStringList{u"cancelled"_s, u"fraction"_s, u"plain"_s, u"plainAgain"_s}));
        QVERIFY(!ids(rules.active()).contains(u"cancelled"_s));
    }

    void agendaKeepsThirtyByText()
    {
        CalendarCase page;
        // Bookings are added from the latest to the earliest, five a day: b44 is 25 December at
        // 14:00 UTC and b0 is 17 December at 10:00. Cutting to thirty before sorting would keep
        // b44 down to b15, not b0 to b29.
        for (int i = 44; i >= 0; --i)
            page.bookings.append(
                booking(u"b"_s + QString::number(i),
                        u"2026-12-%1T%2:00:00Z"_s.arg(QString::number(17 + i / 5), QString::number(10 + i % 5))));
        const Agenda agenda = page.rules().agenda();
        QCOMPARE(agenda.count, 30);
        QStringList listed;
        for (const AgendaGroup& group : agenda.groups)
            for (const AgendaRow& row : group.rows)
                listed.append(row.booking.id);
        QCOMPARE(listed.size(), 30);
        QCOMPARE(listed.first(), u"b0"_s);
        for (const QString& id : listed)
            QVERIFY2(id.mid(1).toInt() < 30, qPrintable(id));
    }

    void agendaFiltersAndHeadings()
    {
        CalendarCase page;
        page.now = u"2026-12-16T20:00:00Z"_s; // 15:00 on Wednesday in Toronto
        // The agenda begins with the whole of today, so 8:00 remains although it is already 15:00,
        // while 04:30 UTC is 23:30 on Tuesday and drops out. The status is compared exactly:
        // "Cancelled" is removed and "cancelled" stays. With the date-only booking also dropped,
        // three remain.
        page.bookings = {booking(u"earlierToday"_s, u"2026-12-16T13:00:00Z"_s, {}, u"Confirmed"_s, u"Ana"_s, u"Oil"_s),
                         booking(u"lateYesterday"_s, u"2026-12-16T04:30:00Z"_s),
                         booking(u"cancelled"_s, u"2026-12-17T15:00:00Z"_s, {}, u"Cancelled"_s),
                         booking(u"lowerCancelled"_s, u"2026-12-17T16:00:00Z"_s, {}, u"cancelled"_s),
                         booking(u"dateOnly"_s, u"2026-12-17"_s),
                         booking(u"anonymous"_s, u"2026-12-18T15:00:00Z"_s)};
        const Agenda agenda = page.rules().agenda();
        QCOMPARE(agenda.count, 3);
        QCOMPARE(agenda.groups.size(), 3);
        QCOMPARE(agenda.groups[0].heading, u"TODAY"_s);
        QCOMPARE(agenda.groups[1].heading, u"TOMORROW"_s);
        QCOMPARE(agenda.groups[2].heading, u"FRI, DEC 18"_s);
        const AgendaRow& first = agenda.groups[0].rows[0];
        QCOMPARE(first.time, u"8:00 AM"_s);
        QCOMPARE(first.name, u"Ana"_s);
        QCOMPARE(first.detail, u"Oil · Confirmed"_s);
        QCOMPARE(agenda.groups[1].rows[0].booking.id, u"lowerCancelled"_s);
        const AgendaRow& anonymous = agenda.groups[2].rows[0];
        QCOMPARE(anonymous.name, u"Customer"_s);
        // A missing service reads "Appointment", while a missing status leaves nothing after the
        // separator, which is still written.
        QCOMPARE(anonymous.detail, u"Appointment · "_s);
    }

    // The same instant written with two offsets: the texts decide, within the day and for "Next".
    void textOrderOverInstants()
    {
        CalendarCase page;
        // The first booking is 15:00 in UTC and the second 14:30, but "10:00" sorts before "14:30"
        // as text. The first therefore leads the day and is also the one named as next.
        page.bookings = {booking(u"later"_s, u"2026-12-18T10:00:00-05:00"_s, {}, {}, u"Late"_s),
                         booking(u"earlier"_s, u"2026-12-18T14:30:00Z"_s, {}, {}, u"Early"_s, u"Tires"_s)};
        const CalendarRules rules = page.rules();
        QCOMPARE(ids(rules.events(QDate(2026, 12, 18))), (QStringList{u"later"_s, u"earlier"_s}));
        QCOMPARE(rules.summary()[3].note, u"Late · "_s);
        QCOMPARE(rules.summary()[3].value, u"Fri 10:00 AM"_s);
    }

    void tiles_data()
    {
        QTest::addColumn<QList<CRMBooking>>("bookings");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("notes");
        // Both lists run in tile order: today, this week, requests and next.
        QTest::newRow("nothing") << QList<CRMBooking>{} << QStringList{u"0"_s, u"0"_s, u"0"_s, u"—"_s}
                                 << QStringList{u"No bookings"_s, u"booked"_s, u"requested"_s, u"Nothing upcoming"_s};
        // Now is 12:00 on Wednesday 16 December in Toronto.
        QTest::newRow("requests exact and still to come")
            << QList<CRMBooking>{booking(u"past"_s, u"2026-12-16T14:00:00Z"_s, {}, u"Requested"_s),
                                 booking(u"lower"_s, u"2026-12-16T18:00:00Z"_s, {}, u"requested"_s),
                                 booking(u"later"_s, u"2026-12-19T18:00:00Z"_s, {}, u"Requested"_s, u"Bo"_s,
                                         u"Brakes"_s),
                                 booking(u"nextWeek"_s, u"2026-12-20T18:00:00Z"_s, {}, u"Requested"_s),
                                 booking(u"cancelled"_s, u"2026-12-16T19:00:00Z"_s, {}, u"Cancelled"_s),
                                 booking(u"canceled"_s, u"2026-12-16T19:30:00Z"_s, {}, u"canceled"_s),
                                 booking(u"unreadable"_s, u"2026-12-16 19:00"_s, {}, u"Requested"_s)}
            << QStringList{u"3"_s, u"4"_s, u"2"_s, u"Wed 1:00 PM"_s}
            << QStringList{u"bookings"_s, u"booked"_s, u"requested"_s, u"Customer · "_s};
        QTest::newRow("one today") << QList<CRMBooking>{booking(u"a"_s, u"2026-12-16T20:00:00Z"_s, {}, {}, u"Al"_s,
                                                                u"Oil"_s)}
                                   << QStringList{u"1"_s, u"1"_s, u"0"_s, u"Wed 3:00 PM"_s}
                                   << QStringList{u"booking"_s, u"booked"_s, u"requested"_s, u"Al · Oil"_s};
    }
    void tiles()
    {
        QFETCH(QList<CRMBooking>, bookings);
        QFETCH(QStringList, values);
        QFETCH(QStringList, notes);
        CalendarCase page;
        page.bookings = bookings;
        // The shown week or month plays no part.
        page.anchoredAt(u"2027-03-01T17:00:00Z"_s, u"Month"_s);
        QStringList gotValues;
        QStringList gotNotes;
        for (const CalendarTile& tile : page.rules().summary()) {
            gotValues.append(tile.value);
            gotNotes.append(tile.note);
        }
        QCOMPARE(gotValues, values);
        QCOMPARE(gotNotes, notes);
    }

    void monthCellChips_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("more");
        // A cell shows at most three chips and counts the rest, so ten bookings give 10 - 3 = 7
        // more.
        QTest::newRow("three") << 3 << 0;
        QTest::newRow("four") << 4 << 1;
        QTest::newRow("ten") << 10 << 7;
    }
    void monthCellChips()
    {
        QFETCH(int, count);
        QFETCH(int, more);
        CalendarCase page;
        // The index is the second digit of the hour, from T10 to T19, so a count above ten would
        // write an invalid time.
        for (int i = 0; i < count; ++i)
            page.bookings.append(booking(u"b%1"_s.arg(i), u"2026-11-30T1%1:00:00Z"_s.arg(i)));
        page.anchoredAt(u"2026-12-16T17:00:00Z"_s, u"Month"_s);
        const MonthCell cell = page.rules().monthCell(QDate(2026, 11, 30));
        // 30 November lies outside the month of the December anchor, yet its cell still carries
        // its bookings.
        QVERIFY(!cell.inMonth);
        QCOMPARE(cell.chips.size(), 3);
        QCOMPARE(cell.more, more);
        QCOMPARE(cell.chips[0].time, u"5:00 AM"_s);
        QCOMPARE(cell.chips[0].name, QString());
    }

    // Days are written in the page calendar's zone; times of day in the display zone.
    void labelsOfDaysFollowThePageCalendar_data()
    {
        QTest::addColumn<QString>("displayZone");
        QTest::addColumn<QString>("chipTime");
        QTest::newRow("UTC") << "UTC"
                             << "2:30 AM";
        QTest::newRow("Vancouver") << "America/Vancouver"
                                   << "7:30 PM";
    }
    void labelsOfDaysFollowThePageCalendar()
    {
        QFETCH(QString, displayZone);
        QFETCH(QString, chipTime);
        CalendarCase page;
        page.display = DateTexts(QTimeZone(displayZone.toUtf8()), enUS);
        // 22:30 on Saturday 31 October in Toronto, 02:30 on 1 November in UTC, 19:30 on the 31st in Vancouver.
        page.now = u"2026-10-31T12:00:00Z"_s;
        page.bookings = {booking(u"late"_s, u"2026-11-01T02:30:00Z"_s)};
        page.anchoredAt(u"2026-11-01T02:30:00Z"_s, u"Month"_s);
        const CalendarRules month = page.rules();
        // The anchor is already 1 November in UTC but still 31 October in Toronto, and the title
        // follows Toronto in both rows, whatever the display zone.
        QCOMPARE(month.title(), u"October 2026"_s);
        QCOMPARE(month.monthCell(QDate(2026, 10, 31)).chips[0].time, chipTime);
        const Agenda agenda = month.agenda();
        QCOMPARE(agenda.groups[0].heading, u"TODAY"_s);
        // Two days earlier the booking is neither today nor tomorrow, so its heading is a written
        // date and shows which zone chose the day: Saturday 31 October, where UTC would give
        // Sunday.
        page.now = u"2026-10-29T12:00:00Z"_s;
        QCOMPARE(page.rules().agenda().groups[0].heading, u"SAT, OCT 31"_s);
        page.state.mode = u"Week"_s;
        const CalendarRules week = page.rules();
        // The week runs from Sunday to Saturday, so index 6 is Saturday the 31st. Read in UTC, the
        // anchor would fall in the week that starts on 1 November.
        QCOMPARE(week.title(), u"Oct 25 – Oct 31, 2026"_s);
        QCOMPARE(week.weekdayText(week.weekDays()[6]), u"SAT"_s);
    }

    // Titles, headings and drawer dates follow the display locale's own patterns.
    void textsInTheDisplayLocale()
    {
        CalendarCase page;
        page.display = DateTexts(QTimeZone(toronto.toUtf8()), QLocale(QLocale::German, QLocale::Germany));
        page.now = u"2026-10-29T12:00:00Z"_s;
        page.bookings = {booking(u"late"_s, u"2026-10-31T20:30:00Z"_s)};
        page.anchoredAt(u"2026-10-31T20:30:00Z"_s, u"Month"_s);
        QCOMPARE(page.rules().title(), u"Oktober 2026"_s);
        QCOMPARE(page.rules().agenda().groups[0].heading, u"SA., 31. OKT."_s);
        page.state.mode = u"Week"_s;
        // The display locale changes the wording but not where the week begins: calendarLocale is
        // still US English, so the week starts on Sunday the 25th.
        QCOMPARE(page.rules().title(), u"25. Okt. – 31. Okt. 2026"_s);
        // Index 1 is the Starts field. 20:30 UTC is 16:30 in Toronto, which is still on summer
        // time on 31 October.
        QCOMPARE(CalendarRules::drawerFields(page.bookings[0], {}, page.display)[1].value,
                 u"Samstag, 31. Oktober 2026, 16:30"_s);
    }

    void hourLabels()
    {
        CalendarCase page;
        page.anchoredAt(u"2026-12-16T17:00:00Z"_s);
        QCOMPARE(page.rules().hourLabel(9), u"9 AM"_s);
        QCOMPARE(page.rules().hourLabel(13), u"1 PM"_s);
        page.display = DateTexts(QTimeZone(toronto.toUtf8()), enGB);
        QCOMPARE(page.rules().hourLabel(9), u"09"_s);
        page.display = DateTexts(QTimeZone("UTC"), enGB);
        // Rows are hours of the page calendar and labels are written in the display zone: 9:00 in
        // Toronto in December is 14:00 in UTC.
        QCOMPARE(page.rules().hourLabel(9), u"14"_s);
    }

    void zoneAbbreviation()
    {
        CalendarCase page;
        QCOMPARE(page.rules().zoneAbbreviation(), u"EST"_s);
        // The abbreviation comes from the preferences and not from the display zone. The display
        // is still in Toronto here, yet an unknown zone name gives an empty text.
        page.preferences.timezone = u"Nowhere/Atlantis"_s;
        QCOMPARE(page.rules().zoneAbbreviation(), QString());
    }

    void drawerFields_data()
    {
        QTest::addColumn<CRMBooking>("booking");
        QTest::addColumn<QStringList>("fields");
        // The start is written with its full date and the end as a time alone: 14:30 UTC is 9:30
        // AM and 15:15 UTC is 10:15 AM, as Toronto is still on winter time on 2 March.
        CRMBooking full = booking(u"b"_s, u"2026-03-02T14:30:00Z"_s, u"2026-03-02T15:15:00Z"_s, u"Confirmed"_s,
                                  u"Ana"_s, u"Oil change"_s);
        full.customer_id = u"c1"_s;
        QTest::newRow("everything, first of two customers")
            << full
            << QStringList{u"Service=Oil change"_s, u"Starts=Monday, March 2, 2026, 9:30 AM"_s, u"Ends=10:15 AM"_s,
                           u"Phone=(416) 555-0199"_s, u"Email=ana@example.com"_s};
        CRMBooking fraction = booking(u"b"_s, u"2026-03-02T14:30:00.000Z"_s);
        QTest::newRow("fractional start, no end, no customer")
            << fraction << QStringList{u"Service="_s, u"Starts=Monday, March 2, 2026, 9:30 AM"_s, u"Ends="_s};
        // A space in place of the T makes the start unreadable, which leaves the field present but
        // empty.
        CRMBooking blank = booking(u"b"_s, u"2026-03-02 14:30"_s);
        blank.customer_id = u"c2"_s;
        QTest::newRow("unreadable start, customer without phone or e-mail")
            << blank << QStringList{u"Service="_s, u"Starts="_s, u"Ends="_s, u"Phone="_s, u"Email="_s};
        // Phone and Email appear when the customer id is found, even if both are blank, as for c2.
        // For an id that matches nobody the two fields are left out altogether.
        CRMBooking unknown = booking(u"b"_s, {});
        unknown.customer_id = u"nobody"_s;
        QTest::newRow("unknown customer") << unknown << QStringList{u"Service="_s, u"Starts="_s, u"Ends="_s};
    }
    void drawerFields()
    {
        QFETCH(CRMBooking, booking);
        QFETCH(QStringList, fields);
        CRMCustomer ana;
        ana.id = u"c1"_s;
        ana.phone = u"1-416-555-0199"_s;
        ana.email = u"ana@example.com"_s;
        // The twin shares the id c1 but has another phone, so the result shows which of them was
        // taken: the first in the list. Its "1-416-555-0199" is shown as "(416) 555-0199", without
        // the leading 1.
        CRMCustomer twin = ana;
        twin.phone = u"9999"_s;
        CRMCustomer bare;
        bare.id = u"c2"_s;
        QStringList got;
        for (const DrawerField& field :
             CalendarRules::drawerFields(booking, {ana, twin, bare}, DateTexts(QTimeZone(toronto.toUtf8()), enUS)))
            got.append(field.label + u'=' + field.value);
        QCOMPARE(got, fields);
    }

    void bookingLinks()
    {
        // Two bookings share the id b and differ in status, so the comparison below can tell that
        // the first one is returned.
        const CRMSnapshot::Bookings bookings{booking(u"a"_s, {}), booking(u"b"_s, {}),
                                             booking(u"b"_s, {}, {}, u"later"_s)};
        QVERIFY(!BookingLink::of(std::nullopt, bookings).consumed);
        QVERIFY(!BookingLink::of(u"call:b"_s, bookings).consumed);
        const BookingLink found = BookingLink::of(u"booking:b"_s, bookings);
        QVERIFY(found.consumed);
        QCOMPARE(found.booking, bookings[1]);
        // The prefix alone decides whether a link is consumed. "booking:" with no id after it is
        // consumed but finds no booking, while "call:b" is left alone although a booking b exists.
        const BookingLink missing = BookingLink::of(u"booking:"_s, bookings);
        QVERIFY(missing.consumed);
        QVERIFY(!missing.booking);
    }
};

QUORVANE_TEST_MAIN(TestCalendarRules)
#include "tst_calendarrules.moc"
