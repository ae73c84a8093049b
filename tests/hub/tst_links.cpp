/*
 * Checks where a link leads and what title it gets, what marking or snoozing a prospect leaves
 * behind, and which feed events count as unseen. A link drives three values at once: the store's
 * page, the hub's pending record and its lead filter. Marking and snoozing write to the contact
 * log, feed, toast and chat together, so those tests look at each of them. The timed tests set a
 * ManualClock first and activate an identity before they act, which lets them compare instants
 * exactly.
 */
#include "HubWorld.h"
#include "core/workspace/Store.h"
#include "hub/ClientData.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

const QString identity = u"client:https://app.quorvane.com/api/v1/client/|owner@shop.test"_s;
const QString customerId = u"5B0E8C1A-2F3D-4E5F-8A9B-0C1D2E3F4A5B"_s;

const QDateTime start = QDateTime::fromSecsSinceEpoch(1797000000, QTimeZone::utc());

Prospect prospect()
{
    Prospect made;
    made.id = customerId;
    ShopCustomer customer;
    customer.id = customerId;
    customer.name = u"Pat Singh"_s;
    // The customer is filled before it is wrapped, because the shared pointer gives only const
    // access to it.
    made.customer = std::make_shared<const ShopCustomer>(std::move(customer));
    made.service = u"Oil change"_s;
    return made;
}

QStringList eventLines(const LiveHub::Feed& feed)
{
    QStringList list;
    for (const FeedEvent& event : feed)
        list.append(event.title + u" · "_s + event.detail);
    return list;
}

} // namespace

class TestLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opening_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("filter");
        const QString before = u"lead:L0"_s;
        // Page links change the page alone: the pending record and the filter keep what opening
        // set beforehand.
        QTest::newRow("a page link keeps a pending record")
            << u"page:Calls"_s << u"Calls"_s << before << u"New leads"_s;
        QTest::newRow("any page name is taken") << u"page:Nowhere"_s << u"Nowhere"_s << before << u"New leads"_s;
        QTest::newRow("call") << u"call:C1"_s << u"Calls"_s << u"call:C1"_s << u"New leads"_s;
        QTest::newRow("booking") << u"booking:B1"_s << u"Calendar"_s << u"booking:B1"_s << u"New leads"_s;
        QTest::newRow("shop") << u"shop:S1"_s << u"Possible Customers"_s << u"shop:S1"_s << u"New leads"_s;
        QTest::newRow("lead resets the filter") << u"lead:L1"_s << u"Leads"_s << u"lead:L1"_s << u"All"_s;
        // A link with no known prefix falls through to the lead case, and its whole text becomes
        // the pending record. The same path resets the filter from New leads to All.
        QTest::newRow("anything else is a lead")
            << u"file:///etc/passwd"_s << u"Leads"_s << u"file:///etc/passwd"_s << u"All"_s;
        QTest::newRow("prefixes are case-sensitive") << u"Call:C1"_s << u"Leads"_s << u"Call:C1"_s << u"All"_s;
    }
    void opening()
    {
        QFETCH(QString, link);
        QFETCH(QString, page);
        QFETCH(QString, pending);
        QFETCH(QString, filter);
        test::HubWorld world;
        Store store(QStringList{});
        // The three starting values differ from what a changed value would be. No row expects
        // Stats, so a page left alone fails, and a filter that moves to All shows up against New
        // leads.
        store.setPage(u"Stats"_s);
        world.hub.setPendingOpen(u"lead:L0"_s);
        world.hub.setLeadFilter(u"New leads"_s);

        world.hub.open(link, store);
        QCOMPARE(store.page(), page);
        QCOMPARE(world.hub.pendingOpen(), std::optional<QString>(pending));
        QCOMPARE(world.hub.leadFilter(), filter);
    }

    void titles_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title");
        QTest::newRow("call") << u"call:C1"_s << u"Open call"_s;
        // Only the prefix decides a record link's title, so a missing id makes no difference.
        QTest::newRow("a bare call prefix") << u"call:"_s << u"Open call"_s;
        QTest::newRow("lead") << u"lead:L1"_s << u"Open lead"_s;
        QTest::newRow("shop") << u"shop:S1"_s << u"Open customer"_s;
        QTest::newRow("booking") << u"booking:B1"_s << u"Open booking"_s;
        QTest::newRow("possible customers") << u"page:Possible Customers"_s << u"Open Possible Customers"_s;
        QTest::newRow("products") << u"page:Products & Services"_s << u"Open Products"_s;
        QTest::newRow("home") << u"page:Tevo"_s << u"See prospects"_s;
        QTest::newRow("calendar") << u"page:Calendar"_s << u"Open Calendar"_s;
        QTest::newRow("stats") << u"page:Stats"_s << u"Open"_s;
        QTest::newRow("lead sources") << u"page:Lead Sources"_s << u"Open"_s;
        // Page links are matched as a whole, unlike call: or lead:, so the extra ?x drops this one
        // to the plain title.
        QTest::newRow("a page link with more after it") << u"page:Calls?x"_s << u"Open"_s;
        QTest::newRow("empty") << QString() << u"Open"_s;
    }
    void titles()
    {
        QFETCH(QString, link);
        QFETCH(QString, title);
        QCOMPARE(LiveHub::linkTitle(link), title);
    }

    void markingTwice()
    {
        test::ManualClock clock(test::ManualClock::at(start));
        test::HubWorld world;
        world.hub.activate(identity, &world.vault);
        const ClientData crm;

        world.hub.markContacted(prospect(), crm);
        // The manual clock stands still until it is advanced, so this is the very instant the
        // first mark was stored with.
        const Instant first = Instant::now();
        clock.advance(std::chrono::seconds(120));
        world.hub.markContacted(prospect(), crm);

        QCOMPARE(world.hub.contacts().value(customerId).dates, (QList<Instant>{first, Instant::now()}));
        const QString feedLine =
            u"Marked Pat Singh as contacted · Saved on this computer only · counts toward the yearly limit"_s;
        // The feed keeps both identical events, whereas the chat below drops the repeat because
        // 120 seconds is inside its ten minutes.
        QCOMPARE(eventLines(world.hub.feed()), (QStringList{feedLine, feedLine}));
        QVERIFY(world.hub.feed().first().id.startsWith(u"local-"_s));
        QCOMPARE(world.hub.feed().first().tint, Tint::Green);
        QCOMPARE(world.hub.feed().first().icon, u"checkmark.circle.fill"_s);
        QCOMPARE(world.hub.toast(), std::optional<QString>(u"Marked Pat Singh as contacted"_s));
        // The second line repeats the first within ten minutes.
        QCOMPARE(world.hub.chat().size(), 1);
        QCOMPARE(world.hub.chat().first().text, u"Marked Pat Singh as contacted (recorded on this computer)"_s);
        QCOMPARE(world.hub.chat().first().kind, std::optional<QString>(u"event"_s));
        QCOMPARE(world.hub.chat().first().link, std::optional<QString>(u"shop:"_s + customerId));

        // Kept for the identity.
        world.hub.activate(u"client:someone else"_s, &world.vault);
        world.hub.activate(identity, &world.vault);
        QCOMPARE(world.hub.contacts().value(customerId).dates.size(), 2);
    }

    void snoozing()
    {
        test::ManualClock clock(test::ManualClock::at(start));
        test::HubWorld world;
        world.hub.activate(identity, &world.vault);
        const ClientData crm;

        world.hub.snooze(prospect(), 90, crm);
        // A later snooze replaces the earlier one even when it is shorter: 90 days gives way to 7,
        // which is 604800 seconds from now.
        world.hub.snooze(prospect(), 7, crm);
        QCOMPARE(world.hub.contacts().value(customerId).snoozedUntil,
                 std::optional<Instant>(Instant::now().advanced(7 * 86400)));
        QVERIFY(world.hub.contacts().value(customerId).dates.isEmpty());
        // The newest event is first in the feed, while the newest line is last in the chat.
        QCOMPARE(eventLines(world.hub.feed()).first(), u"Snoozed Pat Singh · Hidden for 7 days"_s);
        QCOMPARE(world.hub.feed().first().tint, Tint::Purple);
        QCOMPARE(world.hub.toast(), std::optional<QString>(u"Snoozed Pat Singh for 7 days"_s));
        QCOMPARE(world.hub.chat().last().text, u"Snoozed Pat Singh for 7 days"_s);
        QCOMPARE(world.hub.chat().last().link, std::optional<QString>(u"page:Possible Customers"_s));
    }

    void unseen_data()
    {
        QTest::addColumn<double>("age"); // seconds before now; the feed was last seen 100 seconds before now
        QTest::addColumn<bool>("local");
        QTest::addColumn<int>("unseen");
        // The range is open at its start and closed at now: an event dated exactly 100 seconds
        // back has been seen, one at 99.5 has not, and one dated now still counts.
        QTest::newRow("exactly when the feed was last seen") << 100.0 << false << 0;
        QTest::newRow("just after it") << 99.5 << false << 1;
        QTest::newRow("now") << 0.0 << false << 1;
        QTest::newRow("in the future") << -60.0 << false << 0;
        QTest::newRow("made on this computer") << 50.0 << true << 0;
    }
    void unseen()
    {
        QFETCH(double, age);
        QFETCH(bool, local);
        QFETCH(int, unseen);
        test::ManualClock clock(test::ManualClock::at(start));
        test::HubWorld world;
        world.hub.activate(identity, &world.vault);
        const Instant now = Instant::now();
        CRMCustomer old;
        // At 500 seconds back this lead lies before the last look, so it adds an event to the feed
        // without adding to the count.
        old.id = u"L0"_s;
        old.created_at = now.advanced(-500).toDateTime().toUTC().toString(Qt::ISODateWithMs);
        ClientData crm;
        crm.customers = {old};
        if (local) {
            FeedEvent event;
            event.id = u"local-1"_s;
            event.date = now.advanced(-age);
            world.hub.postLocal(event);
        } else {
            CRMCustomer lead = old;
            lead.id = u"L1"_s;
            // Milliseconds matter for the 99.5 row. The clock starts on a whole second, so cutting
            // the fraction would move the date to exactly 100 seconds back and turn the expected 1
            // into 0.
            lead.created_at = now.advanced(-age).toDateTime().toUTC().toString(Qt::ISODateWithMs);
            crm.customers.append(lead);
        }
        test::await(world.hub.rebuild(crm));
        // Both events must be present, otherwise an expected count of 0 could come from an event
        // that was lost rather than one that was passed over.
        QCOMPARE(world.hub.feed().size(), 2);
        QCOMPARE(world.hub.unseenActivity(now.advanced(-100)), unseen);
    }
};

QUORVANE_TEST_MAIN(TestLinks)
#include "tst_links.moc"
