/*
 * Checks the plain functions behind the leads page and its drawer: which leads are listed and
 * counted, which state the list shows, and what texts the rows, fields and cards carry. Records
 * come from webRecord or shopRecord, go through LiveHub::unified in the made overloads, and so
 * reach the rules in the shape the hub gives them. Table-driven tests pair a slot ending in _data,
 * which fills the rows, with the slot of the same name, which fetches them by column name. No
 * state is kept between tests, so their order does not matter.
 */
#include "core/tenant/AgentPreferences.h"
#include "core/workspace/Money.h"
#include "hub/ClientData.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "pages/leads/LeadDrawerRules.h"
#include "pages/leads/LeadsRules.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// Records with a name, a phone, an e-mail and the service "Brakes".
CRMCustomer webRecord(const QString& id, const QString& name = QStringLiteral("Dana Li"))
{
    CRMCustomer record;
    record.id = id;
    record.name = name;
    record.phone = QStringLiteral("4165550199");
    record.email = QStringLiteral("dana@example.test");
    record.service = QStringLiteral("Brakes");
    return record;
}

ShopCustomer shopRecord(const QString& id, const QString& name = QStringLiteral("Dana Li"))
{
    ShopCustomer record;
    record.id = id;
    record.name = name;
    record.phone = QStringLiteral("4165550199");
    record.email = QStringLiteral("dana@example.test");
    // Shop services are a list of lower-case tags, where the website record has one plain string;
    // rowAndRuleTexts expects this tag to read "Brakes".
    record.service_tags = QList<QString>{QStringLiteral("brakes")};
    return record;
}

// The unified lead the hub makes of a record.
UnifiedLead made(const CRMCustomer& record)
{
    ClientData crm;
    crm.customers = {record};
    // One record goes in and its lead is taken from the front; first() must not be called on an
    // empty list. The real clock is passed, so a record meant to be past needs a date well behind
    // it.
    return LiveHub::unified(crm, AgentPreferences(), Instant::now()).first();
}

UnifiedLead made(const ShopCustomer& record)
{
    ClientData crm;
    crm.shopCustomers = {record};
    return LiveHub::unified(crm, AgentPreferences(), Instant::now()).first();
}

// The default id S1 is the one contactStanding puts in its log and in its blocked prospect; S2
// serves there as the lead without either.
UnifiedLead shopLead(const QString& shopId = QStringLiteral("S1")) { return made(shopRecord(shopId)); }

// A website lead, a shop customer, a due shop customer, a due one who opted out, a due website lead.
QList<UnifiedLead> mixed()
{
    ShopCustomer due = shopRecord(QStringLiteral("3"), QStringLiteral("Sam Roy"));
    due.overdue = true;
    ShopCustomer optedOut = shopRecord(QStringLiteral("4"), QStringLiteral("Ann Fox"));
    optedOut.overdue = true;
    // Overdue and opted out together, to show that opting out keeps a customer off the "Due now"
    // list in spite of the overdue flag.
    optedOut.opt_out = true;
    CRMCustomer followUp = webRecord(QStringLiteral("5"), QStringLiteral("Kim Park"));
    // A date this far back keeps the follow-up due whenever the test runs.
    followUp.follow_up_at = QStringLiteral("2001-01-01T00:00:00Z");
    // The other records share one e-mail address, so a search for this domain finds lead-5 alone
    // and a search for "dana" leaves it out.
    followUp.email = QStringLiteral("kim@garage-mail.test");
    return {made(webRecord(QStringLiteral("1"))), made(shopRecord(QStringLiteral("2"), QStringLiteral("Bo Ng"))),
            made(due), made(optedOut), made(followUp)};
}

// Keeps the order of the leads, so comparing the result checks the order of the rows as well as
// which ones are there.
QStringList ids(const QList<UnifiedLead>& leads)
{
    QStringList out;
    for (const UnifiedLead& value : leads)
        out.append(value.id());
    return out;
}

// Counts a day as 86,400 seconds, so 100 days are 8,640,000 seconds back, whatever the local clock
// changes did in between.
Instant daysAgo(Instant now, double days)
{
    return Instant::fromReferenceSeconds(now.referenceSeconds() - days * 24 * 60 * 60);
}

} // namespace

// Test columns store their values by meta-type, which addColumn and QFETCH look up. The macro has
// to stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(quorvane::CRMPhase)
Q_DECLARE_METATYPE(quorvane::leads::ListState)
Q_DECLARE_METATYPE(quorvane::Tint)

class LeadsRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterThenSearch_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("rows");
        // Ids carry a prefix for their kind, "lead-" for website records and "shop-" for shop
        // customers, and stand in the order of mixed().
        const QStringList everyone{u"lead-1"_s, u"shop-2"_s, u"shop-3"_s, u"shop-4"_s, u"lead-5"_s};
        QTest::newRow("all") << u"All"_s << u""_s << everyone;
        QTest::newRow("new leads") << u"New leads"_s << u""_s << QStringList{u"lead-1"_s, u"lead-5"_s};
        QTest::newRow("existing") << u"Existing customers"_s << u""_s
                                  << QStringList{u"shop-2"_s, u"shop-3"_s, u"shop-4"_s};
        QTest::newRow("due now leaves the opted-out out")
            << u"Due now"_s << u""_s << QStringList{u"shop-3"_s, u"lead-5"_s};
        QTest::newRow("unknown filter passes all") << u""_s << u""_s << everyone;
        // Each name in mixed() holds a space, so this row passes with or without trimming; the "
        // Sam" row below is the one that tells the two apart.
        QTest::newRow("one space matches all") << u"All"_s << u" "_s << everyone;
        QTest::newRow("e-mail fragment") << u"All"_s << u"GARAGE-mail"_s << QStringList{u"lead-5"_s};
        // The text runs from the end of the name into the phone, so the fields are searched as one
        // string joined by a space, with 4165550199 in its displayed form "(416) …".
        QTest::newRow("across fields") << u"All"_s << u"Roy (416"_s << QStringList{u"shop-3"_s};
        // The leading space counts as part of the search. "Sam Roy" has nothing before it to match
        // that space, so no row is left.
        QTest::newRow("untrimmed") << u"All"_s << u" Sam"_s << QStringList{};
        // The shop records also hold "dana" in their e-mail, and lead-5 passes the filter; only
        // lead-1 meets both conditions.
        QTest::newRow("filter and search") << u"New leads"_s << u"dana"_s << QStringList{u"lead-1"_s};
    }
    void filterThenSearch()
    {
        QFETCH(QString, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, rows);
        QCOMPARE(ids(leads::rows(mixed(), filter, search)), rows);
    }

    void countsIgnoreSearchAndCap()
    {
        const QList<UnifiedLead> all = mixed();
        QCOMPARE(leads::count(all, QStringLiteral("All")), 5);
        QCOMPARE(leads::count(all, QStringLiteral("Due now")), 2);
        // An unknown filter name counts everything, in step with leads::rows, which lets all rows
        // through for one.
        QCOMPARE(leads::count(all, QStringLiteral("nonsense")), 5);

        QList<UnifiedLead> many;
        // 450 leads go well past the cap of 300 rows. The count stays 450, while the shown rows
        // stop at index 299, the 300th lead, so the cap keeps the front of the list.
        for (int i = 0; i < 450; ++i)
            many.append(made(webRecord(QString::number(i))));
        QCOMPARE(leads::count(many, QStringLiteral("All")), 450);
        const QList<UnifiedLead> shown = leads::rows(many, QStringLiteral("All"), QString());
        QCOMPARE(shown.size(), 300);
        QCOMPARE(shown.last().id(), QStringLiteral("lead-299"));
    }

    // The rows fix which question comes first. Any phase but signedIn asks to sign in, whatever
    // the other flags say; after that, rows that exist are shown, and an empty list is either
    // still loading or without matches.
    void listStates_data()
    {
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<bool>("allEmpty");
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<bool>("rowsEmpty");
        QTest::addColumn<leads::ListState>("state");
        QTest::newRow("signed out") << CRMPhase::signedOut << false << true << false << leads::ListState::signIn;
        QTest::newRow("working") << CRMPhase::working << true << false << true << leads::ListState::signIn;
        QTest::newRow("not deployed") << CRMPhase::notDeployed << true << true << true << leads::ListState::signIn;
        // Loading needs both an empty full list and no finished refresh. Once refreshed, the same
        // empty list means there is nothing to match.
        QTest::newRow("still loading") << CRMPhase::signedIn << true << false << true << leads::ListState::loading;
        QTest::newRow("loaded, nothing") << CRMPhase::signedIn << true << true << true << leads::ListState::noMatches;
        QTest::newRow("cached rows before a refresh")
            << CRMPhase::signedIn << false << false << false << leads::ListState::rows;
        // Leads exist but the filter or search hides them all, so it is noMatches and not loading.
        QTest::newRow("filtered away") << CRMPhase::signedIn << false << true << true << leads::ListState::noMatches;
    }
    void listStates()
    {
        QFETCH(CRMPhase, phase);
        QFETCH(bool, allEmpty);
        QFETCH(bool, refreshed);
        QFETCH(bool, rowsEmpty);
        QFETCH(leads::ListState, state);
        QCOMPARE(leads::listState(phase, allEmpty, refreshed, rowsEmpty), state);
    }

    void wantedRow_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<std::optional<QString>>("row");
        QTest::newRow("lead") << u"lead:42"_s << std::optional<QString>(QStringLiteral("lead-42"));
        // Only the first separator is turned into a hyphen; the hyphen inside the id AB-1 stays as
        // it is.
        QTest::newRow("shop") << u"shop:AB-1"_s << std::optional<QString>(QStringLiteral("shop-AB-1"));
        // An empty id still gives a row name, "lead-", instead of no value; only a link of another
        // kind, such as call or page, gives none.
        QTest::newRow("empty id") << u"lead:"_s << std::optional<QString>(QStringLiteral("lead-"));
        QTest::newRow("call") << u"call:7"_s << std::optional<QString>();
        QTest::newRow("page") << u"page:Leads"_s << std::optional<QString>();
    }
    void wantedRow()
    {
        QFETCH(QString, link);
        QFETCH(std::optional<QString>, row);
        QCOMPARE(leads::wantedRow(link), row);
    }

    // The rows sit on both sides of each threshold: 70 is the lowest green score and 45 the lowest
    // yellow one, so both limits belong to the higher band.
    void scoreTints_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<Tint>("tint");
        QTest::newRow("70") << 70 << Tint::Green;
        QTest::newRow("69") << 69 << Tint::Yellow;
        QTest::newRow("45") << 45 << Tint::Yellow;
        QTest::newRow("44") << 44 << Tint::Secondary;
        QTest::newRow("0") << 0 << Tint::Secondary;
    }
    void scoreTints()
    {
        QFETCH(int, score);
        QFETCH(Tint, tint);
        QCOMPARE(leads::scoreTint(score), tint);
    }

    void rowAndRuleTexts()
    {
        ShopCustomer due = shopRecord(QStringLiteral("1"));
        // Without a phone the line holds just the service and the oil change text, with no stray
        // separator in front.
        due.phone.reset();
        due.daysUntilDue = 3;
        QCOMPARE(leads::secondLine(made(due)), QStringLiteral("Brakes · Oil change due in 3 days"));
        AgentPreferences prefs;
        prefs.annualContactLimit = 4;
        prefs.minimumContactDays = 60;
        // "Manual" comes from the default of automaticContact, which is not set until the next
        // step; the two numbers are the ones set above.
        QCOMPARE(leads::contactRuleLine(prefs), QStringLiteral("Contact rule: max 4/year · 60+ days apart · Manual"));
        prefs.automaticContact = true;
        QVERIFY(leads::contactRuleLine(prefs).endsWith(u"· Automatic"));
    }

    // The drawer's fields by kind: labels change, empty values vanish, a visit shows no time.
    void drawerFields()
    {
        CRMCustomer web = webRecord(QStringLiteral("1"));
        web.created_at = QStringLiteral("2025-03-05T14:30:00Z");
        const QList<leads::Field> webFields = leads::leadFields(made(web));
        QCOMPARE(webFields.at(2).label, QStringLiteral("Requested"));
        // 14:30 UTC is expected as 2:30 PM, so the comparison relies on times being displayed at
        // UTC.
        QCOMPARE(webFields.at(5), (leads::Field{QStringLiteral("Received"), QStringLiteral("Mar 5, 2025, 2:30 PM")}));

        ShopCustomer shop = shopRecord(QStringLiteral("S1"));
        shop.phone.reset();
        shop.email.reset();
        shop.last_visit = QStringLiteral("2025-03-05");
        const QList<leads::Field> shopFields = leads::leadFields(made(shop));
        // The first field keeps its place with an empty value when the phone is gone, which is why
        // the indexes 2 and 5 below still point at the same fields.
        QCOMPARE(shopFields.at(0).value, QString());
        QCOMPARE(shopFields.at(2).label, QStringLiteral("Services"));
        QCOMPARE(shopFields.at(5), (leads::Field{QStringLiteral("Last visit"), QStringLiteral("Mar 5, 2025")}));
    }

    void shopCustomerFields()
    {
        ShopCustomer shop;
        shop.visit_count = 7;
        shop.oil_type = QStringLiteral("full synthetic");
        shop.oil_due_date = QStringLiteral("2025-03-05");
        // The three vehicles differ in their plate: one has none set, one has an empty string set,
        // and the last has neither description nor plate.
        ShopVehicle noPlate;
        noPlate.description = QStringLiteral("2016 Civic");
        ShopVehicle emptyPlate;
        emptyPlate.description = QStringLiteral("2019 RAV4");
        emptyPlate.plate = QString();
        // The lambda runs at once and returns a copy of shop, but it captures by reference, so the
        // vehicles are also set on the outer record.
        const QList<leads::Field> fields = leads::shopFields([&] {
            shop.vehicles = QList<ShopVehicle>{noPlate, emptyPlate, ShopVehicle()};
            return shop;
        }());
        // A plate that is set but empty still brings its separator, giving "2019 RAV4 · ", while
        // an unset plate adds nothing. A blank vehicle keeps its own row with an empty value.
        const QList<leads::Field> expected{{u"Visits"_s, u"7"_s},
                                           {u"Oil type"_s, u"Full Synthetic"_s},
                                           {u"Oil change due"_s, u"Mar 5, 2025"_s},
                                           {u"Vehicle"_s, u"2016 Civic"_s},
                                           {u"Vehicle"_s, u"2019 RAV4 · "_s},
                                           {u"Vehicle"_s, u""_s}};
        QCOMPARE(fields, expected);
        // Index 2 is the oil change date, which reads as empty text when the record has none.
        QCOMPARE(leads::shopFields(ShopCustomer()).at(2).value, QString());
    }

    void contactStanding()
    {
        // One instant serves both for building the log and for reading it, so the ages are exactly
        // 100 and 400 days.
        const Instant now = Instant::now();
        ContactLog log;
        log.insert(QStringLiteral("S1"), ContactRecord{{daysAgo(now, 100), daysAgo(now, 400)}, std::nullopt});
        // Only the contact 100 days old counts. The window trails back from now: counting by
        // calendar year would lose that contact whenever the test ran early in the year.
        QCOMPARE(leads::usedContacts(shopLead(), log, now), 1);
        QCOMPARE(leads::usedContacts(shopLead(QStringLiteral("S2")), log, now), 0);
        // The website lead has the same bare id as the logged shop customer, yet gets 0, so the
        // log speaks for shop customers only.
        QCOMPARE(leads::usedContacts(made(webRecord(QStringLiteral("S1"))), log, now), 0);

        Prospect blocked;
        blocked.id = QStringLiteral("S1");
        blocked.blocked = QStringLiteral("Contacted 12 days ago");
        Prospect free;
        free.id = QStringLiteral("S2");
        // The blocked prospect stands second in the list, so the match must be made by id and not
        // by position. A prospect without a blocked text counts as eligible.
        QCOMPARE(leads::standing(shopLead(), {free, blocked}), QStringLiteral("Contacted 12 days ago"));
        QCOMPARE(leads::standing(shopLead(QStringLiteral("S2")), {free, blocked}),
                 QStringLiteral("Eligible to contact"));
        // The 3 contacts and 90 days are the defaults of AgentPreferences; the 1 is the used count
        // passed in.
        QCOMPARE(leads::standingLine(QStringLiteral("Eligible to contact"), 1, AgentPreferences()),
                 QStringLiteral("Eligible to contact · 1 of 3 contacts used this year · minimum 90 days apart."));
    }

    void visitCards()
    {
        ShopDetail detail;
        for (int i = 0; i < 15; ++i) {
            ShopDetail::Visit visit;
            visit.invoice_no = QString::number(1000 + i);
            visit.invoice_date = QStringLiteral("2025-03-05");
            // The total arrives as text in minor units: "12345" must come out the same as
            // money(12345) in CAD.
            visit.total_minor = Loose(QStringLiteral("12345"));
            detail.visits.append(visit);
        }
        // Six lines go in and the card shows the first four, joined by dots.
        for (int i = 1; i <= 6; ++i)
            detail.visits[0].lines.append({QStringLiteral("Part %1").arg(i), std::nullopt});
        // A date that cannot be read is shown as it was written, and a missing total gives empty
        // text rather than a zero amount.
        detail.visits[1].invoice_date = QStringLiteral("last spring");
        detail.visits[1].total_minor.reset();
        const QList<leads::VisitCard> cards = leads::visitCards(detail);
        // 15 visits are cut to 12 cards, taken from the front, so #1000 is the first.
        QCOMPARE(cards.size(), 12);
        QCOMPARE(cards.at(0), (leads::VisitCard{u"#1000"_s, u"Mar 5, 2025"_s, money(12345, QStringLiteral("CAD")),
                                                u"Part 1 · Part 2 · Part 3 · Part 4"_s}));
        QCOMPARE(cards.at(1).date, QStringLiteral("last spring"));
        QCOMPARE(cards.at(1).total, QString());
    }

    // The list order decides, not the dates: second is a copy of first with a far newer time, yet
    // the answer is built from first because it comes earlier.
    void lastCallIsTheFirstMatch()
    {
        const UnifiedLead web = made(webRecord(QStringLiteral("L1")));
        CRMCall other;
        other.customer_id = QStringLiteral("L2");
        CRMCall first;
        first.customer_id = QStringLiteral("L1");
        first.created_at = QStringLiteral("2001-01-01T00:00:00Z");
        CRMCall second = first;
        second.created_at = Instant::now().toDateTime().toString(Qt::ISODate);
        // The age of the call grows with the clock, so the expected text is worked out with the
        // same helpers instead of being written down.
        QCOMPARE(leads::lastCall(web, {other, first, second}),
                 std::optional<QString>(QStringLiteral("Last call ") + relative(instantOf(first.created_at))));
        first.created_at = QStringLiteral("soon");
        // A call with an unreadable time still counts as a call and shows a dash; no value is
        // returned only when no call belongs to the lead.
        QCOMPARE(leads::lastCall(web, {first}), std::optional<QString>(QStringLiteral("Last call —")));
        QCOMPARE(leads::lastCall(web, {other}), std::nullopt);
        QCOMPARE(leads::lastCall(shopLead(), {first}), std::nullopt);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the .moc include has to follow it; without that
// the meta-object code, and with it the test slots, would be missing.
QUORVANE_TEST_MAIN(LeadsRulesTest)
#include "tst_leadsrules.moc"
