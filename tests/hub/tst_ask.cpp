/*
 * Exercises LiveHub::ask from question to finished answer: the text grows piece by piece in
 * typing(), then moves into the chat as a line, with a feed event when the answer names an action.
 * Every test but the last builds an AskWorld, which activates the hub for one identity and swaps
 * its pauses for a Stepper. A test asks, releases pauses with step() or finish(), and compares
 * chat, feed and typing text; interruptions are made between two steps. The last test runs another
 * ask overload with a client, a store and real timers.
 */
#include "HubWorld.h"
#include "account/CRM.h"
#include "core/Digest.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Money.h"
#include "core/workspace/Store.h"
#include "hub/ClientData.h"
#include "platform/MemoryKeychain.h"
#include "support/FakeAudioPlayer.h"
#include "support/Stepper.h"
#include "support/TestMain.h"

using namespace quorvane;
using quorvane::test::Stepper;
using namespace Qt::StringLiterals;

namespace {

// The hub is activated under this string, and its SHA-256 is part of the saved chat's name, which
// is how reveal finds the chat in the vault.
const QString identity = u"client:https://app.quorvane.com/api/v1/client/|owner@shop.test"_s;
const QString bookingsAnswer = u"No bookings today. 0 upcoming in total."_s; // seven pieces
// Pieces are split at spaces, so the first one and the next three read "Refreshing everything from
// Quorvane", the text at which askedDuringReveal breaks in.
const QString refreshAnswer = u"Refreshing everything from Quorvane now. New calls, leads and bookings will appear in "
                              u"the activity feed."_s;

// Only the phase is set and the lists stay as they are by default, which is why the bookings
// answer counts 0 upcoming.
ClientData signedIn()
{
    ClientData crm;
    crm.phase = CRMPhase::signedIn;
    return crm;
}

// One catalogue item with its price in minor units, carried as text in a Loose value: 12000 must
// come out in the answer as money(12000) writes it.
ClientData pricedAt(const QString& name, qint64 minor)
{
    ClientData crm = signedIn();
    ShopCatalogItem item;
    item.id = u"P1"_s;
    item.name = name;
    item.price_minor = Loose(QString::number(minor));
    crm.liveCatalog = {item};
    return crm;
}

// Role and text alone, so an expected chat can be written briefly. QCOMPARE relies on the
// defaulted comparison when it compares lists of these.
struct Line {
    QString role;
    QString text;
    bool operator==(const Line&) const = default;
};

QList<Line> lines(const LiveHub::Chat& chat)
{
    QList<Line> list;
    for (const ChatLine& line : chat)
        list.append({line.role, line.text});
    return list;
}

// Keeps the feed's order, so a test can also check which local event comes first.
QStringList localTitles(const LiveHub::Feed& feed)
{
    QStringList titles;
    for (const FeedEvent& event : feed) {
        if (event.isLocal())
            titles.append(event.title);
    }
    return titles;
}

// A hub active for one identity whose reveal pauses are stepped by hand.
struct AskWorld {
    AskWorld()
    {
        world.hub.activate(identity, &world.vault);
        world.hub.setSleeper(stepper.sleeper());
        // Connected after activate, so whatever the activation emits stays out of the log. Typing
        // texts and waits go into one list, which lets a test check their order against each
        // other.
        QObject::connect(&world.hub, &LiveHub::typingChanged, &world.hub,
                         [this] { stepper.log.append(world.hub.typing()); });
    }
    void ask(const QString& question, const ClientData& crm = signedIn())
    {
        // The callback only counts, so a test can tell whether an answer started a refresh, and
        // how often.
        hub().ask(
            question, crm, [this] { ++refreshes; }, TenantWorkspace());
    }
    LiveHub& hub() { return world.hub; }

    test::HubWorld world;
    Stepper stepper;
    int refreshes = 0;
};

} // namespace

// Lets QTest carry a ClientData in a data column. It has to stand at global scope, ahead of the
// code that uses the type that way.
Q_DECLARE_METATYPE(quorvane::ClientData)

class TestAsk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first piece alone after the first pause, then three pieces a pause.
    void reveal_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<ClientData>("crm");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("answer");

        // The groups are one, three and three pieces. A full group of three is followed by a
        // pause, so there is one more wait after the seventh piece before the typing text is
        // cleared.
        QTest::newRow("seven pieces pause after the last") << u"bookings today"_s << signedIn()
                                                           << QStringList{u"wait 220"_s,
                                                                          u"No"_s,
                                                                          u"wait 14"_s,
                                                                          u"No bookings"_s,
                                                                          u"No bookings today."_s,
                                                                          u"No bookings today. 0"_s,
                                                                          u"wait 14"_s,
                                                                          u"No bookings today. 0 upcoming"_s,
                                                                          u"No bookings today. 0 upcoming in"_s,
                                                                          bookingsAnswer,
                                                                          u"wait 14"_s,
                                                                          QString()}
                                                           << bookingsAnswer;
        const QString price = money(12000, u"CAD"_s);
        // The groups are one, three and one. The last group is not full, so the text is cleared
        // directly after it.
        QTest::newRow("five pieces end without a pause") << u"brake price?"_s << pricedAt(u"Brake pads"_s, 12000)
                                                         << QStringList{u"wait 220"_s,     u"•"_s,
                                                                        u"wait 14"_s,      u"• Brake"_s,
                                                                        u"• Brake pads"_s, u"• Brake pads —"_s,
                                                                        u"wait 14"_s,      u"• Brake pads — "_s + price,
                                                                        QString()}
                                                         << u"• Brake pads — "_s + price;
        // Splitting at both spaces gives an empty piece between them. It counts as one of the
        // three, so the second group is "Brake", the empty piece and "pads", and both spaces
        // survive in the shown text.
        QTest::newRow("two spaces keep an empty piece") << u"brake price?"_s << pricedAt(u"Brake  pads"_s, 12000)
                                                        << QStringList{u"wait 220"_s,
                                                                       u"•"_s,
                                                                       u"wait 14"_s,
                                                                       u"• Brake"_s,
                                                                       u"• Brake "_s,
                                                                       u"• Brake  pads"_s,
                                                                       u"wait 14"_s,
                                                                       u"• Brake  pads —"_s,
                                                                       u"• Brake  pads — "_s + price,
                                                                       QString()}
                                                        << u"• Brake  pads — "_s + price;
    }

    void reveal()
    {
        QFETCH(QString, question);
        QFETCH(ClientData, crm);
        QFETCH(QString, answer);
        AskWorld world;
        // The added spaces and newline must not reach the chat, whose line is compared with the
        // bare question.
        world.ask(u"  "_s + question + u"\n"_s, crm);
        // The question is in the chat before any pause is released. The extra parentheses keep the
        // commas of the braced list from splitting the macro's arguments.
        QCOMPARE(lines(world.hub().chat()), (QList<Line>{{u"You"_s, question}}));
        QVERIFY(world.hub().thinking());

        world.stepper.finish();
        // Compares with the row's log column as a whole, so a missing, extra or misplaced wait
        // fails just like a wrong text.
        QTEST(world.stepper.log, "log");
        QCOMPARE(lines(world.hub().chat()), (QList<Line>{{u"You"_s, question}, {u"Tevo"_s, answer}}));
        QVERIFY(!world.hub().thinking());
        QCOMPARE(world.hub().typing(), QString());
        // Saved away from the main thread.
        QTRY_COMPARE(world.world.vault.load<LiveHub::Chat>(u"tevo5-chat-"_s + sha256Hex(identity)),
                     std::optional(world.hub().chat()));
    }

    // A question during the first pause loses the earlier answer entirely: no line, refresh or event.
    void askedDuringWait()
    {
        AskWorld world;
        world.ask(u"refresh"_s);
        world.ask(u"bookings today"_s);
        // Running every pause to its end gives the replaced answer a chance to appear, should it
        // still be alive.
        world.stepper.finish();
        // The refresh is started after a pause and not at the moment of asking, so a question
        // replaced this early never reaches it.
        QCOMPARE(world.refreshes, 0);
        QCOMPARE(lines(world.hub().chat()),
                 (QList<Line>{{u"You"_s, u"refresh"_s}, {u"You"_s, u"bookings today"_s}, {u"Tevo"_s, bookingsAnswer}}));
        QCOMPARE(localTitles(world.hub().feed()), QStringList());
    }

    // A question during the reveal keeps what was shown as a plain line; the refresh has started.
    void askedDuringReveal()
    {
        AskWorld world;
        world.ask(u"refresh"_s);
        // The first step ends the opening pause and shows "Refreshing"; the second adds
        // "everything from Quorvane".
        world.stepper.step();
        world.stepper.step();
        QCOMPARE(world.refreshes, 1);
        QCOMPARE(world.hub().typing(), u"Refreshing everything from Quorvane"_s);

        world.ask(u"bookings today"_s);
        // Index 1 lies between the two questions: the cut-off text is put in the chat before the
        // new question is.
        const ChatLine kept = world.hub().chat().at(1);
        QCOMPARE(kept.role, u"Tevo"_s);
        QCOMPARE(kept.text, u"Refreshing everything from Quorvane"_s);
        QVERIFY(!kept.page && !kept.link && !kept.kind && !kept.detail);
        QVERIFY(world.hub().thinking());
        QCOMPARE(world.hub().typing(), QString());

        world.stepper.finish();
        // Still one after both answers have run out: the cut-off answer does not start its refresh
        // again.
        QCOMPARE(world.refreshes, 1);
        QCOMPARE(lines(world.hub().chat()), (QList<Line>{{u"You"_s, u"refresh"_s},
                                                         {u"Tevo"_s, u"Refreshing everything from Quorvane"_s},
                                                         {u"You"_s, u"bookings today"_s},
                                                         {u"Tevo"_s, bookingsAnswer}}));
        QCOMPARE(localTitles(world.hub().feed()), QStringList());
    }

    // Everything shown, but the last pause not over: the shown text is the kept line, and the
    // interrupted answer's own line and event never come.
    void askedDuringLastPause()
    {
        AskWorld world;
        world.ask(u"bookings today"_s);
        // The steps show piece 1, pieces 2 to 4 and pieces 5 to 7. The full text is then visible
        // while the closing wait is still pending.
        world.stepper.step();
        world.stepper.step();
        world.stepper.step();
        QCOMPARE(world.hub().typing(), bookingsAnswer);
        world.ask(u"hello"_s);
        world.stepper.finish();
        const LiveHub::Chat chat = world.hub().chat();
        // The reply to "hello" is not spelled out; the first three lines are compared, and the
        // size of 4 shows that exactly one more followed.
        QCOMPARE(lines(chat).first(3),
                 (QList<Line>{{u"You"_s, u"bookings today"_s}, {u"Tevo"_s, bookingsAnswer}, {u"You"_s, u"hello"_s}}));
        QCOMPARE(chat.size(), 4);
        // The same question run to its end in links has the page Calendar and the detail
        // bookings-upcoming. Their absence shows that this is the kept text and not the finished
        // answer.
        QVERIFY(!chat.at(1).page && !chat.at(1).detail);
        QVERIFY(!world.hub().thinking());
    }

    void links_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("detail");
        // A null QString in these rows means that the field must be unset, not that it must hold
        // an empty text.
        QTest::newRow("the home page has no link") << u"tevo"_s << u"Tevo"_s << QString() << QString();
        QTest::newRow("no page, no link") << u"hello"_s << QString() << QString() << QString();
        QTest::newRow("a page links to it") << u"missed calls"_s << u"Calls"_s << u"page:Calls"_s << QString();
        QTest::newRow("the detail rows go along")
            << u"bookings today"_s << u"Calendar"_s << u"page:Calendar"_s << u"bookings-upcoming"_s;
    }

    void links()
    {
        QFETCH(QString, question);
        QFETCH(QString, page);
        QFETCH(QString, link);
        QFETCH(QString, detail);
        AskWorld world;
        world.ask(question);
        world.stepper.finish();
        const ChatLine& line = world.hub().chat().last();
        // Tests isNull and not isEmpty, so a QString() column becomes nullopt while an empty but
        // non-null text would stay a value.
        const auto optional = [](const QString& value) { return value.isNull() ? std::nullopt : std::optional(value); };
        QCOMPARE(line.page, optional(page));
        QCOMPARE(line.link, optional(link));
        QCOMPARE(line.detail, optional(detail));
        QCOMPARE(line.kind, std::optional<QString>());
    }

    // An answer naming an action posts it as a local event, on the home page when it names no page.
    void actionEvent()
    {
        AskWorld world;
        // The tab, space and newline must be trimmed in both places the question ends up: the
        // event's detail and the chat line.
        world.ask(u"\tdraft one \n"_s);
        world.stepper.finish();
        QCOMPARE(world.hub().feed().size(), 1);
        const FeedEvent& event = world.hub().feed().first();
        QVERIFY(event.id.startsWith(u"local-"));
        // Drops the six characters of "local-". The rest must parse as a UUID and also be spelled
        // exactly as Uuid::text() spells it.
        const QString uuid = event.id.mid(6);
        const std::optional<Uuid> parsed = Uuid::parse(uuid);
        QVERIFY(parsed);
        QCOMPARE(parsed->text(), uuid);
        QCOMPARE(event.icon, u"bubble.left.and.text.bubble.right.fill"_s);
        QCOMPARE(event.tint, Tint::Teal);
        QCOMPARE(event.title, u"Drafted a reminder"_s);
        QCOMPARE(event.detail, u"draft one"_s);
        QCOMPARE(event.page, u"Tevo"_s);
        QVERIFY(!event.isNew);
        QCOMPARE(world.hub().chat().first().text, u"draft one"_s);
    }

    // Posting a 41st local event pushes the oldest one out, so the feed holds 40 of them, newest
    // first.
    void fortyLocalEvents()
    {
        AskWorld world;
        const Instant now = Instant::now();
        for (int i = 0; i < 40; ++i) {
            // The offsets run from -100 for "Old 0" to -61 for "Old 39", so each event is newer
            // than the one before and all are older than the refresh event.
            world.hub().postLocal({u"local-"_s + QString::number(i), u"star"_s, Tint::Blue,
                                   u"Old "_s + QString::number(i), QString(), now.advanced(i - 100), u"Tevo"_s, false});
        }
        world.ask(u"refresh"_s);
        world.stepper.finish();
        const QStringList titles = localTitles(world.hub().feed());
        QCOMPARE(titles.size(), 40);
        // The new event comes first, then "Old 39" down to "Old 1", which makes 1 + 39 = 40; "Old
        // 0" is the one dropped.
        QCOMPARE(titles.first(), u"Manual refresh"_s);
        QCOMPARE(titles.at(1), u"Old 39"_s);
        QCOMPARE(titles.last(), u"Old 1"_s);
    }

    // Blank questions are ignored and do not stop the reveal.
    void blankDuringReveal()
    {
        AskWorld world;
        world.ask(u"bookings today"_s);
        world.stepper.step();
        // The em space checks that Unicode spaces count as blank too, not just the ASCII ones.
        world.ask(u" \n\t\u2003"_s);
        // Neither a question nor a cut-off answer was added, and the reveal still stands at its
        // first piece.
        QCOMPARE(world.hub().chat().size(), 1);
        QCOMPARE(world.hub().typing(), u"No"_s);
        QVERIFY(world.hub().thinking());
        world.stepper.finish();
        QCOMPARE(lines(world.hub().chat()),
                 (QList<Line>{{u"You"_s, u"bookings today"_s}, {u"Tevo"_s, bookingsAnswer}}));
    }

    // Switching identity mid-reveal ends it: nothing reaches the new identity's chat.
    void activateDuringReveal()
    {
        AskWorld world;
        world.ask(u"draft one"_s);
        world.stepper.step();
        // The vault stays the same, so the identity alone has to keep the two chats apart.
        world.hub().activate(u"local:7D444840-9DC0-11D1-B245-5FFDCE74FAD2"_s, &world.world.vault);
        QVERIFY(!world.hub().thinking());
        QCOMPARE(world.hub().typing(), QString());
        // Lets the pause left over from the old answer run out; whatever continues after it must
        // change nothing.
        world.stepper.finish();
        QVERIFY(world.hub().chat().isEmpty());
        QVERIFY(!world.hub().thinking());
        QCOMPARE(world.hub().typing(), QString());
        QCOMPARE(localTitles(world.hub().feed()), QStringList());
    }

    // Through the client itself and the real timers: the answer names a page, the page stays.
    void clientAndTimers()
    {
        // No sleeper is set, so the pauses take real time and need a running event loop, which
        // QTRY_VERIFY_WITH_TIMEOUT provides.
        test::HubWorld world;
        world.hub.activate(identity, &world.vault);
        // Declared before the client, which is given a pointer to it, so that it is destroyed
        // after the client.
        MemoryKeychain keychain;
        CRM::Environment environment;
        environment.keychain = &keychain;
        // Both settings files go in the world's own folder, so the test does not touch the user's
        // settings.
        environment.standardSettings = [&] { return Settings::atPath(world.folder.path(u"standard.ini"_s)); };
        environment.selfTestSettings = [&] { return Settings::atPath(world.folder.path(u"selftest.ini"_s)); };
        environment.audioPlayer = [] { return std::make_unique<test::FakeAudioPlayer>(); };
        CRM crm(std::move(environment), true);
        Store store(QStringList{});
        TenantStore tenant;
        // Read before asking, for comparison afterwards: the answer may offer "page:Calls" as a
        // link but must not go there by itself.
        const QString page = store.page();

        world.hub.ask(u"open calls"_s, crm, store, tenant);
        QVERIFY(world.hub.thinking());
        QTRY_VERIFY_WITH_TIMEOUT(!world.hub.thinking(), 5000);
        QCOMPARE(world.hub.chat().last().link, std::optional(u"page:Calls"_s));
        QCOMPARE(store.page(), page);
    }
};

QUORVANE_TEST_MAIN(TestAsk)
#include "tst_ask.moc"
