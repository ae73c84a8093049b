#include "HubWorld.h"
#include "account/MockAccount.h"
#include "account/Refresher.h"
#include "core/Digest.h"
#include "hub/ClientData.h"
#include "hub/Derived.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

const QString website = u"/website-login"_s;
const QString account = u"client:http://127.0.0.1/api/v1/client/|owner@mock.quorvane.test"_s;
const QString local = u"local:6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60"_s;

// `count` calls with ids `prefix` followed by a number: enough that deriving them takes a while, so that
// a derivation started now is still running when the next one starts.
ClientData calls(const QString& prefix, int count)
{
    ClientData crm;
    const QString created = Instant::now().advanced(-60).toDateTime().toString(Qt::ISODate);
    for (int n = 0; n < count; ++n) {
        CRMCall call;
        call.id = prefix + QString::number(n);
        call.created_at = created;
        crm.calls.append(call);
    }
    return crm;
}

} // namespace

// What the hub derives on a worker lands only while nothing newer asked for it and the identity it was
// made for is still the active one.
class DerivationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both derivations run at once; the older one, whenever it ends, is dropped whole: none of its ids
    // is known afterwards, so they are news to the next rebuild.
    void aNewerRebuildSupersedesOneStillRunning()
    {
        test::HubWorld world;
        world.hub.activate(account, &world.vault);
        test::await(world.hub.rebuild(calls(u"b"_s, 1)));
        QSignalSpy derived(&world.hub, &LiveHub::derivedChanged);
        QSignalSpy feed(&world.hub, &LiveHub::feedChanged);

        const ClientData older = calls(u"a"_s, 20000);
        const ClientData newer = calls(u"b"_s, 20001);
        auto first = world.hub.rebuild(older);
        auto second = world.hub.rebuild(newer);
        test::await(std::move(first));
        test::await(std::move(second));

        QCOMPARE(derived.size(), 1);
        QCOMPARE(feed.size(), 1);
        QVERIFY(world.hub.derived().crm.calls.isSharedWith(newer.calls));
        QVERIFY(world.hub.feed().first().id.startsWith(u"call-b"_s));
        QCOMPARE(world.hub.toast(), std::optional<QString>(u"20000 new calls"_s));

        test::await(world.hub.rebuild(older));
        QCOMPARE(world.hub.toast(), std::optional<QString>(u"20000 new calls"_s));
        QVERIFY(world.hub.feed().first().id.startsWith(u"call-a"_s));
    }

    // A refresh that brought nothing new leaves what the pages read where it was; equal lists newly
    // decoded make it anew, so that nothing keeps the lists they replaced alive.
    void aRebuildOverTheSameListsKeepsWhatThePagesRead()
    {
        test::HubWorld world;
        world.hub.activate(account, &world.vault);
        ClientData crm = calls(u"c"_s, 3);
        CRMCustomer lead;
        lead.id = u"L1"_s;
        lead.created_at = crm.calls.first().created_at;
        ShopCustomer shop;
        shop.id = u"S1"_s;
        shop.name = u"Pat Lee"_s;
        crm.customers = {lead};
        crm.shopCustomers = {shop};

        test::await(world.hub.rebuild(crm));
        const QList<UnifiedLead> first = world.hub.derived().leads;
        const QList<QString> callers = world.hub.derived().callers;
        QCOMPARE(first.size(), 2);
        test::await(world.hub.rebuild(crm));
        QVERIFY(world.hub.derived().leads.isSharedWith(first));
        QVERIFY(world.hub.derived().callers.isSharedWith(callers));

        ClientData decoded = crm;
        decoded.customers = QList<CRMCustomer>(crm.customers.cbegin(), crm.customers.cend());
        decoded.shopCustomers = QList<ShopCustomer>(crm.shopCustomers.cbegin(), crm.shopCustomers.cend());
        test::await(world.hub.rebuild(decoded));
        const Derived& now = world.hub.derived();
        QCOMPARE(now.leads, first);
        QVERIFY(!now.leads.isSharedWith(first));
        const UnifiedLead* known = now.lead(u"shop-S1"_s);
        QVERIFY(known && known->shop());
        QCOMPARE(known->shop(), &now.crm.shopCustomers.at(0));
        QCOMPARE(now.lead(u"lead-L1"_s)->lead(), &now.crm.customers.at(0));
    }

    // Over the very same lists the unified list is kept only while the clock has changed nothing in it: a
    // follow-up falling due or a lead growing older gives the pages a new list.
    void aRebuildOverTheSameListsFollowsTheClock_data()
    {
        QTest::addColumn<QString>("field"); // the time set on the lead, an hour from the first rebuild
        QTest::addColumn<int>("scoreBefore");
        QTest::addColumn<bool>("dueSoon"); // at the second rebuild, two hours later
        QTest::addColumn<int>("score");
        QTest::newRow("a follow-up falls due") << u"follow_up_at"_s << 60 << true << 60;
        QTest::newRow("a lead turns two days old") << u"created_at"_s << 80 << false << 70;
    }
    void aRebuildOverTheSameListsFollowsTheClock()
    {
        QFETCH(QString, field);
        const Instant first = Instant::now();
        const Instant second = first.advanced(2 * 3600);
        CRMCustomer lead;
        lead.id = u"L1"_s;
        if (field == u"follow_up_at")
            lead.follow_up_at = first.advanced(3600).toDateTime().toString(Qt::ISODate);
        else
            lead.created_at = first.advanced(3600 - 2 * 86400).toDateTime().toString(Qt::ISODate);
        ClientData crm;
        crm.customers = {lead};

        Derived before = Derived::named(crm);
        before.unify(first);
        QCOMPARE(before.leads.first().dueSoon(), false);
        QTEST(before.leads.first().score(), "scoreBefore");
        Derived after = Derived::named(crm, &before);
        after.unify(second, &before);
        QTEST(after.leads.first().dueSoon(), "dueSoon");
        QTEST(after.leads.first().score(), "score");
    }

    // A unified lead is found by its id through the people index: of two records with one id the one
    // ranked first in the unified list is found, and a website lead and a shop customer sharing an id
    // stay apart.
    void aUnifiedLeadIsFoundByItsId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("found"); // the found lead's name; empty for none
        QTest::newRow("the better ranked of two leads") << u"lead-L1"_s << u"Quoted"_s;
        QTest::newRow("a lead alone") << u"lead-L2"_s << u"Lone"_s;
        QTest::newRow("a shop customer with a lead's id") << u"shop-L1"_s << u"Shop Pat"_s;
        QTest::newRow("an id no record has") << u"lead-L9"_s << QString();
        QTest::newRow("a lead's id as a shop customer's") << u"shop-L2"_s << QString();
        QTest::newRow("no prefix") << u"L1"_s << QString();
        QTest::newRow("the prefix alone") << u"lead-"_s << QString();
    }
    void aUnifiedLeadIsFoundByItsId()
    {
        QFETCH(QString, id);
        QFETCH(QString, found);
        ClientData crm;
        CRMCustomer lost;
        lost.id = u"L1"_s;
        lost.name = u"Lost"_s;
        lost.stage = u"Lost"_s;
        CRMCustomer quoted = lost;
        quoted.name = u"Quoted"_s;
        quoted.stage = u"Quoted"_s;
        CRMCustomer lone;
        lone.id = u"L2"_s;
        lone.name = u"Lone"_s;
        ShopCustomer shop;
        shop.id = u"L1"_s;
        shop.name = u"Shop Pat"_s;
        crm.customers = {lost, lone, quoted};
        crm.shopCustomers = {shop};
        Derived derived = Derived::named(crm);
        derived.unify(Instant::now());

        const UnifiedLead* lead = derived.lead(id);
        QCOMPARE(lead ? lead->name() : QString(), found);
        if (lead)
            QCOMPARE(lead->id(), id);
    }

    // Equal shop customers newly decoded score to equal prospects: nothing is announced, yet the
    // prospects shown hold the client's new list, not the one it replaced.
    void anEqualScoringHoldsTheNewList()
    {
        test::HubWorld world;
        world.hub.activate(account, &world.vault);
        ClientData crm;
        ShopCustomer shop;
        shop.id = u"S1"_s;
        shop.name = u"Pat Lee"_s;
        shop.oil_due_date = u"2020-01-06"_s;
        crm.shopCustomers = {shop};
        test::await(world.hub.recomputeProspects(crm));
        QCOMPARE(world.hub.prospects().size(), 1);
        QCOMPARE(world.hub.prospects().first().customer.get(), &crm.shopCustomers.at(0));

        QSignalSpy changed(&world.hub, &LiveHub::prospectsChanged);
        ClientData decoded = crm;
        decoded.shopCustomers = QList<ShopCustomer>(crm.shopCustomers.cbegin(), crm.shopCustomers.cend());
        test::await(world.hub.recomputeProspects(decoded));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(world.hub.prospects().first().customer.get(), &decoded.shopCustomers.at(0));
    }

    // Signing out switches the hub to the local identity while the refresh's derivation still runs:
    // nothing of the account reaches the feed, the pages, the possible customers, the chat or its records.
    void signingOutDuringADerivationAppliesNothingOfTheAccount()
    {
        // Enough records that the derivation is still running when the identity switches.
        test::MockAccount mock({2000, {}, 200});
        test::HubWorld world;
        CRM& crm = mock.signedIn(website);
        QVERIFY(!crm.refresher().snapshot().calls.isEmpty() && !crm.refresher().snapshot().shopCustomers.isEmpty());
        world.hub.activate(account, &world.vault);

        auto running = world.hub.rebuild(crm);
        world.hub.activate(local, &world.vault);
        test::await(std::move(running));
        QTest::qWait(50);

        QVERIFY(world.hub.feed().isEmpty());
        QVERIFY(world.hub.derived().crm.calls.isEmpty() && world.hub.derived().leads.isEmpty());
        QVERIFY(world.hub.prospects().isEmpty());
        QVERIFY(world.hub.chat().isEmpty());
        QVERIFY(!world.hub.lastAutoCheck());
        QVERIFY(!world.hub.announced().lastRun);
        QVERIFY(!world.vault.loadData(u"tevo6-announced-"_s + sha256Hex(account)));
        QVERIFY(!world.vault.loadData(u"tevo5-chat-"_s + sha256Hex(account)));
    }

    // The pass follows the new lists a frame after the pages got them: signing out in between leaves the
    // lists gone again and the pass unrun, with nothing of it in the chat or the records.
    void signingOutBetweenTheListsAndThePassRunsNoPass()
    {
        test::MockAccount mock({200, {}, 200});
        test::HubWorld world;
        CRM& crm = mock.signedIn(website);
        world.hub.activate(account, &world.vault);
        bool shown = false;
        connect(&world.hub, &LiveHub::derivedChanged, &world.hub, [&] {
            if (!shown && !world.hub.derived().leads.isEmpty()) {
                shown = true;
                world.hub.activate(local, &world.vault);
            }
        });

        test::await(world.hub.rebuild(crm));
        QVERIFY(shown);
        QTest::qWait(50);

        QVERIFY(world.hub.derived().leads.isEmpty());
        QVERIFY(world.hub.prospects().isEmpty());
        QVERIFY(world.hub.chat().isEmpty());
        QVERIFY(!world.hub.lastAutoCheck());
        QVERIFY(!world.hub.announced().lastRun);
        QVERIFY(!world.vault.loadData(u"tevo6-announced-"_s + sha256Hex(account)));
    }

    // A contact marked while a refresh is derived scores again from the new contact log: the
    // refresh's own scoring, made from the old one, is not shown over it.
    void aContactMarkedDuringARebuildIsNotUndoneByIt()
    {
        // Enough records that the refresh's whole derivation ends after the scoring alone.
        test::MockAccount mock({2000, {}, 200});
        test::HubWorld world;
        CRM& crm = mock.signedIn(website);
        world.hub.activate(account, &world.vault);
        test::await(world.hub.rebuild(crm));
        const auto ready = std::find_if(world.hub.prospects().begin(), world.hub.prospects().end(),
                                        [](const Prospect& p) { return !p.blocked; });
        QVERIFY(ready != world.hub.prospects().end());
        const Prospect contacted = *ready;

        auto refreshing = world.hub.rebuild(crm);
        world.hub.markContacted(contacted, ClientData::of(crm));
        test::await(std::move(refreshing));

        const auto blocked = [&] {
            const auto found = std::find_if(world.hub.prospects().begin(), world.hub.prospects().end(),
                                            [&](const Prospect& p) { return p.id == contacted.id; });
            return found == world.hub.prospects().end() || found->blocked.has_value();
        };
        QTRY_VERIFY(blocked());
        QTest::qWait(100);
        QVERIFY(blocked());
    }
};

QUORVANE_TEST_MAIN(DerivationTest)
#include "tst_derivation.moc"
