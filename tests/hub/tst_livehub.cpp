/*
 * Checks that the hub changes its stored records as a set when the active identity changes, and
 * that a record it cannot read is copied aside and starts empty. Four of the records are sealed
 * files in the vault and the fifth, the sources, is JSON in the settings. Tests mostly put data in
 * place through World, call activate, and compare the hub's state. Since activating the current
 * identity again does nothing, a reload goes through the other identity and back.
 */
#include "HubWorld.h"
#include "core/Digest.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <exception>

using namespace quorvane;

namespace {

const QString shopIdentity = QStringLiteral("local:6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60");
const QString clientIdentity = QStringLiteral("client:https://app.quorvane.com/api/v1/client/|owner@shop.test");

// Names written out here rather than taken from the hub, so a wrong name in the hub shows.
QString nameOf(const char* prefix, const QString& identity) { return QLatin1String(prefix) + sha256Hex(identity); }
// The key holds the chat record's prefix as well as its own, so it is the chat name with
// tevo5.sources. in front.
QString sourcesKey(const QString& identity)
{
    return QStringLiteral("tevo5.sources.tevo5-chat-") + sha256Hex(identity);
}

ChatLine line(const QString& text)
{
    ChatLine made;
    made.role = QStringLiteral("Tevo");
    made.text = text;
    made.date = Instant::fromReferenceSeconds(788918400.5);
    return made;
}

// Numbered from 0, so that a shortened chat shows which end was cut.
LiveHub::Chat lines(int count)
{
    LiveHub::Chat chat;
    for (int i = 0; i < count; ++i)
        chat.append(line(QStringLiteral("line %1").arg(i)));
    return chat;
}

struct IdentityData {
    LiveHub::Chat chat;
    AnnouncedState announced;
    ContactLog contacts;
    LiveHub::Queue queue;
    LiveHub::Sources sources;
};

// The tag goes into all five records, so any record loaded for the wrong identity fails the
// comparison: "a" gives the chat text "a hello", the seen id call-a and the contact key shop-a.
IdentityData sample(const QString& tag)
{
    IdentityData data;
    data.chat = {line(tag + QStringLiteral(" hello"))};
    data.announced.seen = {QStringLiteral("call-") + tag};
    data.announced.seeded = true;
    data.announced.briefingDay = QStringLiteral("2025-03-04");
    data.contacts.insert(QStringLiteral("shop-") + tag, {{Instant::fromReferenceSeconds(700000123.5)}, std::nullopt});
    data.queue = {{Uuid::create(), QStringLiteral("shop-") + tag, tag, QStringLiteral("Winter prep"),
                   QStringLiteral("Hi"), Instant::fromReferenceSeconds(700000123.5), QStringLiteral("Waiting")}};
    data.sources = {{Uuid::create(), tag, QStringLiteral("https://shop.test/") + tag, QStringLiteral("owner"),
                     Instant::fromReferenceSeconds(700000123.5)}};
    return data;
}

class World : public test::HubWorld {
public:
    // Has to run before the identity is activated, since that is when the hub reads its records.
    void store(const QString& identity, const IdentityData& data)
    {
        vault.save(data.chat, nameOf("tevo5-chat-", identity));
        vault.save(data.announced, nameOf("tevo6-announced-", identity));
        vault.save(data.contacts, nameOf("tevo6-contacts-", identity));
        vault.save(data.queue, nameOf("tevo7-queue-", identity));
        settings->setValue(sourcesKey(identity), json::encode(data.sources));
    }
    QString file(const QString& name) const { return QDir(vault.root()).filePath(name + QStringLiteral(".sealed")); }
    // Writes raw bytes past the vault's sealing, which is how a damaged file is made. The file
    // closes at the end of the function, so the bytes are on disk before the hub looks.
    void overwrite(const QString& path, const QByteArray& bytes)
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    QByteArray read(const QString& path) const
    {
        QFile in(path);
        // A missing file reads as empty, so expected contents must not be empty if the comparison
        // is to prove the file exists.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

void verifyHolds(const LiveHub& hub, const IdentityData& data)
{
    QCOMPARE(hub.chat(), data.chat);
    QCOMPARE(hub.announced(), data.announced);
    QCOMPARE(hub.contacts(), data.contacts);
    QCOMPARE(hub.queue(), data.queue);
    QCOMPARE(hub.sources(), data.sources);
}

} // namespace

class LiveHubTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsWithItsInitialValues()
    {
        test::ManualClock clock;
        World world;
        LiveHub& hub = world.hub;
        QVERIFY(!hub.thinking());
        QCOMPARE(hub.leadFilter(), QStringLiteral("All"));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(hub.rules(), (ProspectRules{3, 90}));
        QVERIFY(hub.identity().isEmpty() && hub.recordHash().isEmpty());
        QVERIFY(!hub.toast() && !hub.pendingOpen() && !hub.lastAutoCheck());
    }

    void sameIdentityChangesNothing()
    {
        World world;
        LiveHub& hub = world.hub;
        hub.activate(shopIdentity, &world.vault);
        const LiveHub::Chat chat = lines(2);
        hub.setChat(chat);
        hub.setThinking(true);
        hub.setTyping(QStringLiteral("Three customers are"));
        hub.setPendingOpen(QStringLiteral("shop:s1"));
        const quint64 generation = hub.replyGeneration();

        // The values set above are ones a real switch would reset, so their survival shows that
        // this call returns without touching them.
        hub.activate(shopIdentity, &world.vault);
        QVERIFY(hub.thinking());
        QCOMPARE(hub.typing(), QStringLiteral("Three customers are"));
        QCOMPARE(hub.chat(), chat);
        QCOMPARE(hub.pendingOpen(), QStringLiteral("shop:s1"));
        QCOMPARE(hub.replyGeneration(), generation);

        hub.activate(clientIdentity, &world.vault);
        QVERIFY(!hub.thinking());
        QVERIFY(hub.typing().isEmpty());
        // Asks only that the number differs after a switch, not by how much.
        QVERIFY(hub.replyGeneration() != generation);
    }

    void eachIdentityGetsItsOwnRecordsBack()
    {
        World world;
        const IdentityData shop = sample(QStringLiteral("a"));
        const IdentityData client = sample(QStringLiteral("b"));
        world.store(shopIdentity, shop);
        world.store(clientIdentity, client);
        LiveHub& hub = world.hub;

        hub.activate(shopIdentity, &world.vault);
        verifyHolds(hub, shop);
        hub.setProspects({Prospect{QStringLiteral("s1"), {}, {}, 80, {}, QStringLiteral("Oil change"), std::nullopt}});
        hub.setPendingOpen(QStringLiteral("lead:1"));
        hub.setLeadFilter(QStringLiteral("Due now"));
        hub.setRules({5, 30});

        hub.activate(clientIdentity, &world.vault);
        verifyHolds(hub, client);
        hub.activate(shopIdentity, &world.vault);
        verifyHolds(hub, shop);
        // Feed, prospects and the pending record are not stored with an identity, so the trip
        // there and back leaves them empty.
        QVERIFY(hub.feed().isEmpty());
        QVERIFY(hub.prospects().isEmpty());
        QVERIFY(!hub.pendingOpen());
        // The lead filter and the rules belong to no identity.
        QCOMPARE(hub.leadFilter(), QStringLiteral("Due now"));
        QCOMPARE(hub.rules(), (ProspectRules{5, 30}));
    }

    void storesTheLastTwoHundredLines()
    {
        World world;
        LiveHub& hub = world.hub;
        hub.activate(shopIdentity, &world.vault);
        const LiveHub::Chat chat = lines(250);
        hub.setChat(chat);
        hub.saveChat();
        QCOMPARE(hub.chat().size(), 250);

        hub.activate(clientIdentity, &world.vault);
        hub.activate(shopIdentity, &world.vault);
        QCOMPARE(hub.chat(), chat.last(200));
    }

    void withoutVaultOnlySourcesLoad()
    {
        World world;
        const IdentityData shop = sample(QStringLiteral("a"));
        world.store(shopIdentity, shop);
        LiveHub& hub = world.hub;

        hub.activate(shopIdentity, nullptr);
        QCOMPARE(hub.sources(), shop.sources);
        QVERIFY(hub.chat().isEmpty() && hub.contacts().isEmpty() && hub.queue().isEmpty());
        QCOMPARE(hub.announced(), AnnouncedState());
        // With no vault there is nowhere to save, so these three lines must vanish and the stored
        // chat must return once the vault is given again.
        hub.setChat(lines(3));
        hub.saveChat();

        hub.activate(clientIdentity, &world.vault);
        hub.activate(shopIdentity, &world.vault);
        QCOMPARE(hub.chat(), shop.chat);
    }

    void recordsAreNamedByTheIdentityHash()
    {
        World world;
        const LiveHub::Sources sources = sample(QStringLiteral("a")).sources;
        world.settings->setValue(sourcesKey(shopIdentity), json::encode(sources));
        LiveHub& hub = world.hub;
        hub.activate(shopIdentity, &world.vault);
        QCOMPARE(hub.sources(), sources);
        hub.setChat(lines(1));
        hub.saveChat();

        static const QRegularExpression chatFile(QStringLiteral("^tevo5-chat-([0-9a-f]{64})\\.sealed$"));
        // Lists the folder afresh on each call, as QTRY_COMPARE repeats it until the chat file has
        // been written in the background.
        const auto saved = [&] {
            return QDir(world.vault.root()).entryList({QStringLiteral("tevo5-chat-*")}, QDir::Files);
        };
        QTRY_COMPARE(saved().size(), 1);
        const QStringList files = saved();
        const auto match = chatFile.match(files.first());
        QVERIFY2(match.hasMatch(), qPrintable(files.first()));
        QCOMPARE(match.captured(1), hub.recordHash());
        QCOMPARE(hub.recordHash(), sha256Hex(shopIdentity.toUtf8()));
    }

    void unreadableRecordStartsEmptyAndIsKept_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("sealed"); // sealed but not this record, else bytes that do not open

        for (const char* prefix : {"tevo5-chat-", "tevo6-announced-", "tevo6-contacts-", "tevo7-queue-"}) {
            // Four prefixes with two kinds of damage make eight rows, with names such as
            // tevo5-chat-damaged.
            QTest::addRow("%sdamaged", prefix) << QString::fromLatin1(prefix) << false;
            QTest::addRow("%sundecodable", prefix) << QString::fromLatin1(prefix) << true;
        }
    }
    void unreadableRecordStartsEmptyAndIsKept()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, sealed);
        World world;
        IdentityData shop = sample(QStringLiteral("a"));
        world.store(shopIdentity, shop);
        const QString name = prefix + sha256Hex(shopIdentity);
        // The two cases fail at different steps: the sealed one opens and holds valid JSON that
        // does not decode as the record, the other does not open at all.
        if (sealed)
            world.vault.saveData(R"({"not":"this record"})", name);
        else
            world.overwrite(world.file(name), "damaged");
        const QByteArray unreadable = world.read(world.file(name));

        world.hub.activate(shopIdentity, &world.vault);
        // Only the damaged record is expected to be empty; the rest must load as stored.
        if (prefix == u"tevo5-chat-")
            shop.chat.clear();
        else if (prefix == u"tevo6-announced-")
            shop.announced = {};
        else if (prefix == u"tevo6-contacts-")
            shop.contacts.clear();
        else
            shop.queue.clear();
        verifyHolds(world.hub, shop);
        QCOMPARE(world.read(world.file(name) + QStringLiteral(".unreadable")), unreadable);
        // The copy is an extra: loading leaves the unreadable file itself in place, byte for byte.
        QCOMPARE(world.read(world.file(name)), unreadable);
    }

    void keptCopyIsNeverReplaced()
    {
        World world;
        const QString name = nameOf("tevo5-chat-", shopIdentity);
        const QString copy = world.file(name) + QStringLiteral(".unreadable");
        world.overwrite(world.file(name), "first damage");
        LiveHub& hub = world.hub;
        hub.activate(shopIdentity, &world.vault);
        hub.setChat(lines(1));
        hub.saveChat();
        hub.setChat(lines(2));
        hub.saveChat();
        // Saved away from the main thread: the damaged file stays until the first save lands.
        const auto saved = [&]() -> std::optional<LiveHub::Chat> {
            // Until the first save lands, loading the damaged file throws. Turning that into
            // nullopt lets QTRY_COMPARE keep polling instead of ending the test.
            try {
                return world.vault.load<LiveHub::Chat>(name);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        };
        // Waits for the second save, the chat of two lines. Damaging the file sooner would let a
        // save still under way overwrite it.
        QTRY_COMPARE(saved(), std::optional(hub.chat()));
        QCOMPARE(world.read(copy), QByteArray("first damage"));

        // The name now has a kept copy already, so this damage must still give an empty chat but
        // leave the first copy as it was.
        world.overwrite(world.file(name), "second damage");
        hub.activate(clientIdentity, &world.vault);
        hub.activate(shopIdentity, &world.vault);
        QVERIFY(hub.chat().isEmpty());
        QCOMPARE(world.read(copy), QByteArray("first damage"));
    }

    void unreadableSourcesAreKeptOnce()
    {
        World world;
        const QString key = sourcesKey(shopIdentity);
        // Valid JSON, but the id is a number and the other keys are missing, so it does not decode
        // as sources.
        world.settings->setValue(key, QByteArray("[{\"id\":1}]"));
        LiveHub& hub = world.hub;
        hub.activate(shopIdentity, &world.vault);
        QVERIFY(hub.sources().isEmpty());
        QCOMPARE(world.settings->value(key + QStringLiteral(".unreadable")).toByteArray(), QByteArray("[{\"id\":1}]"));

        world.settings->setValue(key, QByteArray("not json"));
        hub.activate(clientIdentity, &world.vault);
        hub.activate(shopIdentity, &world.vault);
        QVERIFY(hub.sources().isEmpty());
        QCOMPARE(world.settings->value(key + QStringLiteral(".unreadable")).toByteArray(), QByteArray("[{\"id\":1}]"));
        // As with the files, the unreadable value stays under its own key, while the kept copy
        // still holds the first one.
        QCOMPARE(world.settings->value(key).toByteArray(), QByteArray("not json"));
    }
};

QUORVANE_TEST_MAIN(LiveHubTest)
#include "tst_livehub.moc"
