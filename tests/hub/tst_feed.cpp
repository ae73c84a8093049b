/*
 * Checks what LiveHub makes of a ClientData: the events in its feed, the toast, the sound played
 * and the marks for what is new. Small builders make server records dated relative to a fixed
 * `now`, the tests pass them to `rebuild` on a new FeedWorld, and the hub's state is compared once
 * the rebuild has been awaited. Awaiting matters, since a rebuild started while another still runs
 * supersedes it. The order of rebuilds matters too: a hub first learns which ids exist and only
 * afterwards reports ids it has not met. Expected dates are counted from `now`, so they hold only
 * while the manual clock stands there.
 */
#include "HubWorld.h"
#include "account/ShopRecords.h"
#include "core/workspace/Money.h"
#include "hub/ClientData.h"
#include "support/TestMain.h"

#include <algorithm>
#include <functional>

using namespace quorvane;

namespace quorvane {
// QtTest finds this overload by argument-dependent lookup, so it has to sit in FeedEvent's own
// namespace; elsewhere a failed QCOMPARE could not print the events. The caller owns the returned
// array and frees it with delete[], which QTest::toString's allocation fits.
char* toString(const FeedEvent& e)
{
    // The date is printed as seconds with three decimals, so two events a second apart, as with
    // -30 and -31 in the due rows, read differently in a failure message.
    return QTest::toString(QStringList{e.id, e.icon, QString::number(int(e.tint)), e.title, e.detail,
                                       QString::number(e.date.referenceSeconds(), 'f', 3), e.page,
                                       e.isNew ? QStringLiteral("new") : QStringLiteral("seen")}
                               .join(u" | "));
}
} // namespace quorvane

namespace {

// The identity FeedWorld activates. startsSilentForEachIdentity switches to one that differs only
// after the bar, which is enough to make it another identity.
const QString clientIdentity = QStringLiteral("client:https://app.quorvane.com/api/v1/client/|owner@shop.test");
// A whole number of seconds: `at` writes Qt::ISODate, which drops milliseconds, so a fraction here
// would make times read back from the records differ from those computed with `advanced`.
const Instant now = Instant::fromUnixSeconds(1767225600); // the ManualClock's start
constexpr double hour = 3600;
constexpr double day = 86400;

// A server time `offset` seconds from now.
QString at(double offset) { return now.advanced(offset).toDateTime().toString(Qt::ISODate); }

// Without `createdAt` the call has no time at all, and its event is then expected at
// LiveHub::distantPast.
CRMCall call(const QString& id, std::optional<QString> createdAt = std::nullopt)
{
    CRMCall made;
    made.id = id;
    made.created_at = std::move(createdAt);
    return made;
}

// Name, service and stage stay unset, so a row sets just those its expected title and detail
// depend on. Leads from here share one date, an hour before `now`.
CRMCustomer lead(const QString& id)
{
    CRMCustomer made;
    made.id = id;
    made.created_at = at(-hour);
    return made;
}

// `startsAt` is taken as text and not as an Instant so that rows can also pass a missing or an
// unreadable time.
CRMBooking booking(const QString& id, std::optional<QString> startsAt)
{
    CRMBooking made;
    made.id = id;
    made.starts_at = std::move(startsAt);
    return made;
}

// The update time matters twice: it decides whether the item is recent enough for the feed, and
// its text is part of the event's id.
ShopCatalogItem item(const QString& id, std::optional<QString> updatedAt)
{
    ShopCatalogItem made;
    made.id = id;
    made.name = QStringLiteral("Synthetic oil change");
    made.updated_at = std::move(updatedAt);
    return made;
}

// The random id makes each call a different customer. `optOut` has three states: unset and false
// both leave the customer contactable, and only true takes them out of the due count.
ShopCustomer shopCustomer(bool overdue, std::optional<bool> optOut = std::nullopt)
{
    ShopCustomer made;
    made.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    made.name = QStringLiteral("Ana Lima");
    made.overdue = overdue;
    made.opt_out = optOut;
    return made;
}

// Call c0 is dated `now` and each further one a minute earlier, so a larger count keeps the same
// calls and adds older ones. In the rows going from `start` to `more`, the new c5 is older than
// the known c0 to c4: being new depends on the id, not on the date.
ClientData calls(int count)
{
    ClientData crm;
    for (int i = 0; i < count; ++i)
        crm.calls.append(call(QStringLiteral("c%1").arg(i), at(-i * 60.0)));
    return crm;
}

ClientData callsAndLeads(int callCount, int leadCount)
{
    ClientData crm = calls(callCount);
    for (int i = 0; i < leadCount; ++i)
        crm.customers.append(lead(QStringLiteral("l%1").arg(i)));
    return crm;
}

// `crm` is taken by value, so the change touches a copy and a row can list the unchanged `start`
// before the changed one.
ClientData plus(ClientData crm, const std::function<void(ClientData&)>& change)
{
    change(crm);
    return crm;
}

// `isNew` is false because describesEvents compares the feed after a hub's first rebuild, which
// marks nothing.
FeedEvent feedEvent(QString id, QString icon, Tint tint, QString title, QString detail, Instant date, QString page)
{
    return {std::move(id), std::move(icon), tint, std::move(title), std::move(detail), date, std::move(page), false};
}

// The fresh Uuid keeps local events apart even when their titles are equal.
FeedEvent local(const QString& title, Instant date)
{
    return feedEvent(QStringLiteral("local-") + Uuid::create().text(), QStringLiteral("checkmark.circle.fill"),
                     Tint::Green, title, QString(), date, QStringLiteral("Tevo"));
}

QStringList ids(const LiveHub::Feed& feed)
{
    QStringList result;
    for (const FeedEvent& shown : feed)
        result.append(shown.id);
    return result;
}

QStringList newIds(const LiveHub::Feed& feed)
{
    QStringList result;
    for (const FeedEvent& shown : feed) {
        if (shown.isNew)
            result.append(shown.id);
    }
    // Sorted by text, so the expected lists in the rows have to be in that order and not in the
    // feed's, which goes by date.
    result.sort();
    return result;
}

// A hub active for a signed-in account, at a clock standing at `now`.
struct FeedWorld : test::HubWorld {
    // Members are constructed before this body runs, so the manual clock already exists when the
    // hub is activated.
    FeedWorld() { hub.activate(clientIdentity, &vault); }

    // No test here moves it; a test that did would shift the windows and dates the hub works out
    // away from those expected relative to `now`.
    test::ManualClock clock;
};

} // namespace

class FeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In each row the last rebuild is the one checked, and those before it only set up what the
    // hub already knows. An empty toast stands for no toast and no sound.
    void announcesWhatIsNew_data()
    {
        QTest::addColumn<QList<ClientData>>("rebuilds");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("fresh");

        // `start` holds calls c0 to c4 and leads l0 and l1; `more` adds exactly c5 and l2, hence
        // one new call and one new lead.
        const ClientData start = callsAndLeads(5, 2);
        const ClientData more = callsAndLeads(6, 3);
        QTest::newRow("the first rebuild learns") << QList<ClientData>{start} << QString() << QStringList{};
        QTest::newRow("nothing changed") << QList<ClientData>{start, start} << QString() << QStringList{};
        QTest::newRow("one more call and lead")
            << QList<ClientData>{start, more} << QStringLiteral("1 new call · 1 new lead")
            << QStringList{QStringLiteral("call-c5"), QStringLiteral("lead-l2")};
        QTest::newRow("seen once, not again") << QList<ClientData>{start, more, more} << QString() << QStringList{};
        // c5 and l2 are learned in the first rebuild, missing from the second and back in the
        // third. They stay known, so the hub must not forget ids that a refresh leaves out.
        QTest::newRow("gone and back") << QList<ClientData>{more, start, more} << QString() << QStringList{};
        // An empty rebuild does not end the learning: if it did, the five calls and two leads that
        // follow would all be announced.
        QTest::newRow("after an empty first rebuild")
            << QList<ClientData>{ClientData(), start} << QString() << QStringList{};
        QTest::newRow("two calls, plural") << QList<ClientData>{calls(1), calls(3)} << QStringLiteral("2 new calls")
                                           << QStringList{QStringLiteral("call-c1"), QStringLiteral("call-c2")};
        QTest::newRow("two booking updates")
            << QList<ClientData>{start, plus(start,
                                             [](ClientData& crm) {
                                                 crm.bookings = {booking(QStringLiteral("b1"), at(2 * hour)),
                                                                 booking(QStringLiteral("b2"), at(-2 * day))};
                                             })}
            << QStringLiteral("2 booking updates")
            << QStringList{QStringLiteral("booking-b1"), QStringLiteral("booking-b2")};
        // The event's id joins the item's id and its update time, so a later update of the same
        // item would be a new event. It is marked new but brings neither toast nor sound.
        QTest::newRow("a catalogue update, quietly") << QList<ClientData>{
            start, plus(start, [](ClientData& crm) {
                crm.liveCatalog = {item(QStringLiteral("p1"), at(-day))};
            })} << QString() << QStringList{QStringLiteral("cat-p1") + at(-day)};
        // The customers get new random ids on each call, so only their number links one rebuild to
        // the next: the id goes from due-2 to due-3, and that makes the event new.
        const auto overdue = [](int count) {
            return plus(calls(1), [count](ClientData& crm) {
                // Without a refresh time there is no due event, so the row would have nothing to
                // mark.
                crm.lastRefresh = now;
                for (int i = 0; i < count; ++i)
                    crm.shopCustomers.append(shopCustomer(true));
            });
        };
        QTest::newRow("a changed overdue count, quietly")
            << QList<ClientData>{overdue(2), overdue(3)} << QString() << QStringList{QStringLiteral("due-3")};
    }

    // New calls, leads and booking changes are announced once, with one "Tink"; anything else new is
    // only marked.
    void announcesWhatIsNew()
    {
        QFETCH(QList<ClientData>, rebuilds);
        QFETCH(QString, toast);
        QFETCH(QStringList, fresh);
        FeedWorld world;
        // Each rebuild is awaited before the next starts, or the later one would supersede it and
        // its ids would not be learned. With a single rebuild in the row this loop runs zero
        // times.
        for (const ClientData& crm : rebuilds.first(rebuilds.size() - 1))
            test::await(world.hub.rebuild(crm));
        world.hub.setToast(std::nullopt); // as the toast view does once it has shown one
        // An earlier rebuild may have played a sound, as the second does in "seen once, not
        // again"; cleared here, the list holds just what the last one plays.
        world.sound.played.clear();

        test::await(world.hub.rebuild(rebuilds.last()));
        QCOMPARE(world.hub.toast(), toast.isEmpty() ? std::nullopt : std::optional(toast));
        QCOMPARE(world.sound.played, toast.isEmpty() ? QStringList() : QStringList{QStringLiteral("Tink")});
        QCOMPARE(newIds(world.hub.feed()), fresh);
    }

    // What was seen under one account is news to none: the first rebuild under the next is silent too.
    void startsSilentForEachIdentity()
    {
        FeedWorld world;
        test::await(world.hub.rebuild(calls(1)));
        world.hub.activate(QStringLiteral("client:https://app.quorvane.com/api/v1/client/|other@shop.test"),
                           &world.vault);
        // The switch alone empties the feed, before the new identity has had a rebuild.
        QVERIFY(world.hub.feed().isEmpty());
        // Had the known ids been carried over, c0 would be known and c1 and c2 announced as "2 new
        // calls". Instead all three are learned silently.
        test::await(world.hub.rebuild(calls(3)));
        QCOMPARE(world.hub.toast(), std::nullopt);
        QVERIFY(world.sound.played.isEmpty());
        QCOMPARE(newIds(world.hub.feed()), QStringList());
    }

    // Each row is one ClientData and the whole feed expected from it, newest first. Records left
    // out of the expected list are those the hub should drop.
    void describesEvents_data()
    {
        QTest::addColumn<ClientData>("crm");
        QTest::addColumn<QList<FeedEvent>>("expected");

        CRMCall outgoing = call(QStringLiteral("c1"), at(-60));
        outgoing.source = QStringLiteral("crm");
        outgoing.destination = QStringLiteral("4165550199");
        // 125 seconds make 2 minutes and 5 seconds, shown as 2:05. The value arrives as text
        // inside a Loose.
        outgoing.duration_seconds = Loose(QStringLiteral("125"));
        outgoing.transcript_available = true;
        // Empty but present: the detail still says "recording", so it is the field being set that
        // counts here, not its content.
        outgoing.recording_id = QString();
        const auto calling = [](const CRMCall& made) {
            ClientData crm;
            crm.calls = {made};
            return crm;
        };
        QTest::newRow("an outgoing call with transcript and recording")
            << calling(outgoing)
            << QList<FeedEvent>{feedEvent(QStringLiteral("call-c1"), QStringLiteral("phone.arrow.up.right.fill"),
                                          Tint::Green, QStringLiteral("Outgoing call to (416) 555-0199"),
                                          QStringLiteral("2:05 · transcript ready · recording"), now.advanced(-60),
                                          QStringLiteral("Calls"))};
        const auto answered = [](std::optional<QString> source, std::optional<QString> duration) {
            // A date without a time is not read as a creation time, so these events are expected
            // at LiveHub::distantPast.
            CRMCall made = call(QStringLiteral("c2"), QStringLiteral("2026-01-01"));
            made.source = std::move(source);
            made.transcript_available = false;
            if (duration)
                made.duration_seconds = Loose(*duration);
            return made;
        };
        const auto answeredEvent = [](const QString& detail) {
            return QList<FeedEvent>{feedEvent(QStringLiteral("call-c2"), QStringLiteral("phone.arrow.down.left.fill"),
                                              Tint::Green, QStringLiteral("Tevo answered a caller"), detail,
                                              LiveHub::distantPast, QStringLiteral("Calls"))};
        };
        QTest::newRow("no source, no length, no readable time")
            << calling(answered(std::nullopt, std::nullopt)) << answeredEvent(QStringLiteral("—"));
        // "crm_inbound" begins like the outgoing source "crm" yet gives an answered call, so the
        // source must be compared whole and not by its beginning.
        QTest::newRow("an unknown source, a length that is no number")
            << calling(answered(QStringLiteral("crm_inbound"), QStringLiteral("abc")))
            << answeredEvent(QStringLiteral("—"));
        QTest::newRow("a negative length")
            << calling(answered(QStringLiteral("tevo"), QStringLiteral("-5"))) << answeredEvent(QStringLiteral("—"));
        // The fraction is cut off, not rounded: 75.9 becomes 75, which is 1:15, where rounding
        // would give 1:16.
        QTest::newRow("a fractional length") << calling(answered(QStringLiteral("tevo"), QStringLiteral("75.9")))
                                             << answeredEvent(QStringLiteral("1:15"));

        ClientData leads;
        leads.customers = {lead(QStringLiteral("l1")), lead(QStringLiteral("l2"))};
        leads.customers[0].name = QStringLiteral("Ana Lima");
        leads.customers[0].service = QStringLiteral("Brakes");
        // An empty stage adds nothing: the detail is the service alone. The second lead has no
        // service, and there the stage "Quoted" becomes the detail.
        leads.customers[0].stage = QString();
        leads.customers[1].stage = QStringLiteral("Quoted");
        leads.customers[1].created_at = std::nullopt;
        QTest::newRow("leads")
            << leads
            << QList<FeedEvent>{feedEvent(QStringLiteral("lead-l1"), QStringLiteral("person.crop.circle.badge.plus"),
                                          Tint::Blue, QStringLiteral("New lead · Ana Lima"), QStringLiteral("Brakes"),
                                          now.advanced(-hour), QStringLiteral("Leads")),
                                feedEvent(QStringLiteral("lead-l2"), QStringLiteral("person.crop.circle.badge.plus"),
                                          Tint::Blue, QStringLiteral("New lead · Unknown"), QStringLiteral("Quoted"),
                                          LiveHub::distantPast, QStringLiteral("Leads"))};

        ClientData bookings;
        // Only "soon" and "past" are kept: 23 hours ahead is within a day and 25 is not, 2 days
        // back is within two weeks and 15 is not. A missing or unreadable start gives no event.
        // "soon" is expected an hour before `now` rather than at its start in the future.
        bookings.bookings = {booking(QStringLiteral("soon"), at(23 * hour)),
                             booking(QStringLiteral("past"), at(-2 * day)),
                             booking(QStringLiteral("tomorrow"), at(25 * hour)),
                             booking(QStringLiteral("old"), at(-15 * day)),
                             booking(QStringLiteral("none"), std::nullopt),
                             booking(QStringLiteral("bad"), QStringLiteral("tomorrow at 9"))};
        bookings.bookings[0].name = QStringLiteral("Ana Lima");
        bookings.bookings[0].service = QStringLiteral("Oil change");
        // The status is shown with each word capitalised and the rest in lower case, at the end of
        // the detail. "cancelled" goes into the title instead and is not repeated in the detail.
        // The second booking has neither name nor service, so "Customer" and "Appointment" stand
        // in.
        bookings.bookings[0].status = QStringLiteral("CONFIRMED by phone");
        bookings.bookings[1].status = QStringLiteral("cancelled");
        QTest::newRow("bookings of the last two weeks and the next day")
            << bookings
            << QList<FeedEvent>{feedEvent(QStringLiteral("booking-soon"), QStringLiteral("calendar.badge.clock"),
                                          Tint::Orange, QStringLiteral("Coming up · Ana Lima"),
                                          QStringLiteral("Oil change · ") + crmDateText(at(23 * hour))
                                              + QStringLiteral(" · Confirmed By Phone"),
                                          now.advanced(-hour), QStringLiteral("Calendar")),
                                feedEvent(QStringLiteral("booking-past"), QStringLiteral("calendar.badge.clock"),
                                          Tint::Orange, QStringLiteral("Cancelled · Customer"),
                                          QStringLiteral("Appointment · ") + crmDateText(at(-2 * day)),
                                          now.advanced(-2 * day), QStringLiteral("Calendar"))};

        ClientData catalogue;
        // p1 at 29 days is within the 30 and p3 at 31 is not; p4 has no update time and is left
        // out. p2 lies a day ahead, is kept, and comes first as the newest.
        catalogue.liveCatalog = {item(QStringLiteral("p1"), at(-29 * day)), item(QStringLiteral("p2"), at(day)),
                                 item(QStringLiteral("p3"), at(-31 * day)), item(QStringLiteral("p4"), std::nullopt)};
        catalogue.liveCatalog[0].price_minor = Loose(QStringLiteral("4999"));
        // A price that is no number leaves the detail empty, while 4999 is formatted by `money` as
        // minor units in CAD.
        catalogue.liveCatalog[1].price_minor = Loose(QStringLiteral("call us"));
        QTest::newRow("catalogue items of the last 30 days, a future one too")
            << catalogue
            << QList<FeedEvent>{feedEvent(QStringLiteral("cat-p2") + at(day), QStringLiteral("tag.fill"), Tint::Purple,
                                          QStringLiteral("Catalog updated · Synthetic oil change"), QString(),
                                          now.advanced(day), QStringLiteral("Products & Services")),
                                feedEvent(QStringLiteral("cat-p1") + at(-29 * day), QStringLiteral("tag.fill"),
                                          Tint::Purple, QStringLiteral("Catalog updated · Synthetic oil change"),
                                          money(4999, QStringLiteral("CAD")), now.advanced(-29 * day),
                                          QStringLiteral("Products & Services"))};

        ClientData due;
        // Four customers count as two: the second has opted out and the third is not overdue. The
        // first, with the opt-out unset, and the fourth, with it false, remain.
        due.shopCustomers = {shopCustomer(true), shopCustomer(true, true), shopCustomer(false),
                             shopCustomer(true, false)};
        // The event is dated one second before the refresh, so 30 seconds ago becomes the expected
        // 31.
        due.lastRefresh = now.advanced(-30);
        QTest::newRow("overdue customers who may be contacted")
            << due
            << QList<FeedEvent>{feedEvent(QStringLiteral("due-2"), QStringLiteral("wrench.and.screwdriver.fill"),
                                          Tint::Yellow, QStringLiteral("2 customers are due for service"),
                                          QStringLiteral("From your ALLDATA history · ask me who"), now.advanced(-31),
                                          QStringLiteral("Leads"))};
        // `due` is reused for the rows below. A row stores a copy when it is streamed in, so these
        // changes do not reach the rows already added.
        due.shopCustomers = {shopCustomer(true)};
        QTest::newRow("one overdue customer keeps the plural")
            << due
            << QList<FeedEvent>{feedEvent(QStringLiteral("due-1"), QStringLiteral("wrench.and.screwdriver.fill"),
                                          Tint::Yellow, QStringLiteral("1 customers are due for service"),
                                          QStringLiteral("From your ALLDATA history · ask me who"), now.advanced(-31),
                                          QStringLiteral("Leads"))};
        due.lastRefresh = std::nullopt;
        QTest::newRow("no due event before a refresh") << due << QList<FeedEvent>{};
        due.shopCustomers = {shopCustomer(true, true)};
        // The refresh time is set again so that the opt-out is the only reason left for the empty
        // feed.
        due.lastRefresh = now;
        QTest::newRow("only opted-out overdue customers") << due << QList<FeedEvent>{};
    }

    void describesEvents()
    {
        QFETCH(ClientData, crm);
        QFETCH(QList<FeedEvent>, expected);
        FeedWorld world;
        // A single rebuild on a new hub, so the events come out unmarked, as `feedEvent` builds
        // them.
        test::await(world.hub.rebuild(crm));
        QCOMPARE(world.hub.feed(), expected);
    }

    // The 80 latest by date; at equal dates a local event comes first and server ones keep their order.
    void keepsTheLatest80()
    {
        FeedWorld world;
        const ClientData crm = calls(100); // call-cN dated N minutes ago
        // Dated exactly like call-c10, to test the order at equal dates.
        world.hub.postLocal(local(QStringLiteral("Briefing posted"), now.advanced(-10 * 60)));
        // At 90 minutes back this is too old for the 80 shown below, yet the hub still holds it:
        // it turns up again as the last title once the calls are gone.
        world.hub.postLocal(local(QStringLiteral("Marked Ana as contacted"), now.advanced(-90 * 60)));
        world.hub.postLocal(local(QStringLiteral("Login saved"), now.advanced(60)));
        // Local events are in the feed as soon as they are posted, before a first rebuild.
        QCOMPARE(ids(world.hub.feed()).size(), 3);
        test::await(world.hub.rebuild(crm));

        const LiveHub::Feed feed = world.hub.feed();
        QCOMPARE(feed.size(), 80);
        QCOMPARE(feed.at(0).title, QStringLiteral("Login saved"));
        QCOMPARE(feed.at(1).id, QStringLiteral("call-c0"));
        QCOMPARE(feed.at(10).id, QStringLiteral("call-c9"));
        QCOMPARE(feed.at(11).title, QStringLiteral("Briefing posted"));
        QCOMPARE(feed.at(12).id, QStringLiteral("call-c10"));
        // Two local events come before it, so from position 12 on, position i holds call i - 2;
        // the last position, 79, holds call-c77.
        QCOMPARE(feed.last().id, QStringLiteral("call-c77"));
        QVERIFY(std::none_of(feed.begin(), feed.end(), [](const FeedEvent& e) { return e.isNew; }));

        // A local event shows at once, between rebuilds, and the 41st pushes out the oldest.
        world.hub.postLocal(local(QStringLiteral("local 4"), now.advanced(3600)));
        QCOMPARE(world.hub.feed().first().title, QStringLiteral("local 4"));
        QCOMPARE(world.hub.feed().at(1).title, QStringLiteral("Login saved"));
        // These are the 5th to 41st local events, so each title's number is its place in the order
        // of posting. Their dates rise by a second each, which puts "local 41" on top.
        for (int i = 5; i <= 41; ++i)
            world.hub.postLocal(local(QStringLiteral("local %1").arg(i), now.advanced(3600 + i)));
        test::await(world.hub.rebuild(ClientData())); // local events outlast the server's
        QStringList titles;
        for (const FeedEvent& shown : world.hub.feed())
            titles.append(shown.title);
        // With no server events left, what remains is the 40 local events the hub keeps, fewer
        // than the feed's own limit of 80.
        QCOMPARE(titles.size(), 40);
        QCOMPARE(titles.first(), QStringLiteral("local 41"));
        QVERIFY(!titles.contains(QStringLiteral("Briefing posted"))); // posted first
        // The event pushed out is the one posted first, not the one with the oldest date: "Marked
        // Ana as contacted" is dated earlier than "Briefing posted" but was posted after it, and
        // stays.
        QCOMPARE(titles.last(), QStringLiteral("Marked Ana as contacted"));
    }
};

// The .moc file is included below because a class with Q_OBJECT defined in a .cpp file needs its
// generated code in the same translation unit.
QUORVANE_TEST_MAIN(FeedTest)
#include "tst_feed.moc"
