/*
 * Checks SmoothCalendar, and the BookingCalendar steps made with its settings, against fixed
 * instants, so no result depends on the day of the run. Qt Test calls a function ending in _data
 * first and then runs its partner once for each row, where QFETCH reads the values by column name.
 * Instants are given mostly in UTC and results in Toronto time, so the rows near midnight fail if
 * the UTC date is used. The tests go from the days shown and the moves between periods to a card's
 * height, the bookings of a day and the confirmed state.
 */
#include "account/ShopRecords.h"
#include "core/Rfc3339.h"
#include "support/ServerTime.h"
#include "support/TestMain.h"
#include "testwindow/SmoothCalendar.h"

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::StringLiterals;

namespace {

// Gives the wall-clock reading in the shop's zone, so date() and time() can be compared directly:
// 17:00Z in December reads 12:00.
QDateTime inToronto(Instant instant) { return instant.toDateTime().toTimeZone(shopTimeZone()); }

// The other fields keep their defaults. The start is optional so that a booking with no start can
// be built as well as one whose text cannot be read.
CRMBooking startingAt(const QString& id, const std::optional<QString>& starts)
{
    CRMBooking booking;
    booking.id = id;
    booking.starts_at = starts;
    return booking;
}

} // namespace

// The shop calendar of the test window's Calendar page, decided in Toronto with weeks from Monday
// while the tests run in UTC.
class TestSmoothCalendar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void days_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("Wednesday 16 December 2026") << "2026-12-16T17:00:00Z"
                                                    << "Week" << QDate(2026, 12, 14) << 7;
        // 22:30 on Sunday in Toronto is already Monday in UTC.
        QTest::newRow("Sunday evening in Toronto") << "2026-12-21T03:30:00Z"
                                                   << "Week" << QDate(2026, 12, 14) << 7;
        // The week runs from Monday 28 December to Sunday 3 January, so the days must go on into
        // the new year.
        QTest::newRow("the year end") << "2026-12-30T17:00:00Z"
                                      << "Week" << QDate(2026, 12, 28) << 7;
        // The clocks change at 02:00 on Sunday 1 November, the last day of this week, whose
        // midnight still lies before the change.
        QTest::newRow("clocks go back on Sunday") << "2026-10-28T16:00:00Z"
                                                  << "Week" << QDate(2026, 10, 26) << 7;
        QTest::newRow("clocks go forward on Sunday") << "2027-03-10T16:00:00Z"
                                                     << "Week" << QDate(2027, 3, 8) << 7;
        QTest::newRow("December 2026") << "2026-12-16T17:00:00Z"
                                       << "Month" << QDate(2026, 12, 1) << 31;
        // Month mode gives the days of the month alone: a month that starts on a Thursday gets no
        // leading days from March.
        QTest::newRow("April 2027, the 1st a Thursday") << "2027-04-15T16:00:00Z"
                                                        << "Month" << QDate(2027, 4, 1) << 30;
        QTest::newRow("February 2027") << "2027-02-10T17:00:00Z"
                                       << "Month" << QDate(2027, 2, 1) << 28;
        // The anchor is 22:00 on 31 March. The month also holds the clock change of 14 March: days
        // made by adding 24 hours to the first midnight would read 01:00 from the 15th on and fail
        // the midnight check.
        QTest::newRow("31 March in Toronto, April in UTC") << "2027-04-01T02:00:00Z"
                                                           << "Month" << QDate(2027, 3, 1) << 31;
    }
    void days()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, mode);
        QFETCH(QDate, first);
        QFETCH(int, count);
        const QList<Instant> days = SmoothCalendar::days(at(anchor), mode);
        // A failed QCOMPARE returns from the test, so comparing the size first keeps at(i) below
        // within the list.
        QCOMPARE(days.size(), count);
        for (int i = 0; i < count; ++i) {
            const QDateTime local = inToronto(days.at(i));
            QCOMPARE(local.date(), first.addDays(i));
            QCOMPARE(local.time(), QTime(0, 0));
        }
    }

    // Each row steps one period at a time from the anchor, as "Previous" and "Next" do.
    void move_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("times");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QString>("month");
        const QString wednesday = u"2026-12-16T17:00:00Z"_s;
        QTest::newRow("Next") << wednesday << "Week" << 1 << 1 << QDate(2026, 12, 21) << "2026-12";
        QTest::newRow("Next twice: 30 December is still December")
            << wednesday << "Week" << 1 << 2 << QDate(2026, 12, 28) << "2026-12";
        // Three weeks on from 16 December is Wednesday 6 January, so both the week and the key are
        // in the new year.
        QTest::newRow("Next three times") << wednesday << "Week" << 1 << 3 << QDate(2027, 1, 4) << "2027-01";
        QTest::newRow("Previous") << wednesday << "Week" << -1 << 1 << QDate(2026, 12, 7) << "2026-12";
        QTest::newRow("Previous month") << wednesday << "Month" << -1 << 1 << QDate(2026, 11, 1) << "2026-11";
        QTest::newRow("Next month over the year end")
            << wednesday << "Month" << 1 << 1 << QDate(2027, 1, 1) << "2027-01";
        // 31 January plus a month is the last of February, not March.
        QTest::newRow("from 31 January") << "2027-01-31T17:00:00Z"
                                         << "Month" << 1 << 1 << QDate(2027, 2, 1) << "2027-02";
        // 23:00 in Toronto is the next day in UTC; the key follows Toronto.
        QTest::newRow("late on the 31st") << "2027-01-01T04:00:00Z"
                                          << "Month" << -1 << 1 << QDate(2026, 11, 1) << "2026-11";
    }
    void move()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, mode);
        QFETCH(int, step);
        QFETCH(int, times);
        QFETCH(QDate, first);
        QFETCH(QString, month);
        Instant moved = at(anchor);
        // Each pass starts from the result of the one before, so two single steps are tested, not
        // one step of two.
        for (int i = 0; i < times; ++i)
            moved = BookingCalendar::step(SmoothCalendar::calendar(), moved, SmoothCalendar::span(mode), step);
        QCOMPARE(inToronto(SmoothCalendar::days(moved, mode).first()).date(), first);
        // The key is taken from the moved instant, not from the first day shown.
        QCOMPARE(BookingCalendar::monthKey(SmoothCalendar::calendar(), moved), month);
        // A step changes the date and keeps the time of day: noon stays noon, and 23:00 on 31
        // December must still be 23:00 once it is in November.
        QCOMPARE(inToronto(moved).time(), inToronto(at(anchor)).time());
    }

    // The offsets come to 64 for each hour after 07:00, held between 0 and 768. 09:15 is 2.25
    // hours on, so 2.25 × 64 = 144; 18:30 is 11.5 hours on, so 736. An earlier or later start
    // takes the nearer end.
    void cardOffset_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<qreal>("y");
        QTest::newRow("06:30, before the first row") << "2026-12-16T11:30:00Z" << 0.0;
        QTest::newRow("07:00") << "2026-12-16T12:00:00Z" << 0.0;
        QTest::newRow("09:15") << "2026-12-16T14:15:00Z" << 144.0;
        // 13:15Z in July and 14:15Z in December both read 09:15 in Toronto, so the same offset
        // shows that the wall clock decides.
        QTest::newRow("09:15 in summer time") << "2026-07-15T13:15:00Z" << 144.0;
        QTest::newRow("18:30") << "2026-12-16T23:30:00Z" << 736.0;
        QTest::newRow("19:00, the last row") << "2026-12-17T00:00:00Z" << 768.0;
        QTest::newRow("21:00, below the rows") << "2026-12-17T02:00:00Z" << 768.0;
    }
    void cardOffset()
    {
        QFETCH(QString, start);
        QFETCH(qreal, y);
        QCOMPARE(SmoothCalendar::cardOffset(at(start)), y);
    }

    void events_data()
    {
        // QTest wants the type of a value to match its column exactly, so the rows wrap their
        // texts in std::optional.
        QTest::addColumn<std::optional<QString>>("starts");
        QTest::addColumn<bool>("on16December");
        QTest::newRow("with a fraction") << std::optional(u"2026-12-16T14:00:00.000Z"_s) << true;
        QTest::newRow("without a fraction") << std::optional(u"2026-12-16T14:00:00Z"_s) << true;
        QTest::newRow("with an offset") << std::optional(u"2026-12-16T09:00:00-05:00"_s) << true;
        QTest::newRow("23:30 in Toronto, the 17th in UTC") << std::optional(u"2026-12-17T04:30:00Z"_s) << true;
        QTest::newRow("22:00 on the 15th in Toronto") << std::optional(u"2026-12-16T03:00:00Z"_s) << false;
        QTest::newRow("16/12/2026") << std::optional(u"16/12/2026"_s) << false;
        // The text names the 16th but no time, so it gives no instant and the booking is not
        // placed.
        QTest::newRow("a day without a time") << std::optional(u"2026-12-16"_s) << false;
        QTest::newRow("no start") << std::optional<QString>() << false;
    }
    void events()
    {
        QFETCH(std::optional<QString>, starts);
        QFETCH(bool, on16December);
        const QList<CRMBooking> bookings{startingAt(u"b"_s, starts)};
        // The week starts on Monday the 14th, so index 2 is Wednesday the 16th.
        const QDate day = shopDay(SmoothCalendar::days(at(u"2026-12-16T17:00:00Z"_s), u"Week"_s).at(2));
        const BookingDays index = SmoothCalendar::index(bookings);
        QCOMPARE(index.on(day).size(), on16December ? 1 : 0);
        // A booking is on one day only.
        int days = 0;
        // The readable starts above all fall in December, so the sum over its 31 days finds the
        // booking wherever it was put, and would give 2 if it were on both its Toronto and its UTC
        // day.
        for (const Instant shown : SmoothCalendar::days(at(u"2026-12-16T17:00:00Z"_s), u"Month"_s))
            days += int(index.on(shopDay(shown)).size());
        // The start is tested before it is dereferenced, so the row without one expects 0. The
        // booking at 22:00 on the 15th counts here, though it is not on the 16th.
        QCOMPARE(days, starts && parseRfc3339(*starts) ? 1 : 0);
    }

    // Within a day the index keeps the order of the list and does not sort by time: the booking at
    // 15:00 is given first and stays ahead of the one at 09:00, with one for another day left out
    // between them.
    void eventsKeepTheClientsOrder()
    {
        const QList<CRMBooking> bookings{startingAt(u"late"_s, u"2026-12-16T20:00:00Z"_s),
                                         startingAt(u"other day"_s, u"2026-12-15T15:00:00Z"_s),
                                         startingAt(u"early"_s, u"2026-12-16T14:00:00Z"_s)};
        QStringList ids;
        for (const BookingDays::Placed& placed :
             SmoothCalendar::index(bookings).on(shopDay(at(u"2026-12-16T05:00:00Z"_s))))
            ids.append(placed.booking.id);
        QCOMPARE(ids, (QStringList{u"late"_s, u"early"_s}));
    }

    void confirmed_data()
    {
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<bool>("green");
        QTest::newRow("confirmed") << std::optional(u"confirmed"_s) << true;
        QTest::newRow("CONFIRMED") << std::optional(u"CONFIRMED"_s) << true;
        QTest::newRow("Confirmed") << std::optional(u"Confirmed"_s) << true;
        // Case is ignored but spaces are not trimmed, so this text does not match.
        QTest::newRow("with a space") << std::optional(u"confirmed "_s) << false;
        QTest::newRow("Requested") << std::optional(u"Requested"_s) << false;
        QTest::newRow("none") << std::optional<QString>() << false;
    }
    void confirmed()
    {
        QFETCH(std::optional<QString>, status);
        QFETCH(bool, green);
        CRMBooking booking;
        booking.status = status;
        QCOMPARE(SmoothCalendar::confirmed(booking), green);
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included after it, as the next line
// does.
QUORVANE_TEST_MAIN(TestSmoothCalendar)
#include "tst_smoothcalendar.moc"
