/*
 * Checks how LiveHub::unified turns website leads and shop customers into one scored and sorted
 * list. Each test fills a ClientData by hand and passes it with default preferences and the
 * current instant, which the manual clock holds at nowUnix so that ages and due dates come out the
 * same on every run. Scoring uses lists of one entry to isolate each rule, while the later tests
 * check the mapping of fields, the sort order and the texts for the two kinds.
 */
#include "core/tenant/AgentPreferences.h"
#include "core/workspace/Money.h"
#include "hub/ClientData.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "support/TestMain.h"

#include <QTimeZone>

using namespace quorvane;
using namespace Qt::StringLiterals;

// Lets ClientData travel through a test table column. The macro specialises a Qt template, so it
// has to stand outside any namespace.
Q_DECLARE_METATYPE(quorvane::ClientData)

namespace {

// 2026-01-01T00:00:00Z.
constexpr double nowUnix = 1767225600;
constexpr double hour = 3600;
constexpr double day = 86400;

// Positive seconds lie in the past and negative ones in the future: ago(day) gives
// 2025-12-31T00:00:00Z, and ago(-1) is one second after now.
QString ago(double seconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64(nowUnix - seconds), QTimeZone::utc()).toString(Qt::ISODate);
}

// With nothing but an id, a lead scores 60 and shows as New; the rows below change one or more
// fields from that baseline.
CRMCustomer lead(const QString& id)
{
    CRMCustomer made;
    made.id = id;
    return made;
}

ShopCustomer customer(const QString& id)
{
    ShopCustomer made;
    made.id = id;
    made.name = u"Customer "_s + id;
    return made;
}

// Leaves the shop list empty, as shop() leaves the leads empty, so a single customer yields
// exactly one entry.
ClientData leads(QList<CRMCustomer> customers)
{
    ClientData crm;
    crm.customers = std::move(customers);
    return crm;
}

ClientData shop(QList<ShopCustomer> customers)
{
    ClientData crm;
    crm.shopCustomers = std::move(customers);
    return crm;
}

// Tags are compared as ordered lists: the kind comes first, then the source, then any extra tags.
const QStringList websiteTags{u"New lead"_s, u"Website"_s};
const QStringList shopTags{u"Existing customer"_s, u"ALLDATA"_s};

} // namespace

// m_clock lives as long as the test object and no test moves it, so dates made by ago() keep their
// distance from now.
class TestUnified : public QObject {
    Q_OBJECT

    test::ManualClock m_clock{test::ManualClock::TimePoint(std::chrono::seconds(qint64(nowUnix)))};

private Q_SLOTS:
    // Lead rows start from 60 and shop rows from 30. Each row names the rule it pins, and its
    // expected score is that base plus or minus what the filled fields earn.
    void scoring_data()
    {
        QTest::addColumn<ClientData>("crm");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("dueSoon");
        QTest::addColumn<QString>("amount");

        QTest::newRow("bare lead") << leads({lead(u"L"_s)}) << 60 << u"New"_s << websiteTags << QString() << false
                                   << QString();
        // Qualified alone gives 65, as order() shows; an age of one hour adds 20 and a quote above
        // zero adds 10, which makes 95. No currency is set, so the amount is shown in CAD.
        CRMCustomer best = lead(u"L"_s);
        best.stage = u"Qualified"_s;
        best.created_at = ago(hour);
        best.quoted_amount_minor = Loose(u"1"_s);
        QTest::newRow("95 is the top") << leads({best}) << 95 << u"Qualified"_s << websiteTags << QString() << false
                                       << money(1, u"CAD"_s);
        // Copied from the 95-point lead to show that opting out overrides the whole sum, while the
        // stage and the amount stay visible.
        CRMCustomer optedOut = best;
        optedOut.opt_out = true;
        QTest::newRow("opted out is 0") << leads({optedOut}) << 0 << u"Qualified"_s
                                        << websiteTags + QStringList{u"Opted out"_s} << QString() << false
                                        << money(1, u"CAD"_s);
        // Pins the lower bound: deductions must not push a score below 0.
        CRMCustomer lost = lead(u"L"_s);
        lost.stage = u"Lost"_s;
        lost.created_at = ago(45 * day);
        QTest::newRow("Lost at 45 days floors at 0")
            << leads({lost}) << 0 << u"Lost"_s << websiteTags << QString() << false << QString();
        // The unrecognised spelling is shown as it came but scores 45, 15 below a lead with no
        // stage.
        CRMCustomer lower = lead(u"L"_s);
        lower.stage = u"contacted"_s;
        QTest::newRow("stages are case-sensitive")
            << leads({lower}) << 45 << u"contacted"_s << websiteTags << QString() << false << QString();
        // Showing a quote and rewarding it are separate rules: 0 is a readable amount, so it is
        // displayed, but only a larger one earns the 10 points.
        CRMCustomer zero = lead(u"L"_s);
        zero.quoted_amount_minor = Loose(u"0"_s);
        zero.quoted_currency = u"USD"_s;
        QTest::newRow("a quote of 0 shows but earns nothing")
            << leads({zero}) << 60 << u"New"_s << websiteTags << QString() << false << money(0, u"USD"_s);
        CRMCustomer unreadable = lead(u"L"_s);
        unreadable.quoted_amount_minor = Loose(u"soon"_s);
        QTest::newRow("an unreadable quote shows nothing")
            << leads({unreadable}) << 60 << u"New"_s << websiteTags << QString() << false << QString();
        // The due test includes the present instant; one second later, as in the next row, gives
        // neither tag nor due text. The score is 60 in both.
        CRMCustomer followUp = lead(u"L"_s);
        followUp.follow_up_at = ago(0);
        QTest::newRow("a follow-up exactly now is due")
            << leads({followUp}) << 60 << u"New"_s << websiteTags + QStringList{u"Follow-up due"_s}
            << u"Follow-up due"_s << true << QString();
        CRMCustomer later = lead(u"L"_s);
        later.follow_up_at = ago(-1);
        QTest::newRow("a follow-up a second ahead is not")
            << leads({later}) << 60 << u"New"_s << websiteTags << QString() << false << QString();
        // Age is a fraction of days: 47 hours is still under two days.
        const std::array<std::pair<double, int>, 5> ages{
            {{47 * hour, 80}, {49 * hour, 70}, {29 * day, 60}, {30 * day, 50}, {-day, 80}}};
        // Against the base of 60, 47 hours adds 20, 49 hours adds 10, 29 days changes nothing and
        // 30 days takes off 10. A creation date one day ahead counts as brand new, not as an
        // error.
        for (const auto& [age, score] : ages) {
            CRMCustomer aged = lead(u"L"_s);
            aged.created_at = ago(age);
            QTest::addRow("created %g hours ago", age / hour)
                << leads({aged}) << score << u"New"_s << websiteTags << QString() << false << QString();
        }

        // Base 30 plus 30 for being overdue makes 60; the seven visits and the recent last visit
        // add the other 25. The negative day count loses its sign in the due text.
        ShopCustomer overdue = customer(u"S"_s);
        overdue.overdue = true;
        overdue.daysUntilDue = -12;
        overdue.visit_count = 7;
        overdue.last_visit = u"2025-12-01"_s;
        QTest::newRow("overdue regular scores 85")
            << shop({overdue}) << 85 << u"Due"_s << shopTags + QStringList{u"Overdue"_s}
            << u"Oil change overdue 12 days"_s << true << QString();
        ShopCustomer shopOut = overdue;
        shopOut.opt_out = true;
        QTest::newRow("opted-out customer is 0")
            << shop({shopOut}) << 0 << u"Due"_s << shopTags + QStringList{u"Overdue"_s, u"Opted out"_s}
            << u"Oil change overdue 12 days"_s << true << QString();
        // Being due soon adds 20 to the base of 30 but leaves the stage at Customer. Day 0 still
        // counts as due soon, not overdue, and the text keeps "days" even for 1.
        const std::array<std::pair<qint64, QString>, 2> soon{
            {{1, u"Oil change due in 1 days"_s}, {0, u"Oil change due in 0 days"_s}}};
        for (const auto& [days, text] : soon) {
            ShopCustomer due = customer(u"S"_s);
            due.daysUntilDue = days;
            QTest::addRow("due in %lld days", days)
                << shop({due}) << 50 << u"Customer"_s << shopTags + QStringList{u"Due soon"_s} << text << true
                << QString();
        }
        // One day past the soon range: no tag, no due text, and the bare shop score of 30.
        ShopCustomer far = customer(u"S"_s);
        far.daysUntilDue = 31;
        QTest::newRow("due in 31 days is not soon")
            << shop({far}) << 30 << u"Customer"_s << shopTags << QString() << false << QString();
        // The last visit was 396 days before now, so only the two visits count: 30 + 6 = 36.
        ShopCustomer old = customer(u"S"_s);
        old.visit_count = 2;
        old.last_visit = u"2024-12-01"_s;
        QTest::newRow("a visit over a year ago earns nothing")
            << shop({old}) << 36 << u"Customer"_s << shopTags << QString() << false << QString();
    }

    void scoring()
    {
        QFETCH(ClientData, crm);
        const QList<UnifiedLead> list = LiveHub::unified(crm, AgentPreferences(), Instant::now());
        // A failed QCOMPARE leaves the function, so first() is never called on an empty list.
        QCOMPARE(list.size(), 1);
        const UnifiedLead& entry = list.first();
        QTEST(entry.score(), "score");
        QTEST(entry.stage(), "stage");
        QTEST(entry.tags(), "tags");
        QTEST(entry.due(), "due");
        QTEST(entry.dueSoon(), "dueSoon");
        QTEST(entry.amount(), "amount");
    }

    // Checks which source field feeds each entry field, with one customer of each kind. The lead
    // is a day old and scores 80, enough to put it ahead of the shop customer, so the indexes
    // below are stable.
    void fields()
    {
        // The name is left unset on purpose, so that the entry falls back to "Unknown".
        CRMCustomer web = lead(u"L1"_s);
        web.phone = u"4165550199"_s;
        web.service = u"Brakes"_s;
        web.created_at = ago(day);
        ShopCustomer known = customer(u"S1"_s);
        known.email = u"pat@example.test"_s;
        known.last_visit = u"2025-06-02"_s;
        // Three tags go in but the service text shows the first two, with underscores turned into
        // spaces and each word capitalised.
        known.service_tags = QList<QString>{u"oil_change"_s, u"tire_rotation"_s, u"brakes"_s};
        ClientData crm;
        crm.customers = {web};
        crm.shopCustomers = {known};

        const QList<UnifiedLead> list = LiveHub::unified(crm, AgentPreferences(), Instant::now());
        QCOMPARE(list.size(), 2);
        const UnifiedLead& first = list[0];
        QCOMPARE(first.id(), u"lead-L1"_s);
        QCOMPARE(first.kind(), LeadKind::newLead);
        QCOMPARE(first.name(), u"Unknown"_s);
        QCOMPARE(first.phone(), u"(416) 555-0199"_s);
        QCOMPARE(first.source(), u"Website"_s);
        QCOMPARE(first.service(), u"Brakes"_s);
        QCOMPARE(first.date(), instantOf(web.created_at));
        // An entry carries the record it was built from, and just one of lead() and shop() is set.
        // This check must precede the dereference below.
        QVERIFY(first.lead());
        QCOMPARE(*first.lead(), web);
        QVERIFY(!first.shop());

        const UnifiedLead& second = list[1];
        QCOMPARE(second.id(), u"shop-S1"_s);
        QCOMPARE(second.kind(), LeadKind::existing);
        QCOMPARE(second.name(), u"Customer S1"_s);
        QCOMPARE(second.email(), u"pat@example.test"_s);
        QCOMPARE(second.source(), u"ALLDATA"_s);
        QCOMPARE(second.service(), u"Oil Change, Tire Rotation"_s);
        QCOMPARE(second.date(), dayDate(known.last_visit));
        QVERIFY(second.shop());
        QCOMPARE(*second.shop(), known);
        QVERIFY(!second.lead());
    }

    // Equal scores: the later date first, no date last, and build order (website first) among equals.
    void order()
    {
        // Has the highest score but no date, which proves that score is compared before date.
        CRMCustomer top = lead(u"top"_s);
        top.stage = u"Qualified"_s;
        CRMCustomer recent = lead(u"recent"_s);
        // At 20 days age neither adds nor subtracts, so this lead stays level with the undated
        // ones at 60.
        recent.created_at = ago(20 * day);
        CRMCustomer undated = lead(u"undated"_s);
        CRMCustomer undatedToo = lead(u"undated too"_s);
        // 60 + 10 for the quote − 10 for its age: equal in score and date to the shop customer below.
        CRMCustomer sameDay = lead(u"same day"_s);
        sameDay.quoted_amount_minor = Loose(u"1"_s);
        // Toronto is five hours behind UTC in November, so this is midnight there: the same
        // instant as the shop customer's last visit.
        sameDay.created_at = u"2024-11-27T05:00:00Z"_s;
        ShopCustomer visited = customer(u"visited"_s);
        visited.overdue = true;
        visited.last_visit = u"2024-11-27"_s; // the start of that day in Toronto
        ShopCustomer never = customer(u"never"_s);
        never.overdue = true;

        // Both lists are filled out of order, and the shop customers are assigned first, so
        // neither can produce the expected order by chance.
        ClientData crm;
        crm.shopCustomers = {never, visited};
        crm.customers = {undated, sameDay, recent, top, undatedToo};
        QStringList ids;
        for (const UnifiedLead& entry : LiveHub::unified(crm, AgentPreferences(), Instant::now()))
            ids.append(entry.id() + u' ' + QString::number(entry.score()));
        // 65 leads. Among the 60s, the 20-day-old lead is newest, then the two sharing a date with
        // the website lead first, then the undated ones in input order. The undated shop customer
        // comes last although it was first in its own list.
        QCOMPARE(ids, (QStringList{u"lead-top 65"_s, u"lead-recent 60"_s, u"lead-same day 60"_s, u"shop-visited 60"_s,
                                   u"lead-undated 60"_s, u"lead-undated too 60"_s, u"shop-never 60"_s}));
    }

    // The texts must survive a round trip between kind and text. Parsing is exact, so a different
    // case gives an empty optional and not a default kind.
    void kindTexts()
    {
        QCOMPARE(leadKindText(LeadKind::newLead), u"New lead"_s);
        QCOMPARE(leadKindText(LeadKind::existing), u"Existing customer"_s);
        QCOMPARE(leadKindFromText(u"Existing customer"), std::optional(LeadKind::existing));
        QCOMPARE(leadKindFromText(u"New lead"), std::optional(LeadKind::newLead));
        QVERIFY(!leadKindFromText(u"new lead"));
    }
};

QUORVANE_TEST_MAIN(TestUnified)
#include "tst_unified.moc"
