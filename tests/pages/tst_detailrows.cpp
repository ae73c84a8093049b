/*
 * Checks the rows that open under a chat answer, by calling detailRows() with an exact kind name,
 * hand-built client data or prospects, a fixed moment and a calendar. The small builders above the
 * class fill just the fields a test needs, and links() reduces the result to its links, so one
 * comparison covers both which records were picked and their order. The rows then feed
 * detailToggleText() and detailOverflowText(), which take nothing but a row count. Since time and
 * zone are passed in, the results don't depend on the machine's clock or zone.
 */
#include "core/Rfc3339.h"
#include "kit/Tints.h"
#include "pages/inline/DetailRows.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;

namespace {

// Friday 2025-03-07 15:00 in Toronto.
const Instant now = *parseRfc3339(u"2025-03-07T20:00:00Z");

// Toronto is at UTC-5 on the fixed day, so 20:00Z reads as 3:00 PM. The locale is a parameter
// because it decides the first day of the week and the form of day and time texts, separately from
// the zone.
UserCalendar toronto(QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates))
{
    return UserCalendar{QTimeZone("America/Toronto"), locale};
}

// Negative days mean late, so -3 becomes "3d late"; no value leaves the lateness unknown while the
// overdue flag stays set. The index goes into both id and name, which makes a row traceable: index
// 2 gives "Customer 2" and the link "shop:S2".
ShopCustomer overdue(int index, std::optional<qint64> days)
{
    ShopCustomer customer;
    customer.id = u"S%1"_s.arg(index);
    customer.name = u"Customer %1"_s.arg(index);
    customer.overdue = true;
    customer.daysUntilDue = days;
    return customer;
}

// Start and status stay optional so a test can tell a missing value from an unreadable or unusual
// one.
CRMBooking booking(const QString& id, std::optional<QString> start, std::optional<QString> status = {})
{
    CRMBooking result;
    result.id = id;
    result.starts_at = std::move(start);
    result.status = std::move(status);
    return result;
}

// A row without a link adds an empty string instead of being skipped, so the result has one entry
// per row and positions still match.
QStringList links(const QList<DetailRow>& rows)
{
    QStringList result;
    for (const DetailRow& row : rows)
        result << row.link.value_or(QString());
    return result;
}

// The id comes from the score, so a link such as "shop:P70" shows by itself where that score was
// sorted. Two prospects with the same score would share an id. The id sits on the prospect; the
// customer inside has just a name.
Prospect prospect(int score, bool blocked = false)
{
    Prospect result;
    result.id = u"P%1"_s.arg(score);
    ShopCustomer customer;
    customer.name = u"Pat"_s;
    result.customer = std::make_shared<const ShopCustomer>(std::move(customer));
    result.score = score;
    result.service = u"Oil change"_s;
    // Text in blocked is what turns the row's chip from "Ready" to "On hold".
    if (blocked)
        result.blocked = u"Contacted 12 days ago"_s;
    return result;
}

} // namespace

// The rows under a chat answer, without a window, on a fixed day in a fixed zone.
class DetailRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void overdueCustomersShowTenRowsAndCountTheRest_data()
    {
        QTest::addColumn<int>("customers");
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QString>("overflow");
        QTest::newRow("14") << 14 << u"Show details here (14)"_s << u"+4 more on the full page"_s;
        QTest::newRow("10") << 10 << u"Show details here (10)"_s << QString();
        QTest::newRow("11") << 11 << u"Show details here (11)"_s << u"+1 more on the full page"_s;
    }
    void overdueCustomersShowTenRowsAndCountTheRest()
    {
        QFETCH(int, customers);
        QFETCH(QString, toggle);
        QFETCH(QString, overflow);
        ClientData crm;
        // Customer 0 is due today and customer 13 is 13 days late, so the list runs from least to
        // most late. The last one added must come out first, which fails if the rows keep list
        // order.
        for (int index = 0; index < customers; ++index)
            crm.shopCustomers << overdue(index, -index);
        const QList<DetailRow> rows = detailRows(u"due"_s, {crm, {}, now, toronto()});
        // detailRows() returns every due customer here and the limit of ten is applied in the text
        // alone: 14 rows give 14 - 10 = 4 more, while exactly 10 give an empty text.
        QCOMPARE(detailToggleText(false, rows.size()), toggle);
        QCOMPARE(detailToggleText(true, rows.size()), u"Hide details"_s);
        QCOMPARE(detailOverflowText(rows.size()), overflow);
        // Most days late first.
        QCOMPARE(rows.first().title, u"Customer %1"_s.arg(customers - 1));
    }

    // The overdue flag decides, not the number of days: customer 3 is nine days past due but has
    // no flag and is left out, as is customer 4, who opted out. Unknown lateness sorts after a
    // known one, although that customer is first in the list.
    void dueListsOnlyOverdueCustomersWhoMayBeContacted()
    {
        ClientData crm;
        ShopCustomer missing = overdue(1, std::nullopt);
        missing.oil_type = u"Synthetic 5W-30"_s;
        missing.last_visit = u"2024-09-02"_s;
        ShopCustomer late = overdue(2, -3);
        ShopCustomer notFlagged = overdue(3, -9);
        notFlagged.overdue.reset();
        ShopCustomer optedOut = overdue(4, -9);
        optedOut.opt_out = true;
        crm.shopCustomers = {missing, late, notFlagged, optedOut};
        const QList<DetailRow> rows = detailRows(u"due"_s, {crm, {}, now, toronto()});
        QCOMPARE(rows.size(), 2);
        // With no oil type the line falls back to "Oil change", and with no last visit it shows a
        // dash.
        QCOMPARE(rows[0], (DetailRow{u"3d late"_s, u"Customer 2"_s, u"Oil change · last visit —"_s, u"Overdue"_s,
                                     Tint::Orange, u"shop:S2"_s}));
        QCOMPARE(rows[1], (DetailRow{u"Due"_s, u"Customer 1"_s, u"Synthetic 5W-30 · last visit 2024-09-02"_s,
                                     u"Overdue"_s, Tint::Orange, u"shop:S1"_s}));
    }

    // Kinds are compared with case, and an unknown kind gives no rows rather than an error.
    void kindsMatchExactly()
    {
        ClientData crm;
        crm.shopCustomers << overdue(1, -1);
        QCOMPARE(detailRows(u"due"_s, {crm, {}, now, toronto()}).size(), 1);
        QVERIFY(detailRows(u"Due"_s, {crm, {}, now, toronto()}).isEmpty());
        QVERIFY(detailRows(u"customers"_s, {crm, {}, now, toronto()}).isEmpty());
    }

    // Only the spelling "Cancelled" removes a booking; B2 with "cancelled" stays and shows that
    // word as its chip. B3 has a day without a time and B4 has no start, so neither can be placed.
    // B5 has fractions of a second and is still read: 14:00:00.500Z is 9:00 AM in Toronto, ahead
    // of B2 at 1:30 PM.
    void bookingsDropOnlyExactlyCancelledAndUnreadableStarts()
    {
        ClientData crm;
        crm.bookings = {booking(u"B1"_s, u"2025-03-07T19:30:00Z"_s, u"Cancelled"_s),
                        booking(u"B2"_s, u"2025-03-07T18:30:00Z"_s, u"cancelled"_s), booking(u"B3"_s, u"2025-03-07"_s),
                        booking(u"B4"_s, std::nullopt), booking(u"B5"_s, u"2025-03-07T14:00:00.500Z"_s)};
        const QList<DetailRow> rows = detailRows(u"bookings-today"_s, {crm, {}, now, toronto()});
        QCOMPARE(links(rows), (QStringList{u"booking:B5"_s, u"booking:B2"_s}));
        QCOMPARE(rows[0], (DetailRow{u"9:00 AM"_s, u"Customer"_s, u"Appointment"_s, QString(), statusTint(std::nullopt),
                                     u"booking:B5"_s}));
        QCOMPARE(rows[1].chip, u"cancelled"_s);
        QCOMPARE(rows[1].tint, statusTint(u"cancelled"_s));
    }

    void bookingKindsTestTheStartInTheUsersCalendar_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("listed");
        // B1 earlier today, B2 later today, B3 tomorrow, B4 Sunday (next week in the US, this week in
        // France), B5 last Monday; the times are UTC and read in Toronto.
        QTest::newRow("today") << u"bookings-today"_s << QStringList{u"booking:B1"_s, u"booking:B2"_s};
        QTest::newRow("tomorrow") << u"bookings-tomorrow"_s << QStringList{u"booking:B3"_s};
        // The US week runs from Sunday 2 to Saturday 8 March, so it keeps Monday's past booking
        // and leaves out B4. The upcoming kind works the other way: it starts from the current
        // moment, dropping B1 and B5, and reaches past the week's end.
        QTest::newRow("week") << u"bookings-week"_s
                              << QStringList{u"booking:B5"_s, u"booking:B1"_s, u"booking:B2"_s, u"booking:B3"_s};
        QTest::newRow("upcoming") << u"bookings-upcoming"_s
                                  << QStringList{u"booking:B2"_s, u"booking:B3"_s, u"booking:B4"_s};
    }
    void bookingKindsTestTheStartInTheUsersCalendar()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, listed);
        ClientData crm;
        // Listed out of time order on purpose, so the expected lists also check the sorting by
        // start.
        crm.bookings = {booking(u"B4"_s, u"2025-03-09T15:00:00Z"_s), booking(u"B3"_s, u"2025-03-08T15:00:00Z"_s),
                        booking(u"B2"_s, u"2025-03-07T21:00:00Z"_s), booking(u"B1"_s, u"2025-03-07T14:00:00Z"_s),
                        booking(u"B5"_s, u"2025-03-03T15:00:00Z"_s)};
        QCOMPARE(links(detailRows(kind, {crm, {}, now, toronto()})), listed);
    }

    // The zone is Toronto in both halves and just the locale changes. B4 on Sunday 29 December
    // falls before the French week and opens the American one, while B3 on Sunday 5 January does
    // the opposite. The locale also shapes the lead, where 15:00Z becomes "lun. 10:00" or "Sun
    // 10:00 AM".
    void theWeekStartsOnTheLocalesFirstDayAndSpansNewYear()
    {
        ClientData crm;
        crm.bookings = {booking(u"B1"_s, u"2024-12-30T15:00:00Z"_s), booking(u"B2"_s, u"2025-01-03T15:00:00Z"_s),
                        booking(u"B3"_s, u"2025-01-05T15:00:00Z"_s), booking(u"B4"_s, u"2024-12-29T15:00:00Z"_s)};
        // Thursday 2025-01-02: in France the week runs Monday 30 December to Sunday 5 January.
        const Instant newYear = *parseRfc3339(u"2025-01-02T17:00:00Z");
        const QList<DetailRow> french = detailRows(
            u"bookings-week"_s, {crm, {}, newYear, toronto(QLocale(QLocale::French, QLocale::France))});
        QCOMPARE(links(french), (QStringList{u"booking:B1"_s, u"booking:B2"_s, u"booking:B3"_s}));
        QCOMPARE(french[0].lead, u"lun. 10:00"_s);
        // In the US it runs Sunday 29 December to Saturday 4 January.
        const QList<DetailRow> american = detailRows(u"bookings-week"_s, {crm, {}, newYear, toronto()});
        QCOMPARE(links(american), (QStringList{u"booking:B4"_s, u"booking:B1"_s, u"booking:B2"_s}));
        QCOMPARE(american[0].lead, u"Sun 10:00 AM"_s);
    }

    // Calls are cut to ten inside detailRows(), unlike due customers, so 25 calls leave no
    // overflow text. Order is that of the list, not of time: calls without a time still follow by
    // position. A call from today shows its hour, an older one its date, and one without a time an
    // empty lead.
    void callsTakeTheFirstTenInListOrder()
    {
        ClientData crm;
        for (int index = 0; index < 25; ++index) {
            CRMCall call;
            call.id = u"C%1"_s.arg(index);
            call.destination = u"4165550199"_s;
            crm.calls << call;
        }
        crm.calls[0].created_at = u"2025-03-07T18:30:00Z"_s;
        crm.calls[0].transcript_available = true;
        crm.calls[1].created_at = u"2025-03-05T18:30:00Z"_s;
        const QList<DetailRow> rows = detailRows(u"calls"_s, {crm, {}, now, toronto()});
        QCOMPARE(rows.size(), 10);
        QCOMPARE(detailOverflowText(rows.size()), QString());
        QCOMPARE(rows[0].lead, u"1:30 PM"_s);
        QCOMPARE(rows[0].chip, u"Transcript"_s);
        QCOMPARE(rows[0].link, u"call:C0"_s);
        QCOMPARE(rows[1].lead, u"Mar 5"_s);
        QCOMPARE(rows[1].chip, QString());
        QCOMPARE(rows[2].lead, QString());
        QCOMPARE(rows[2].sub, u"—"_s);
        QCOMPARE(rows[9].link, u"call:C9"_s);
    }

    // The scores sit on both sides of each edge: 70 is green, 69 and 45 are yellow, 44 is
    // secondary. A blocked prospect keeps its place by score and is just marked "On hold". Of
    // several reasons, the first alone reaches the line under the name.
    void prospectsSortByScoreWithTintsAtTheirEdges()
    {
        Prospect detailed = prospect(69);
        detailed.vehicle = u"2016 Honda Civic"_s;
        detailed.reasons = {u"Oil change 40 days late"_s, u"Loyal"_s};
        const QList<Prospect> prospects{prospect(44), detailed, prospect(70, true), prospect(45)};
        const QList<DetailRow> rows = detailRows(u"prospects"_s, {ClientData(), prospects, now, toronto()});
        QCOMPARE(links(rows), (QStringList{u"shop:P70"_s, u"shop:P69"_s, u"shop:P45"_s, u"shop:P44"_s}));
        QCOMPARE(rows[0],
                 (DetailRow{u"70/100"_s, u"Pat"_s, u"Oil change"_s, u"On hold"_s, Tint::Green, u"shop:P70"_s}));
        QCOMPARE(rows[1].sub, u"2016 Honda Civic · Oil change · Oil change 40 days late"_s);
        QCOMPARE(rows[1].tint, Tint::Yellow);
        QCOMPARE(rows[1].chip, u"Ready"_s);
        QCOMPARE(rows[2].tint, Tint::Yellow);
        QCOMPARE(rows[3].tint, Tint::Secondary);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QUORVANE_TEST_MAIN(DetailRowsTest)
#include "tst_detailrows.moc"
