#include "HubWorld.h"
#include "core/Digest.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

const QString service = QStringLiteral("com.quorvane.desktop.source");
const QString shopIdentity = QStringLiteral("client:https://app.quorvane.com/api/v1/client/|owner@shop.test");
const QString otherIdentity = QStringLiteral("client:https://app.quorvane.com/api/v1/client/|other@shop.test");
const QString addressText = QStringLiteral("Use the software's https:// sign-in address.");
const QString loginText = QStringLiteral("Enter the username and password Tevo should use.");

class World : public HubWorld {
public:
    World() { hub.activate(shopIdentity, &vault); }

    std::optional<QString> add(const QString& name, const QString& url,
                               const QString& username = QStringLiteral("owner"),
                               const QString& password = QStringLiteral("s3cret"))
    {
        return await(hub.addSource(name, url, username, password));
    }
    // The list as the settings hold it, read back the way the hub reads it.
    LiveHub::Sources stored(const QString& identity = shopIdentity) const
    {
        const QVariant value = settings->value(QStringLiteral("tevo5.sources.tevo5-chat-") + sha256Hex(identity));
        return value.isValid() ? json::decode<LiveHub::Sources>(value.toByteArray()) : LiveHub::Sources();
    }
    std::optional<QString> password(const SourceConnection& source)
    {
        return await(keychain.load(service, source.id.text()));
    }
    // Nothing kept anywhere: no connection, no password, no event, no toast.
    bool untouched() const
    {
        return hub.sources().isEmpty() && stored().isEmpty() && keychain.size() == 0 && hub.feed().isEmpty()
               && !hub.toast();
    }
};

} // namespace

class SourcesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");
        // The address is checked first, whatever the login.
        QTest::newRow("http, empty login")
            << QStringLiteral("http://shopware.test/login") << QString() << QString() << addressText;
        QTest::newRow("no scheme") << QStringLiteral("shopware.test/login") << QStringLiteral("u")
                                   << QStringLiteral("p") << addressText;
        QTest::newRow("no host") << QStringLiteral("https:///login") << QStringLiteral("u") << QStringLiteral("p")
                                 << addressText;
        QTest::newRow("unreadable") << QStringLiteral("https://shop ware.test/") << QStringLiteral("u")
                                    << QStringLiteral("p") << addressText;
        QTest::newRow("user-info") << QStringLiteral("https://user:secret@shopware.test/") << QStringLiteral("u")
                                   << QStringLiteral("p") << addressText;
        QTest::newRow("empty username") << QStringLiteral("https://shopware.test/") << QString() << QStringLiteral("p")
                                        << loginText;
        QTest::newRow("empty password") << QStringLiteral("https://shopware.test/") << QStringLiteral("u") << QString()
                                        << loginText;
    }
    void refused()
    {
        QFETCH(QString, url);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, text);
        World world;
        QCOMPARE(world.add(QStringLiteral("Shopware"), url, username, password), std::optional<QString>(text));
        QVERIFY(world.untouched());
    }

    void addKeepsPasswordApart()
    {
        World world;
        const QString url = QStringLiteral("https://Portal.Shopware.test:8443/sign-in?x=1");
        QCOMPARE(world.add(QString(), url, QStringLiteral("   ")), std::nullopt);
        QCOMPARE(world.hub.sources().size(), 1);
        const SourceConnection source = world.hub.sources().first();
        QCOMPARE(source.name, QStringLiteral("portal.shopware.test"));
        QCOMPARE(source.url, url); // exactly as typed
        QCOMPARE(source.username, QStringLiteral("   "));
        QCOMPARE(world.stored(), world.hub.sources());
        QCOMPARE(world.password(source), std::optional<QString>(QStringLiteral("s3cret")));
        QVERIFY(!world.settings->value(QStringLiteral("tevo5.sources.tevo5-chat-") + sha256Hex(shopIdentity))
                     .toByteArray()
                     .contains("s3cret"));
        QCOMPARE(world.hub.toast(), std::optional<QString>(QStringLiteral("Saved portal.shopware.test")));
        QCOMPARE(world.hub.feed().size(), 1);
        const FeedEvent& event = world.hub.feed().first();
        QVERIFY(event.id.startsWith(u"local-") && Uuid::isValid(event.id.mid(6)));
        QCOMPARE(event.icon, QStringLiteral("link"));
        QCOMPARE(event.tint, Tint::Blue);
        QCOMPARE(event.title, QStringLiteral("Connected portal.shopware.test"));
        QCOMPARE(event.detail, QStringLiteral("Password saved in system keychain"));
        QCOMPARE(event.page, QStringLiteral("Lead Sources"));
        QVERIFY(!event.isNew);

        // The same address again is a second connection with its own password.
        QCOMPARE(world.add(QStringLiteral("Shopware"), url), std::nullopt);
        QCOMPARE(world.hub.sources().size(), 2);
        QVERIFY(world.hub.sources()[1].id != source.id);
        QCOMPARE(world.hub.sources()[1].name, QStringLiteral("Shopware"));
        QCOMPARE(world.keychain.size(), 2);
    }

    void removeForgetsOnlyThisIdentitysSource()
    {
        World world;
        world.hub.activate(otherIdentity, &world.vault);
        QCOMPARE(world.add(QStringLiteral("Other"), QStringLiteral("https://other.test/")), std::nullopt);
        const LiveHub::Sources others = world.stored(otherIdentity);

        world.hub.activate(shopIdentity, &world.vault);
        QCOMPARE(world.add(QStringLiteral("Kept"), QStringLiteral("https://kept.test/")), std::nullopt);
        QCOMPARE(world.add(QStringLiteral("Gone"), QStringLiteral("https://gone.test/")), std::nullopt);
        const SourceConnection kept = world.hub.sources()[0];
        const SourceConnection gone = world.hub.sources()[1];

        await(world.hub.removeSource(gone));
        QCOMPARE(world.hub.sources(), LiveHub::Sources{kept});
        QCOMPARE(world.stored(), LiveHub::Sources{kept});
        QCOMPARE(world.password(gone), std::nullopt);
        QVERIFY(world.password(kept));
        QCOMPARE(world.hub.toast(), std::optional<QString>(QStringLiteral("Removed Gone")));
        QCOMPARE(world.stored(otherIdentity), others);
        QVERIFY(world.password(others.first()));

        // A password already missing still lets the connection go.
        await(world.keychain.remove(service, kept.id.text()));
        await(world.hub.removeSource(kept));
        QVERIFY(world.hub.sources().isEmpty() && world.stored().isEmpty());
    }

    void refusedSaveChangesNothing()
    {
        World world;
        world.keychain.failSaves({-25308, QStringLiteral("interaction not allowed")});
        QCOMPARE(world.add(QStringLiteral("Shopware"), QStringLiteral("https://shopware.test/")),
                 std::optional<QString>(QStringLiteral("System keychain could not save the password.")));
        QVERIFY(world.untouched());
    }
};

QUORVANE_TEST_MAIN(SourcesTest)
#include "tst_sources.moc"
