#include "account/MockAccount.h"
#include "core/json/JsonReader.h"
#include "hub/TelegramGroup.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;
using Phase = TelegramGroup::Phase;
using Kind = TelegramGroup::Phase::Kind;

namespace {

const QString telegramPath = QStringLiteral("/api/client/telegram");
const QString signInText = QStringLiteral("Sign in with your Quorvane client login to mirror Telegram.");
const QString networkText = QStringLiteral("Couldn't reach Quorvane for Telegram right now. I'll retry every minute.");

Phase phase(Kind kind) { return {kind, {}}; }

MockAccount::Canned workspace(const char* links, const char* rest = R"("messages":[])")
{
    return MockAccount::canned(200, "application/json",
                               (QByteArray(R"({"links":)") + links + ',' + rest + '}').constData());
}

} // namespace

class TelegramGroupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MockAccount> m_mock;
    MockAccount& mock() { return *m_mock; }

    // A group attached to a client signed in on the website interface.
    void attachWebsite(TelegramGroup& group)
    {
        group.attach(mock().restored(mock().websiteToken()));
        mock().startLogHere();
    }

    QList<QByteArray> telegramRequests()
    {
        QList<QByteArray> seen;
        for (const auto& request : mock().server.requests()) {
            if (request.path == telegramPath)
                seen.append(request.method + ' ' + request.body);
        }
        return seen;
    }

private Q_SLOTS:
    void init() { m_mock = std::make_unique<MockAccount>(); }
    void cleanup() { m_mock.reset(); }

    void freshAndResetState()
    {
        TelegramGroup group;
        QCOMPARE(group.phase(), phase(Kind::unknown));
        QVERIFY(group.links().isEmpty());
        QVERIFY(group.ready());
        QCOMPARE(group.connect(), std::nullopt);
        QCOMPARE(group.lastCheck(), std::nullopt);
        QVERIFY(!group.busy());

        attachWebsite(group);
        mock().server.setOverride("GET", telegramPath,
                                  workspace(R"([{"id":"1","active":true}])", R"("messages":[],"telegramReady":false)"));
        await(group.refresh());
        await(group.createLink());
        QVERIFY(!group.links().isEmpty() && group.connect() && group.lastCheck());
        QVERIFY(!group.ready());

        group.reset();
        QCOMPARE(group.phase(), phase(Kind::unknown));
        QVERIFY(group.links().isEmpty());
        QCOMPARE(group.connect(), std::nullopt);
        QCOMPARE(group.lastCheck(), std::nullopt);
        QVERIFY(!group.ready()); // kept, like busy and the transport
        await(group.refresh());
        QCOMPARE(group.phase(), phase(Kind::linked));
    }

    void withoutWebsiteSession()
    {
        TelegramGroup group;
        // Signed out, then signed in over the client interface: neither gives a transport.
        group.attach(mock().client());
        QCOMPARE(await(group.refresh()), QList<TGMessage>());
        QCOMPARE(group.phase(), Phase::unavailable(signInText));

        group.attach(mock().restored(mock().nativeToken()));
        QCOMPARE(await(group.refresh()), QList<TGMessage>());
        QCOMPARE(group.phase(), Phase::unavailable(signInText));
        TGLink pending;
        pending.id = mock().server.fixture().telegramLinks()[1].id;
        QVERIFY(!await(group.approve(pending)));
        await(group.createLink());
        QCOMPARE(group.connect(), std::nullopt);
        QVERIFY(telegramRequests().isEmpty());
    }

    void checkingOnlyFromUnknown()
    {
        TelegramGroup group;
        attachWebsite(group);
        QList<Phase> phases;
        connect(&group, &TelegramGroup::phaseChanged, this, [&] { phases.append(group.phase()); });

        const QList<TGMessage> messages = await(group.refresh());
        QCOMPARE(phases, (QList<Phase>{phase(Kind::checking), phase(Kind::linked)}));
        QCOMPARE(messages.size(), mock().server.fixture().telegramMessages().size());
        QCOMPARE(messages.first().id, mock().server.fixture().telegramMessages().first().id);
        QCOMPARE(group.active().size(), 1);
        QCOMPARE(group.active().first().name(), QStringLiteral("Pellaton Auto front desk"));
        QCOMPARE(group.pendingLinks().size(), 1);
        QCOMPARE(group.pendingLinks().first().name(), QStringLiteral("Private chat"));

        // From unavailable the phase waits for the answer.
        mock().server.setOverride("GET", telegramPath,
                                  MockAccount::canned(503, "application/json", R"({"error":"Maintenance"})"));
        await(group.refresh());
        QCOMPARE(group.phase(), Phase::unavailable(QStringLiteral("Quorvane returned 503: Maintenance")));
        mock().server.clearOverrides();
        phases.clear();
        await(group.refresh());
        QCOMPARE(phases, QList<Phase>{phase(Kind::linked)});
    }

    void phaseOfAnswer_data()
    {
        QTest::addColumn<QByteArray>("links");
        QTest::addColumn<QByteArray>("ready");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("isReady");
        QTest::addColumn<QStringList>("active");

        QTest::newRow("active and pending is pending") << QByteArray(R"([{"id":"a","active":true,"pending":true}])")
                                                       << QByteArray() << phase(Kind::pending) << true << QStringList();
        QTest::newRow("active alone is linked")
            << QByteArray(R"([{"id":"a","active":true}])") << QByteArray(R"(,"telegramReady":true)")
            << phase(Kind::linked) << true << QStringList{QStringLiteral("a")};
        QTest::newRow("neither is not linked")
            << QByteArray(R"([{"id":"a","active":false}])") << QByteArray(R"(,"telegramReady":false)")
            << phase(Kind::notLinked) << false << QStringList();
        QTest::newRow("no links") << QByteArray("[]") << QByteArray() << phase(Kind::notLinked) << true
                                  << QStringList();
        QTest::newRow("active in the server's order")
            << QByteArray(
                   R"([{"id":"b","active":true},{"id":"p","pending":true},{"id":"a","active":true,"pending":false}])")
            << QByteArray() << phase(Kind::linked) << true << QStringList{QStringLiteral("b"), QStringLiteral("a")};
    }
    void phaseOfAnswer()
    {
        QFETCH(QByteArray, links);
        QFETCH(QByteArray, ready);
        QFETCH(Phase, phase);
        QFETCH(bool, isReady);
        QFETCH(QStringList, active);

        TelegramGroup group;
        attachWebsite(group);
        mock().server.setOverride("GET", telegramPath,
                                  workspace(links.constData(), (R"("messages":[])" + ready).constData()));
        await(group.refresh());
        QCOMPARE(group.phase(), phase);
        QCOMPARE(group.ready(), isReady);
        QStringList activeIds;
        for (const TGLink& link : group.active())
            activeIds.append(link.id);
        QCOMPARE(activeIds, active);
    }

    void undecodableAnswerKeepsTheLinks_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no messages") << QByteArray(R"({"links":[]})");
        QTest::newRow("ready as text") << QByteArray(R"({"links":[],"messages":[],"telegramReady":"yes"})");
        QTest::newRow("link without id") << QByteArray(R"({"links":[{"title":"x"}],"messages":[]})");
        QTest::newRow("title as number") << QByteArray(R"({"links":[{"id":"a","title":5}],"messages":[]})");
        QTest::newRow("message body as number") << QByteArray(R"({"links":[],"messages":[{"id":"m","body":1}]})");
        QTest::newRow("not JSON") << QByteArray("<html>");
    }
    void undecodableAnswerKeepsTheLinks()
    {
        QFETCH(QByteArray, body);
        TelegramGroup group;
        attachWebsite(group);
        await(group.refresh());
        const TelegramGroup::Links links = group.links();
        const auto lastCheck = group.lastCheck();
        QCOMPARE(links.size(), 2);

        mock().server.setOverride("GET", telegramPath, MockAccount::canned(200, "application/json", body.constData()));
        QCOMPARE(await(group.refresh()), QList<TGMessage>());
        QCOMPARE(group.phase(), Phase::unavailable(networkText));
        QCOMPARE(group.links(), links);
        QCOMPARE(group.lastCheck(), lastCheck);
    }

    void describe_data()
    {
        QTest::addColumn<std::shared_ptr<std::exception>>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("unauthorized, whatever its message") << std::shared_ptr<std::exception>(
            std::make_shared<CRMError>(CRMError::unauthorized(QStringLiteral("Please sign in."))))
                                                            << QStringLiteral("Sign in again to mirror Telegram.");
        QTest::newRow("not deployed") << std::shared_ptr<std::exception>(std::make_shared<CRMError>(
            CRMError::notDeployed())) << QStringLiteral("Telegram isn't available on this Quorvane server yet.");
        const CRMError server = CRMError::server(502, QStringLiteral("Bad gateway"));
        QTest::newRow("other client error")
            << std::shared_ptr<std::exception>(std::make_shared<CRMError>(server)) << server.description();
        const CRMError offline = CRMError::offline(QStringLiteral("No response"));
        QTest::newRow("offline") << std::shared_ptr<std::exception>(std::make_shared<CRMError>(offline))
                                 << offline.description();
        QTest::newRow("transfer") << std::shared_ptr<std::exception>(
            std::make_shared<TransferError>(QStringLiteral("Connection refused")))
                                  << networkText;
        QTest::newRow("undecodable") << std::shared_ptr<std::exception>(
            std::make_shared<json::DecodeError>(json::DecodeError::Reason::Missing))
                                     << networkText;
    }
    void describe()
    {
        QFETCH(std::shared_ptr<std::exception>, error);
        QFETCH(QString, text);
        QCOMPARE(TelegramGroup::describe(*error), text);
    }

    void wireStatusesReachThePhase_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("401") << 401 << QStringLiteral("Sign in again to mirror Telegram.");
        QTest::newRow("404") << 404 << QStringLiteral("Telegram isn't available on this Quorvane server yet.");
    }
    void wireStatusesReachThePhase()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        TelegramGroup group;
        attachWebsite(group);
        mock().server.setOverride("GET", telegramPath,
                                  MockAccount::canned(status, "application/json", R"({"error":"x"})"));
        await(group.refresh());
        QCOMPARE(group.phase(), Phase::unavailable(text));
    }

    void approve()
    {
        TelegramGroup group;
        attachWebsite(group);
        await(group.refresh());
        mock().server.clearRequests();
        QSignalSpy busy(&group, &TelegramGroup::busyChanged);

        TGLink numbered = group.pendingLinks().first();
        numbered.id = QStringLiteral("42");
        QVERIFY(!await(group.approve(numbered)));
        QVERIFY(telegramRequests().isEmpty());
        QCOMPARE(busy.count(), 0);

        const TGLink pending = group.pendingLinks().first();
        QVERIFY(await(group.approve(pending)));
        const QList<QByteArray> sent = telegramRequests();
        QCOMPARE(sent.size(), 2);
        const TelegramGroup::TextMap body{{QStringLiteral("action"), QStringLiteral("approve")},
                                          {QStringLiteral("linkId"), pending.id}};
        QCOMPARE(json::decode<TelegramGroup::TextMap>(sent[0].mid(5)), body);
        QVERIFY(sent[0].startsWith("POST "));
        QCOMPARE(sent[1], QByteArray("GET "));
        QCOMPARE(group.active().size(), 2);
        QVERIFY(group.pendingLinks().isEmpty());
        QCOMPARE(busy.count(), 2);
        QVERIFY(!group.busy());

        // A link the server does not know: the failure is the phase, and the approval did not happen.
        TGLink unknown = pending;
        unknown.id = Uuid::create().text();
        QVERIFY(!await(group.approve(unknown)));
        QCOMPARE(group.phase(),
                 Phase::unavailable(QStringLiteral("Telegram isn't available on this Quorvane server yet.")));
        QVERIFY(!group.busy());
    }

    void createLink()
    {
        TelegramGroup group;
        attachWebsite(group);
        await(group.createLink());
        QVERIFY(group.connect());
        QVERIFY(group.connect()->url->startsWith(u"https://t.me/"));
        QVERIFY(group.connect()->groupCommand->startsWith(u"/connect "));
        QCOMPARE(group.connect()->expiresInSeconds, std::optional<qint64>(900));
        QCOMPARE(group.phase(), phase(Kind::unknown)); // no refresh follows
        const auto offer = group.connect();

        mock().server.setOverride("POST", telegramPath, MockAccount::canned(200, "application/json", R"({"url":7})"));
        await(group.createLink());
        QCOMPARE(group.phase(), Phase::unavailable(networkText));
        QCOMPARE(group.connect(), offer);
        QVERIFY(!group.busy());
    }

    void answersFromBeforeResetChangeNothing()
    {
        TelegramGroup group;
        attachWebsite(group);
        await(group.refresh());
        const TGLink pending = group.pendingLinks().first();
        group.reset();

        mock().server.clearRequests();
        mock().server.setDelay("GET", telegramPath, 300);
        mock().server.setDelay("POST", telegramPath, 300);
        auto refresh = group.refresh();
        auto approval = group.approve(pending);
        auto connect = group.createLink();
        QVERIFY(group.busy());
        group.reset();

        QCOMPARE(await(std::move(refresh)), QList<TGMessage>());
        QVERIFY(!await(std::move(approval)));
        await(std::move(connect));
        QCOMPARE(group.phase(), phase(Kind::unknown));
        QVERIFY(group.links().isEmpty());
        QCOMPARE(group.connect(), std::nullopt);
        QCOMPARE(group.lastCheck(), std::nullopt);
        QVERIFY(!group.busy());
        // The stale approval sent its POST but no refresh of its own.
        QCOMPARE(telegramRequests().size(), 3);
    }

    void clientGoneMeansSignIn()
    {
        TelegramGroup group;
        {
            MockAccount other;
            group.attach(other.restored(other.websiteToken()));
        }
        await(group.refresh());
        QCOMPARE(group.phase(), Phase::unavailable(QStringLiteral("Sign in again to mirror Telegram.")));
    }
};

QUORVANE_TEST_MAIN(TelegramGroupTest)
#include "tst_telegramgroup.moc"
