/*
 * Drives the assistant through its chat and its activity feed. A question is added and saved, may
 * move the store to another page, and is then answered word by word; a refresh turns client data
 * into events; activating an identity decides whose chat is loaded. Most slots build a World of
 * their own, where pauses are stepped by hand and the clock stands still, so the order of steps
 * can be compared exactly. Nothing carries over from one slot to the next.
 */
#include "account/CRM.h"
#include "core/Digest.h"
#include "core/Vault.h"
#include "core/workspace/Store.h"
#include "hub/ClientData.h"
#include "support/Stepper.h"
#include "support/TestMain.h"
#include "testwindow/SmoothAssistant.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// World starts with this identity, and the client identity below is the one to switch to. Each has
// a record of its own, because the record name is a hash of the whole text.
const QString shopIdentity = QStringLiteral("local:6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60");
const QString clientIdentity = QStringLiteral("client:https://app.quorvane.com/api/v1/client/|owner@shop.test");
// This answer has 18 words. The counts of waits and reveal signals in the reveal tests depend on
// that number.
const QString callsAnswer = QStringLiteral("Opening Calls. Call history depends on server availability; SAMPLE "
                                           "transcripts are available for review. Outbound calling stays disabled.");

// Written out here rather than taken from the assistant, so a wrong name shows.
QString recordOf(const QString& identity) { return QStringLiteral("chat-") + sha256Hex(identity.toUtf8()); }

// Role and text of a message without its identifier, which a test cannot write down in advance.
struct Said {
    QString role;
    QString text;
    bool operator==(const Said&) const = default;
};

QList<Said> said(const SmoothAssistant::Messages& messages)
{
    QList<Said> list;
    for (const SmoothMessage& message : messages)
        list.append({message.role, message.text});
    return list;
}

QStringList ids(const SmoothAssistant::Activity& activity)
{
    QStringList list;
    for (const ActivityEvent& event : activity)
        list.append(event.id);
    return list;
}

CRMCustomer lead(const QString& id, std::optional<QString> createdAt, std::optional<QString> name = std::nullopt)
{
    CRMCustomer made;
    made.id = id;
    made.name = std::move(name);
    made.created_at = std::move(createdAt);
    return made;
}

// With the clock at 15:00 UTC, 60 minutes before gives 14:00:00.000Z. The milliseconds are written
// out, while other leads use times without them, so both forms must be read.
QString minutesBefore(const QDateTime& moment, int minutes)
{
    return moment.addSecs(-60 * minutes).toString(Qt::ISODateWithMs);
}

// An assistant active for the shop identity over a vault of its own, its pauses stepped by hand, the
// clock standing still and a store for it to steer.
struct World {
    World()
        : vault(folder.path())
    {
        // Without this the pauses run on a real timer, as revealsOnTheTimer shows. It has to be in
        // place before the first question.
        assistant.setSleeper(stepper.sleeper());
        // Reveal changes go into the same log as the waits, so a single list shows how the two
        // alternate.
        QObject::connect(&assistant, &SmoothAssistant::revealChanged, &assistant,
                         [this] { stepper.log.append(assistant.reveal()); });
        assistant.activate(shopIdentity, &vault);
    }
    QString file(const QString& identity) const
    {
        return QDir(vault.root()).filePath(recordOf(identity) + QStringLiteral(".sealed"));
    }
    // A missing record reads as an empty list, so a size check fails plainly where the save did
    // not happen.
    SmoothAssistant::Messages stored(const QString& identity) const
    {
        return vault.load<SmoothAssistant::Messages>(recordOf(identity)).value_or(SmoothAssistant::Messages());
    }
    // Question and answer pairs appended at once, as under reduce motion.
    void chat(int pairs)
    {
        for (int i = 0; i < pairs; ++i)
            assistant.ask(QStringLiteral("question %1").arg(i), ClientData(), nullptr, true);
    }

    // The order of these members matters. The clock comes first, so the time already stands still
    // when the others are built, and the folder comes before the vault that uses its path.
    // Destruction runs backwards: the assistant goes first, while the vault it saves to and the
    // stepper its signals write to still exist.
    ManualClock clock{ManualClock::at(QDateTime(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc()))};
    TempFolder folder;
    Vault vault;
    Store store{QStringList{}};
    Stepper stepper;
    SmoothAssistant assistant;
};

} // namespace

class TestSmoothAssistant : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blankAndBusyQuestionsAreDropped()
    {
        World world;
        // A question of nothing but white space leaves no trace: no message, no pending answer and
        // no file.
        world.assistant.ask(QStringLiteral(" \n\t "), ClientData(), &world.store, false);
        QVERIFY(world.assistant.messages().isEmpty());
        QVERIFY(!world.assistant.thinking());
        QVERIFY(!QFile::exists(world.file(shopIdentity)));

        world.assistant.ask(QStringLiteral("  hello\n"), ClientData(), &world.store, false);
        QVERIFY(world.assistant.thinking());
        // While an answer is pending, a second question is dropped whole, even with reduced
        // motion: it adds no message and does not move the store. The first question stays,
        // trimmed to "hello".
        world.assistant.ask(QStringLiteral("stats"), ClientData(), &world.store, true);
        QCOMPARE(said(world.assistant.messages()), (QList<Said>{{QStringLiteral("You"), QStringLiteral("hello")}}));
        QCOMPARE(world.store.page(), QStringLiteral("Tevo"));
    }

    void navigatesBeforeTheReveal_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("filter");

        QTest::newRow("page only") << "Open Calls"
                                   << "Calls"
                                   << "All";
        QTest::newRow("page and filter") << "open leads"
                                         << "Leads"
                                         << "Website leads";
        // A question that names no page leaves the store where it started.
        QTest::newRow("neither") << "hello"
                                 << "Tevo"
                                 << "All";
    }
    void navigatesBeforeTheReveal()
    {
        QFETCH(QString, question);
        QFETCH(QString, page);
        QFETCH(QString, filter);
        World world;
        world.assistant.ask(question, ClientData(), &world.store, false);
        QCOMPARE(world.store.page(), page);
        QCOMPARE(world.store.filter(), filter);
        // No pause has been stepped yet, so not a word is shown, but the store has moved and the
        // question is already on disk. The answer is saved only once it is complete.
        QVERIFY(world.assistant.reveal().isEmpty());
        QCOMPARE(world.stored(shopIdentity).size(), 1);
    }

    void revealsWordByWord()
    {
        World world;
        world.assistant.ask(QStringLiteral("Open Calls"), ClientData(), &world.store, false);
        // Each step lets one pause end and brings one word, so two steps give "Opening Calls.".
        world.stepper.step();
        world.stepper.step();
        QCOMPARE(world.assistant.reveal(), QStringLiteral("Opening Calls."));
        QVERIFY(world.assistant.thinking());
        // The answer is not a message while it is being revealed; the list still holds only the
        // question.
        QCOMPARE(world.assistant.messages().size(), 1);
        world.stepper.finish();

        QStringList expected;
        QString shown;
        // Builds the log as it should be: a wait before every word, the first included, then the
        // text grown by that word. The empty text at the end is the reveal being cleared.
        for (const QString& word : callsAnswer.split(u' ')) {
            shown += (shown.isEmpty() ? QString() : QStringLiteral(" ")) + word;
            expected << QStringLiteral("wait 18") << shown;
        }
        expected << QString();
        // The two 18s have nothing to do with each other: one is the length of the pause, the
        // other the number of words.
        QCOMPARE(world.stepper.log.count(QStringLiteral("wait 18")), 18);
        QCOMPARE(world.stepper.log, expected);
        const QList<Said> both{{QStringLiteral("You"), QStringLiteral("Open Calls")},
                               {QStringLiteral("Tevo"), callsAnswer}};
        QCOMPARE(said(world.assistant.messages()), both);
        QVERIFY(!world.assistant.thinking());
        QCOMPARE(said(world.stored(shopIdentity)), both);
    }

    void revealsOnTheTimer()
    {
        TempFolder folder;
        Vault vault(folder.path());
        // No sleeper is set here, so the real pauses run. That needs the event loop, which the
        // waiting comparison below keeps turning for up to five seconds.
        SmoothAssistant assistant;
        assistant.activate(shopIdentity, &vault);
        QSignalSpy revealed(&assistant, &SmoothAssistant::revealChanged);
        assistant.ask(QStringLiteral("Open Calls"), ClientData(), nullptr, false);
        QVERIFY(assistant.thinking());
        QTRY_COMPARE_WITH_TIMEOUT(assistant.messages().size(), 2, 5000);
        QCOMPARE(revealed.count(), 19); // each of the 18 words, then the reset
        QCOMPARE(assistant.messages().last().text, callsAnswer);
    }

    void reduceMotionAppendsAtOnce()
    {
        World world;
        world.assistant.ask(QStringLiteral("Open Calls"), ClientData(), &world.store, true);
        // The log would hold waits as well as reveal changes, so an empty one proves that neither
        // took place.
        QVERIFY(world.stepper.log.isEmpty());
        QCOMPARE(said(world.assistant.messages()), (QList<Said>{{QStringLiteral("You"), QStringLiteral("Open Calls")},
                                                                {QStringLiteral("Tevo"), callsAnswer}}));
        QVERIFY(!world.assistant.thinking());
        QCOMPARE(world.stored(shopIdentity).size(), 2);
    }

    void identitySwitchDropsTheReveal()
    {
        World world;
        world.assistant.ask(QStringLiteral("Open Calls"), ClientData(), &world.store, false);
        world.stepper.step();
        world.stepper.step();
        world.stepper.step();
        QCOMPARE(world.assistant.reveal(), QStringLiteral("Opening Calls. Call"));

        // Switching in the middle of a reveal must clear the partial text and the thinking state
        // at once, without waiting for the pending pause.
        world.assistant.activate(clientIdentity, &world.vault);
        QVERIFY(!world.assistant.thinking());
        QVERIFY(world.assistant.reveal().isEmpty());
        QVERIFY(world.assistant.messages().isEmpty());
        // Lets the pause of the abandoned reveal run out. What wakes up then belongs to the old
        // identity and must not add its answer to the new chat.
        world.stepper.finish();
        QVERIFY(world.assistant.messages().isEmpty());
        QVERIFY(world.assistant.reveal().isEmpty());
        // Activating an identity alone writes nothing; its file appears with the first question.
        QVERIFY(!QFile::exists(world.file(clientIdentity)));

        // The new identity takes questions at once; the old one kept only its question.
        world.assistant.ask(QStringLiteral("stats"), ClientData(), &world.store, true);
        QCOMPARE(world.assistant.messages().size(), 2);
        world.assistant.activate(shopIdentity, &world.vault);
        // The answer was never finished, so the saved chat ends with the question.
        QCOMPARE(said(world.assistant.messages()),
                 (QList<Said>{{QStringLiteral("You"), QStringLiteral("Open Calls")}}));
    }

    void savesTheLast200()
    {
        World world;
        // 102 pairs make 204 messages, and the unanswered question below is number 205. The odd
        // count puts the cut inside a pair, so the saved chat begins with an answer.
        world.chat(102);
        world.assistant.ask(QStringLiteral("the last question"), ClientData(), nullptr, false);
        const SmoothAssistant::Messages all = world.assistant.messages();
        QCOMPARE(all.size(), 205);
        // Only what is written is cut to 200. The chat in memory keeps all 205 for as long as the
        // identity stays active.
        QCOMPARE(world.stored(shopIdentity), all.last(200));

        // Going away and back reads the chat from the vault again, so now the memory holds just
        // the saved 200.
        world.assistant.activate(clientIdentity, &world.vault);
        world.assistant.activate(shopIdentity, &world.vault);
        QCOMPARE(world.assistant.messages(), all.last(200));
        // A second assistant starts from nothing but the vault, so what it shows can only come
        // from the saved record.
        SmoothAssistant other;
        other.activate(shopIdentity, &world.vault);
        QCOMPARE(other.messages(), all.last(200));
        QCOMPARE(other.record(), recordOf(shopIdentity));

        // Identifiers are written in upper case.
        const QByteArray json = *world.vault.loadData(recordOf(shopIdentity));
        static const QRegularExpression id(QStringLiteral("\"id\":\"([^\"]*)\""));
        const auto first = id.match(QString::fromUtf8(json));
        QVERIFY(first.hasMatch());
        // The first five messages were cut (205 - 200), so the first identifier in the file
        // belongs to index 5. The expression captures the letters as written, so their case is
        // compared too.
        QCOMPARE(first.captured(1), all[5].id.text());
    }

    void sameIdentityKeepsChatAndFeed()
    {
        World world;
        world.chat(1);
        ClientData crm;
        crm.customers = {lead(QStringLiteral("L1"), std::nullopt)};
        test::await(world.assistant.refreshed(crm));
        const SmoothAssistant::Messages messages = world.assistant.messages();
        const SmoothAssistant::Activity activity = world.assistant.activity();
        QSignalSpy changed(&world.assistant, &SmoothAssistant::messagesChanged);

        // Activating the identity that is already active is a no-op: nothing is loaded again, no
        // signal goes out and the feed stays.
        world.assistant.activate(shopIdentity, &world.vault);
        QCOMPARE(world.assistant.messages(), messages);
        QCOMPARE(world.assistant.activity(), activity);
        QCOMPARE(changed.count(), 0);

        // A real switch brings the chat back from the vault, but the feed is not stored. The seen
        // identifiers are cleared with it, so the same lead makes its event once more.
        world.assistant.activate(clientIdentity, &world.vault);
        world.assistant.activate(shopIdentity, &world.vault);
        QCOMPARE(world.assistant.messages(), messages);
        QVERIFY(world.assistant.activity().isEmpty());
        QVERIFY(world.assistant.seen().isEmpty());
        test::await(world.assistant.refreshed(crm));
        QCOMPARE(ids(world.assistant.activity()), QStringList{QStringLiteral("lead:L1")});
    }

    void unreadableChatIsKeptOnce()
    {
        World world;
        // Leaves the shop identity first. Activating it while it is still active would not read
        // the damaged file at all.
        world.assistant.activate(clientIdentity, &world.vault);
        const QString file = world.file(shopIdentity);
        const QString copy = file + QStringLiteral(".unreadable");
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("first damage");
        damaged.close();

        world.assistant.activate(shopIdentity, &world.vault);
        // A record that does not open gives an empty chat, and the assistant goes on working: the
        // next save writes a readable file, while the damaged bytes stay in the copy.
        QVERIFY(world.assistant.messages().isEmpty());
        world.chat(1);
        QCOMPARE(world.stored(shopIdentity).size(), 2);
        QFile kept(copy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("first damage"));
        kept.close();

        // A record sealed under another name does not open either; the first copy stays.
        world.vault.saveData(*world.vault.loadData(recordOf(shopIdentity)), recordOf(clientIdentity));
        // The old file has to go first, because QFile::copy does not overwrite.
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(world.file(clientIdentity), file));
        world.assistant.activate(clientIdentity, &world.vault);
        world.assistant.activate(shopIdentity, &world.vault);
        QVERIFY(world.assistant.messages().isEmpty());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // A copy already exists, so the second damage does not replace it.
        QCOMPARE(kept.readAll(), QByteArray("first damage"));
    }

    void worksWithoutVault()
    {
        World world;
        // Without a vault the chat lives in memory only. The path checked below is where the
        // client's record would stand in the World's own vault.
        world.assistant.activate(clientIdentity, nullptr);
        world.chat(1);
        QCOMPARE(world.assistant.messages().size(), 2);
        QVERIFY(!QFile::exists(world.file(clientIdentity)));
    }

    void refreshMakesEachEventOnce()
    {
        World world;
        const QDateTime now = Instant::now().toDateTime().toUTC();
        ClientData crm;
        // The four leads cover the ways a time can arrive. L1 and L3 have readable ones, 14:00 and
        // 14:30. L2 has none and L4 has a text that is no time; both count as made now, at 15:00.
        crm.customers = {lead(QStringLiteral("L1"), minutesBefore(now, 60), QStringLiteral("Ana")),
                         lead(QStringLiteral("L2"), std::nullopt),
                         lead(QStringLiteral("L3"), now.addSecs(-1800).toString(Qt::ISODate), QStringLiteral("Ben")),
                         lead(QStringLiteral("L4"), QStringLiteral("yesterday"), QStringLiteral("Cam"))};
        // A booking without a status reads as received, one with the status "confirmed" as
        // confirmed.
        CRMBooking received;
        received.id = QStringLiteral("B1");
        CRMBooking confirmed;
        confirmed.id = QStringLiteral("B2");
        confirmed.status = QStringLiteral("confirmed");
        confirmed.name = QStringLiteral("Dee");
        crm.bookings = {received, confirmed};
        ShopCustomer overdue;
        overdue.id = QStringLiteral("S1");
        overdue.name = QStringLiteral("Eve");
        overdue.overdue = true;
        // Only a flag set to true makes a due event. An unset flag and one set to false both make
        // none, which is what S2 and S3 are for.
        ShopCustomer unflagged;
        unflagged.id = QStringLiteral("S2");
        unflagged.name = QStringLiteral("Fay");
        ShopCustomer current = unflagged;
        current.id = QStringLiteral("S3");
        current.overdue = false;
        crm.shopCustomers = {overdue, unflagged, current};
        // Five seconds before now, so the refresh event falls just below those dated now. Its
        // identifier holds this time, so the same refresh is not reported twice.
        crm.lastRefresh = Instant::now().advanced(-5);

        test::await(world.assistant.refreshed(crm));
        // Equal dates keep the order they were made in.
        const QStringList order{QStringLiteral("lead:L2"),    QStringLiteral("lead:L4"),
                                QStringLiteral("booking:B1"), QStringLiteral("booking:B2"),
                                QStringLiteral("due:S1"),     QStringLiteral("sync:2026-03-10 14:59:55 +0000"),
                                QStringLiteral("lead:L3"),    QStringLiteral("lead:L1")};
        // The five events dated 15:00 come first in the order they were made: leads, bookings, due
        // services. Then follow the refresh at 14:59:55, L3 at 14:30 and L1 at 14:00.
        QCOMPARE(ids(world.assistant.activity()), order);
        QStringList texts;
        for (const ActivityEvent& event : world.assistant.activity())
            texts << event.text + QStringLiteral(" → ") + event.page;
        // Where a name is missing, the text says "Customer". The part after the arrow is the page
        // the event leads to.
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("New lead · Customer → Leads"), QStringLiteral("New lead · Cam → Leads"),
                              QStringLiteral("Booking received · Customer → Calendar"),
                              QStringLiteral("Booking confirmed · Dee → Calendar"),
                              QStringLiteral("Service due · Eve → Leads"),
                              QStringLiteral("Data refreshed · 4 leads, 3 shop customers → Leads"),
                              QStringLiteral("New lead · Ben → Leads"), QStringLiteral("New lead · Ana → Leads")}));
        QCOMPARE(world.assistant.activity()[5].date, *crm.lastRefresh);

        // The same data again, or a booking whose status moved on, adds nothing.
        QSignalSpy changed(&world.assistant, &SmoothAssistant::activityChanged);
        // The identifier of a booking event does not hold the status, so B2 counts as seen and its
        // new status makes no event.
        crm.bookings[1].status = QStringLiteral("cancelled");
        test::await(world.assistant.refreshed(crm));
        QCOMPARE(changed.count(), 0);

        // A lead without a time, made later, stands at the top; one made at the same moment as older
        // events stands after them.
        world.clock.advance(std::chrono::seconds(30));
        // The clock has moved on, so this lead is dated 15:00:30. The next one carries the earlier
        // moment, 15:00:00, and so ties with the older events.
        crm.customers.append(lead(QStringLiteral("L5"), std::nullopt));
        crm.customers.append(lead(QStringLiteral("L6"), now.toString(Qt::ISODate)));
        test::await(world.assistant.refreshed(crm));
        QCOMPARE(ids(world.assistant.activity()).mid(0, 7),
                 (QStringList{QStringLiteral("lead:L5"), QStringLiteral("lead:L2"), QStringLiteral("lead:L4"),
                              QStringLiteral("booking:B1"), QStringLiteral("booking:B2"), QStringLiteral("due:S1"),
                              QStringLiteral("lead:L6")}));
    }

    // Events are made away from the main thread; what a newer refresh or another identity overtook is
    // never shown.
    void overtakenFeedsShowNothing_data()
    {
        QTest::addColumn<bool>("identityChanges");
        QTest::newRow("a newer refresh lands meanwhile") << false;
        QTest::newRow("the identity changes meanwhile") << true;
    }
    void overtakenFeedsShowNothing()
    {
        QFETCH(bool, identityChanges);
        World world;
        // So many leads that the older feed is still being made when the newer one is shown.
        ClientData older;
        for (int i = 0; i < 50000; ++i)
            older.customers.append(lead(QStringLiteral("L1-%1").arg(i), std::nullopt));
        ClientData newer;
        newer.customers = {lead(QStringLiteral("L2"), std::nullopt)};
        // Started but not awaited, so its events are still being made when the step below
        // overtakes it.
        auto first = world.assistant.refreshed(older);
        if (identityChanges)
            world.assistant.activate(clientIdentity, &world.vault);
        else
            test::await(world.assistant.refreshed(newer));
        // An overtaken refresh must still come to its end; a task left hanging would stop the test
        // here.
        test::await(std::move(first));
        QCOMPARE(ids(world.assistant.activity()),
                 identityChanges ? QStringList() : QStringList{QStringLiteral("lead:L2")});
        // The dropped events must not count as seen either, or a later refresh with the same leads
        // would never show them.
        QVERIFY(!world.assistant.seen().contains(QStringLiteral("lead:L1-0")));
    }

    void feedKeepsTheNewest60()
    {
        World world;
        const QDateTime now = Instant::now().toDateTime().toUTC();
        ClientData crm;
        // Lead L0 is one minute old and L69 is 70 minutes old, so a higher number means an older
        // event, and the ten oldest, L60 to L69, are cut.
        for (int i = 0; i < 70; ++i)
            crm.customers.append(lead(QStringLiteral("L%1").arg(i), minutesBefore(now, i + 1)));
        test::await(world.assistant.refreshed(crm));
        QStringList newest;
        for (int i = 0; i < 60; ++i)
            newest << QStringLiteral("lead:L%1").arg(i);
        QCOMPARE(ids(world.assistant.activity()), newest);
        // The seen identifiers are not cut with the list: all 70 are kept, which is what stops the
        // ten oldest from coming back.
        QCOMPARE(world.assistant.seen().size(), 70);

        // An event cut from the list never returns.
        crm.customers.append(lead(QStringLiteral("L70"), minutesBefore(now, 0)));
        test::await(world.assistant.refreshed(crm));
        // The new lead, dated now, takes the top place and pushes out L59. The data still holds
        // L60 to L69, but they were seen and do not fill any gap.
        newest.prepend(QStringLiteral("lead:L70"));
        newest.removeLast();
        QCOMPARE(ids(world.assistant.activity()), newest);
    }
};

QUORVANE_TEST_MAIN(TestSmoothAssistant)
#include "tst_smoothassistant.moc"
