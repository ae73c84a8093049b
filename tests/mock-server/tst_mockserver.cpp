/*
 * Starts one mock server and checks it over real HTTP and raw sockets: sign-in, sign-out, route
 * credentials, origin checks, scenario prefixes, canned and delayed answers, the request log and
 * connection handling. The server lives for the whole run, so sessions pile up from test to test,
 * while overrides, delays and logged requests are wiped before each test or data row. Most tests
 * are table driven: a slot ending in _data fills rows with a request and the expected status, and
 * the slot of the same name sends that request and compares. Where a row names a credential by a
 * word, a helper signs in afresh and turns it into headers.
 */
#include "WireShapes.h"

#include "core/Uuid.h"
#include "core/json/JsonCodec.h"
#include "platform/MockLogin.h"
#include "support/StubServer.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

using namespace quorvane;
using mock::MockServer;
using test::StubServer;

namespace {

// The two sign-in routes answer differently, and signIn() picks its checks by comparing the row's
// path with this one. A DELETE on the same path ends a bearer session.
const QString nativeSession = QStringLiteral("/api/v1/client/session");
const QString websiteLogin = QStringLiteral("/api/client/login");

// Writes both fields as text every time. Rows that need a missing field, a numeric password or
// broken JSON therefore spell out their bytes by hand.
QByteArray login(const QString& email, const QString& password)
{
    json::Writer w;
    w.beginObject();
    w.field("email", email);
    w.field("password", password);
    w.endObject();
    return w.take();
}

// Accepts 64 lower-case hex digits, the form both kinds of session secret must have. An empty
// value fails, so a missing token or cookie is caught by the same check.
bool isSecret(const QByteArray& text)
{
    // Static, so the pattern is built once and reused by later calls.
    static const QRegularExpression pattern(QStringLiteral("^[a-f0-9]{64}$"));
    return pattern.match(QString::fromLatin1(text)).hasMatch();
}

// Cuts the header at the first ';' and drops the 15 characters of "client_session=", so
// "client_session=ab; Path=/" gives "ab". A header with another cookie name, or with no ';' at
// all, gives an empty array, which isSecret() then rejects.
QByteArray cookieValue(const QByteArray& setCookie)
{
    const QByteArray first = setCookie.left(setCookie.indexOf(';'));
    return first.startsWith("client_session=") ? first.mid(15) : QByteArray();
}

} // namespace

// The server pointer is null until initTestCase() has run. The _data slots may still use it,
// because Qt Test calls them after initTestCase().
class MockServerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StubServer> m_stub;

    // Each call for "bearer" or "cookie" makes a new session, so two calls give two independent
    // credentials. An unknown word is not reported: it falls through to no headers, just as "none"
    // does, so a misspelt kind in a row would be sent as an anonymous request.
    StubServer::Headers credential(const QString& kind, const QString& prefix = {})
    {
        if (kind == u"bearer")
            return m_stub->signInNative(prefix);
        if (kind == u"cookie")
            return m_stub->signInWebsite(prefix);
        // The forged secrets have the right length and alphabet, so a 401 shows that the server
        // looks the session up and does not merely check its form.
        if (kind == u"forged-bearer")
            return {{"Authorization", "Bearer " + QByteArray(64, 'a')}};
        if (kind == u"forged-cookie")
            return {{"Cookie", "client_session=" + QByteArray(64, 'b')}};
        // Reached for "none" and for the empty kind used in the scenario rows.
        return {};
    }

private Q_SLOTS:
    void initTestCase() { m_stub = std::make_unique<StubServer>(); }
    // Runs before every data row as well as before every plain test. Without it an override or
    // delay set by one test would answer the next one, and tests that count log entries would see
    // older requests. Sessions are not reset here.
    void init()
    {
        m_stub->server().clearOverrides();
        m_stub->server().clearDelays();
        m_stub->server().clearRequests();
    }

    void listensOnLoopbackOnly()
    {
        MockServer& server = m_stub->server();
        // Reachable on 127.0.0.1, refused on every other address of this machine.
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            // Only outside IPv4 addresses are probed. On a machine that has none, the loop checks
            // nothing and the test rests on the loopback part.
            if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QTcpSocket probe;
            probe.connectToHost(address, server.port());
            // A refused connection fails at once, while an address that silently drops packets
            // costs the full two seconds.
            QVERIFY2(!probe.waitForConnected(2000), qPrintable(address.toString()));
        }
        // The counterpart of the loop: it shows that the port really is open, so the failed probes
        // above can't be explained by a server that isn't running.
        QTcpSocket loopback;
        loopback.connectToHost(QHostAddress(QHostAddress::LocalHost), server.port());
        QVERIFY(loopback.waitForConnected(2000));

        QVERIFY(server.port() != 0);
        QCOMPARE(server.baseUrl().toString(), QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
        QCOMPARE(server.scenarioUrl(MockServer::Scenario::CallsReady).toString(),
                 QStringLiteral("http://127.0.0.1:%1/calls-ready").arg(server.port()));
        // A scenario can be named by its path text or by its enum value, and both must lead to the
        // same URL.
        QCOMPARE(server.scenarioUrl(QStringLiteral("/not-deployed")),
                 server.scenarioUrl(MockServer::Scenario::NotDeployed));

        // A second server asks for the port the first one holds. listen() reports failure by
        // returning 0 rather than a port number.
        MockServer second;
        QCOMPARE(second.listen(server.port()), quint16(0)); // the port is taken
    }

    // Runs the same 11 cases against both sign-in routes, 22 rows in all. The split between the
    // codes is the rule under test: 401 for a well-formed body with wrong values, 400 for a body
    // that doesn't hold both fields as text. An empty password is therefore 401, a missing one
    // 400.
    void signIn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QString email = MockLogin::email();
        const QString password = MockLogin::password();
        for (const QString& path : {nativeSession, websiteLogin}) {
            const char* kind = path == nativeSession ? "client" : "website";
            // Puts the route kind in front of the case name, so the two passes of the loop give
            // distinct row names such as "client: mock login" and "website: mock login".
            const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s: %s", kind, name); };
            row("mock login") << path << login(email, password) << 200;
            // The e-mail is matched without regard to case or surrounding blanks. The password
            // gets no such leniency, as the row with a space added to it shows.
            row("e-mail in capitals with spaces")
                << path << login(QStringLiteral("  ") + email.toUpper() + QStringLiteral("\t"), password) << 200;
            row("fixed wrong password") << path << login(email, QStringLiteral("bad-entrycode-xq-trial7")) << 401;
            row("password with a space added") << path << login(email, password + QLatin1Char(' ')) << 401;
            row("other e-mail") << path << login(QStringLiteral("someone@example.com"), password) << 401;
            row("empty password") << path << login(email, QString()) << 401;
            // Built by hand because login() can't leave a field out or write a number.
            row("no password") << path << QByteArray("{\"email\":\"") + email.toUtf8() + "\"}" << 400;
            row("password not text") << path << QByteArray("{\"email\":\"") + email.toUtf8() + "\",\"password\":406}"
                                     << 400;
            row("malformed JSON") << path << QByteArray("{\"email\":") << 400;
            row("JSON array") << path << QByteArray("[]") << 400;
            row("empty body") << path << QByteArray() << 400;
        }
    }
    void signIn()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // The origin is sent on both routes. The website login answers 403 without it, which would
        // hide the status this row is about.
        const StubServer::Reply reply = m_stub->send("POST", path, body, m_stub->origin());
        QCOMPARE(reply.status, status);
        QVERIFY(reply.isJson());
        const QByteArray setCookie = reply.header("set-cookie");
        // A refused sign-in must explain itself in JSON and must not hand out a cookie. The checks
        // further down need a session, so the row ends here.
        if (status != 200) {
            QVERIFY(!reply.errorText().isEmpty());
            QVERIFY(setCookie.isEmpty());
            return;
        }
        const json::Document document = json::Document::parse(reply.body);
        // The two routes deliver the secret in different places: the native one inside "data" in
        // the body with no cookie, the website one in an HttpOnly cookie. Each branch checks its
        // own place.
        if (path == nativeSession) {
            const auto data = document.root().object().find("data");
            QVERIFY(data);
            // misfit() describes how an object departs from a shape, and the empty string expected
            // here stands for a match. On failure the description shows up in the test output.
            QCOMPARE(test::misfit(data->object(), test::shapes::session), QString());
            QVERIFY(isSecret(data->object().required<QString>("access_token").toLatin1()));
            QVERIFY(!data->object().required<bool>("must_change_password"));
            QVERIFY(setCookie.isEmpty());
        } else {
            QCOMPARE(test::misfit(document.root().object(), test::shapes::websiteLogin), QString());
            QVERIFY(!document.root().object().required<bool>("mustChangePassword"));
            QVERIFY(isSecret(cookieValue(setCookie)));
            QVERIFY(setCookie.contains("Path=/"));
            QVERIFY(setCookie.contains("HttpOnly"));
        }
    }

    // Signs in twice on each route with the same login and expects different secrets. Tests that
    // end one session and keep another depend on this.
    void everySignInGetsItsOwnSession()
    {
        const QByteArray first = cookieValue(
            m_stub->send("POST", websiteLogin, StubServer::loginBody(), m_stub->origin()).header("set-cookie"));
        const QByteArray second = cookieValue(
            m_stub->send("POST", websiteLogin, StubServer::loginBody(), m_stub->origin()).header("set-cookie"));
        QVERIFY(isSecret(first));
        QVERIFY(isSecret(second));
        QVERIFY(first != second);
        const StubServer::Headers bearerA = m_stub->signInNative();
        const StubServer::Headers bearerB = m_stub->signInNative();
        // If the first sign-in had failed and the second had not, the two header lists would
        // differ and the next check would pass for the wrong reason.
        QVERIFY(!bearerA.isEmpty());
        QVERIFY(bearerA != bearerB);
    }

    // The two ways out answer differently: 204 for the native DELETE, 200 for the website POST.
    void signOutEndsOnlyThatSession_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("client DELETE /session")
            << QStringLiteral("bearer") << QByteArray("DELETE") << nativeSession << 204;
        QTest::newRow("website POST /logout")
            << QStringLiteral("cookie") << QByteArray("POST") << QStringLiteral("/api/client/logout") << 200;
    }
    // Opens two sessions of the same kind and ends one. The calls route is used as the probe
    // because it accepts a bearer as well as a cookie, so one body serves both rows.
    void signOutEndsOnlyThatSession()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        const StubServer::Headers ending = credential(kind);
        const StubServer::Headers staying = credential(kind);
        // Shows that the session worked beforehand. Only then does the 401 after sign-out mean
        // that signing out ended it.
        QCOMPARE(m_stub->send("GET", QStringLiteral("/api/v1/client/calls"), {}, ending).status, 200);
        QCOMPARE(m_stub->send(method, path, {}, ending + m_stub->origin()).status, status);
        QCOMPARE(m_stub->send("GET", QStringLiteral("/api/v1/client/calls"), {}, ending).status, 401);
        QCOMPARE(m_stub->send("GET", QStringLiteral("/api/v1/client/calls"), {}, staying).status, 200);
    }

    // Signing out is harmless when there is nothing to end: the answer is still 200, and the
    // cookie is set to an empty value, which is why ';' follows the '=' directly.
    void logoutWithoutSessionIsAccepted()
    {
        const StubServer::Reply reply = m_stub->send("POST", QStringLiteral("/api/client/logout"), {},
                                                     m_stub->origin());
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.header("set-cookie").startsWith("client_session=;"));
    }

    // Lists routes in two groups. Those under /api/v1/client take a bearer or a cookie, the
    // website's own routes take only the cookie, and the last column records which group a row
    // belongs to.
    void authorisedRoutesCheckTheirCredential_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("bearerAccepted");
        const mock::Fixture& fixture = m_stub->fixture();
        const QString shop = fixture.featuredCustomer().id;
        const QString call = fixture.featuredCall().id;
        // The dereference relies on the featured call of the fixture having a recording.
        const QString recording = *fixture.featuredCall().recordingId;
        // Taken from the fixture's own date and not from the system clock, so the month asked for
        // agrees with the fixture's data.
        const QString month = fixture.today().toString(QStringLiteral("yyyy-MM"));
        const auto client = [](const char* name, const QString& path) {
            QTest::newRow(name) << QByteArray("GET") << QStringLiteral("/api/v1/client") + path << QByteArray() << true;
        };
        client("customers", QStringLiteral("/customers"));
        client("customer", QStringLiteral("/customers/%1?source=shop").arg(shop));
        client("calls", QStringLiteral("/calls"));
        client("customer's calls", QStringLiteral("/calls?customer=%1").arg(shop));
        client("call", QStringLiteral("/calls/%1").arg(call));
        client("transcript", QStringLiteral("/calls/%1/transcript").arg(call));
        client("recording", QStringLiteral("/recordings/%1/media").arg(recording));
        client("bookings", QStringLiteral("/bookings"));
        QTest::newRow("client sign-out") << QByteArray("DELETE") << nativeSession << QByteArray() << true;
        const auto website = [](const char* name, const QString& path) {
            QTest::newRow(name) << QByteArray("GET") << path << QByteArray() << false;
        };
        website("workspace", QStringLiteral("/api/client/workspace?page=1"));
        website("calendar", QStringLiteral("/api/client/calendar?month=") + month);
        website("telegram", QStringLiteral("/api/client/telegram"));
        website("shop customers", QStringLiteral("/api/crm/customers?portal=client&window=all"));
        website("shop customer", QStringLiteral("/api/crm/customers?portal=client&id=") + shop);
        website("catalogue", QStringLiteral("/api/crm/catalog?portal=client"));
        website("receptionist settings", QStringLiteral("/api/crm/tevo/settings?portal=client"));
        // Written out in full because the website() helper makes only GET rows without a body.
        QTest::newRow("telegram connect") << QByteArray("POST") << QStringLiteral("/api/client/telegram")
                                          << QByteArray("{\"action\":\"connect\"}") << false;
    }
    // Sends the row's request five times, once per kind of credential. The workspace row expects
    // 401, 401, 401, 200, 401, and the client sign-out row 401, 401, 401, 204, 204.
    void authorisedRoutesCheckTheirCredential()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, bearerAccepted);
        // Signs in anew for each real credential. The sign-out row needs that, since its DELETE
        // ends the session it is sent with. The result -1 equals no expected status, so a 401
        // without an error text fails the comparison.
        const auto status = [&](const QString& kind) {
            const StubServer::Reply reply = m_stub->send(method, path, body, credential(kind) + m_stub->origin());
            if (reply.status == 401 && reply.errorText().isEmpty())
                return -1; // a refusal must say why, in JSON
            return reply.status;
        };
        QCOMPARE(status(QStringLiteral("none")), 401);
        QCOMPARE(status(QStringLiteral("forged-bearer")), 401);
        QCOMPARE(status(QStringLiteral("forged-cookie")), 401);
        const int ok = method == "DELETE" ? 204 : 200;
        // The cookie must work on every row, including the native sign-out. Only the bearer
        // depends on the group.
        QCOMPARE(status(QStringLiteral("cookie")), ok);
        QCOMPARE(status(QStringLiteral("bearer")), bearerAccepted ? ok : 401);
    }

    void websitePostsNeedTheirOwnOrigin_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<int>("status");
        // Read from the running server, because the accepted origin contains the port it listens
        // on.
        const QByteArray port = QByteArray::number(m_stub->server().port());
        struct Post {
            const char* name;
            QString path;
            QByteArray body;
        };
        const QList<Post> posts{{"login", websiteLogin, StubServer::loginBody()},
                                {"logout", QStringLiteral("/api/client/logout"), {}},
                                {"telegram", QStringLiteral("/api/client/telegram"), "{\"action\":\"connect\"}"}};
        for (const Post& post : posts) {
            QTest::addRow("%s, own origin", post.name) << post.path << post.body << "http://127.0.0.1:" + port << 200;
            QTest::addRow("%s, localhost", post.name) << post.path << post.body << "http://localhost:" + port << 200;
            // An empty value here means that the test body sends no Origin header at all, not an
            // empty one.
            QTest::addRow("%s, no origin", post.name) << post.path << post.body << QByteArray() << 403;
            QTest::addRow("%s, other port", post.name)
                << post.path << post.body << QByteArray("http://127.0.0.1:1") << 403;
            QTest::addRow("%s, other site", post.name)
                << post.path << post.body << QByteArray("https://shop.example") << 403;
            QTest::addRow("%s, own origin with a path", post.name)
                << post.path << post.body << "http://127.0.0.1:" + port + "/api" << 403;
        }
    }
    void websitePostsNeedTheirOwnOrigin()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, origin);
        QFETCH(int, status);
        // Signed in even for the refused rows, so that a 403 comes from the origin and not from a
        // missing session. The telegram post also needs the cookie to reach its 200.
        StubServer::Headers headers = m_stub->signInWebsite();
        if (!origin.isEmpty())
            headers.append({"Origin", origin});
        const StubServer::Reply reply = m_stub->send("POST", path, body, headers);
        QCOMPARE(reply.status, status);
        // A request from a wrong origin must not change the browser's cookie, neither by signing
        // in nor by signing out.
        if (status == 403) {
            QVERIFY(!reply.errorText().isEmpty());
            QVERIFY(reply.header("set-cookie").isEmpty());
        }
    }

    // Each row sends one request under a scenario prefix. Rows without a prefix serve as the
    // baseline, to show that the same request succeeds on the plain server.
    void scenarios_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("kind"); // the credential sent
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        const QString calls = QStringLiteral("/api/v1/client/calls");
        const QString bookings = QStringLiteral("/api/v1/client/bookings");
        const QString workspace = QStringLiteral("/api/client/workspace?page=1");
        // Both are empty strings. The separate names show whether a row leaves out the credential
        // or the prefix.
        const QString none;
        const QString plain;
        const QString notDeployed = MockServer::prefix(MockServer::Scenario::NotDeployed);
        const QString websiteOnly = MockServer::prefix(MockServer::Scenario::WebsiteLogin);
        const QString callsReady = MockServer::prefix(MockServer::Scenario::CallsReady);
        const QString callsMissing = MockServer::prefix(MockServer::Scenario::CallsNotDeployed);
        // status 404 here always means an HTML page without JSON: the "not deployed" answer.
        QTest::newRow("plain: native sign-in") << plain << none << QByteArray("POST") << nativeSession << 200;
        QTest::newRow("plain: calls") << plain << QStringLiteral("bearer") << QByteArray("GET") << calls << 200;
        QTest::newRow("not-deployed: native sign-in")
            << notDeployed << none << QByteArray("POST") << nativeSession << 404;
        QTest::newRow("not-deployed: website login")
            << notDeployed << none << QByteArray("POST") << websiteLogin << 404;
        QTest::newRow("not-deployed: calls")
            << notDeployed << QStringLiteral("bearer") << QByteArray("GET") << calls << 404;
        QTest::newRow("not-deployed: bookings")
            << notDeployed << QStringLiteral("bearer") << QByteArray("GET") << bookings << 404;
        QTest::newRow("not-deployed: customers") << notDeployed << QStringLiteral("bearer") << QByteArray("GET")
                                                 << QStringLiteral("/api/v1/client/customers") << 404;
        QTest::newRow("not-deployed: workspace")
            << notDeployed << QStringLiteral("cookie") << QByteArray("GET") << workspace << 404;
        QTest::newRow("not-deployed: shop customers")
            << notDeployed << QStringLiteral("cookie") << QByteArray("GET")
            << QStringLiteral("/api/crm/customers?portal=client&window=all") << 404;
        QTest::newRow("not-deployed: telegram") << notDeployed << QStringLiteral("cookie") << QByteArray("GET")
                                                << QStringLiteral("/api/client/telegram") << 404;
        QTest::newRow("not-deployed: sign-out")
            << notDeployed << QStringLiteral("bearer") << QByteArray("DELETE") << nativeSession << 404;
        // A path the server doesn't know gets the same kind of page here as the known routes do.
        QTest::newRow("not-deployed: unknown path")
            << notDeployed << none << QByteArray("GET") << QStringLiteral("/favicon.ico") << 404;
        QTest::newRow("website-login: native sign-in")
            << websiteOnly << none << QByteArray("POST") << nativeSession << 404;
        QTest::newRow("website-login: native sign-out")
            << websiteOnly << QStringLiteral("bearer") << QByteArray("DELETE") << nativeSession << 404;
        QTest::newRow("website-login: website login")
            << websiteOnly << none << QByteArray("POST") << websiteLogin << 200;
        // With native sign-in absent, the website's cookie must still open the calls route. This
        // pair of rows is what a client falling back to the website login depends on.
        QTest::newRow("website-login: calls by cookie")
            << websiteOnly << QStringLiteral("cookie") << QByteArray("GET") << calls << 200;
        QTest::newRow("website-login: workspace")
            << websiteOnly << QStringLiteral("cookie") << QByteArray("GET") << workspace << 200;
        QTest::newRow("calls-ready: native sign-in")
            << callsReady << none << QByteArray("POST") << nativeSession << 404;
        QTest::newRow("calls-ready: website login") << callsReady << none << QByteArray("POST") << websiteLogin << 200;
        QTest::newRow("calls-ready: calls by cookie")
            << callsReady << QStringLiteral("cookie") << QByteArray("GET") << calls << 200;
        // Website login and workspace stay up in this scenario while calls and bookings are gone,
        // so a client can be signed in and still find no calls.
        QTest::newRow("calls-not-deployed: native sign-in")
            << callsMissing << none << QByteArray("POST") << nativeSession << 404;
        QTest::newRow("calls-not-deployed: calls")
            << callsMissing << QStringLiteral("cookie") << QByteArray("GET") << calls << 404;
        QTest::newRow("calls-not-deployed: bookings")
            << callsMissing << QStringLiteral("cookie") << QByteArray("GET") << bookings << 404;
        QTest::newRow("calls-not-deployed: website login")
            << callsMissing << none << QByteArray("POST") << websiteLogin << 200;
        QTest::newRow("calls-not-deployed: workspace")
            << callsMissing << QStringLiteral("cookie") << QByteArray("GET") << workspace << 200;
        // Prefixes can be stacked. Website login is 200 under the first prefix alone and 404 once
        // the second is added, so the stricter one decides.
        QTest::newRow("combined: website-login/not-deployed")
            << websiteOnly + notDeployed << none << QByteArray("POST") << websiteLogin << 404;
    }
    // Sends the row's request with the prefix in front of its path, then checks which kind of
    // answer came back as well as the status.
    void scenarios()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, kind);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        // Sessions are shared: the credential is obtained without any prefix.
        const QByteArray body = method == "POST" ? StubServer::loginBody() : QByteArray();
        // The login body goes with every POST, which works because the POST rows here are all
        // sign-ins.
        const StubServer::Reply reply = m_stub->send(method, prefix + path, body, credential(kind) + m_stub->origin());
        QCOMPARE(reply.status, status);
        if (status == 404) {
            QVERIFY(!reply.isJson());
            QVERIFY(!reply.body.isEmpty());
            // Trimmed first, so that leading blanks can't hide a JSON object sent with a different
            // content type.
            QVERIFY(!reply.body.trimmed().startsWith('{'));
        } else {
            QVERIFY(reply.isJson());
        }
    }

    // Checks the list and then follows it: the first incoming call in list order supplies the ids
    // for the transcript and recording requests.
    void callsReadyServesThreeCalls()
    {
        const QString prefix = MockServer::prefix(MockServer::Scenario::CallsReady);
        const StubServer::Headers cookie = m_stub->signInWebsite(prefix);
        QVERIFY(!cookie.isEmpty());
        const StubServer::Reply list = m_stub->send("GET", prefix + QStringLiteral("/api/v1/client/calls"), {}, cookie);
        const json::Document document = json::Document::parse(list.body);
        const json::Value data = *document.root().object().find("data");
        QCOMPARE(test::listMisfit(data, test::shapes::call), QString());
        QStringList sources;
        std::optional<QString> firstIncomingRecording;
        QString firstIncoming;
        for (const json::Value call : data.array()) {
            const QString source = call.object().required<QString>("source");
            sources.append(source);
            // Two source names count as incoming, and the totals below likewise accept either
            // spelling of each direction.
            const bool incoming = source == u"tevo_inbound" || source == u"tevo";
            // The empty test keeps the first match. A later incoming call must not replace the id,
            // or the id and the recording could come from different calls.
            if (incoming && firstIncoming.isEmpty()) {
                firstIncoming = call.object().required<QString>("id");
                firstIncomingRecording = call.object().optional<QString>("recording_id");
            }
        }
        // Two incoming and one outgoing add up to the three entries, which leaves no room for a
        // source of another name.
        QCOMPARE(sources.size(), 3);
        QCOMPARE(sources.count(QStringLiteral("tevo_inbound")) + sources.count(QStringLiteral("tevo")), 2);
        QCOMPARE(sources.count(QStringLiteral("crm_outbound")) + sources.count(QStringLiteral("crm")), 1);
        // Must hold before the media request below, which dereferences this value.
        QVERIFY(firstIncomingRecording && Uuid::isValid(*firstIncomingRecording));

        const auto get = [&](const QString& path) {
            return m_stub->send("GET", prefix + QStringLiteral("/api/v1/client") + path, {}, cookie);
        };
        const StubServer::Reply transcript = get(QStringLiteral("/calls/%1/transcript").arg(firstIncoming));
        QCOMPARE(transcript.status, 200);
        const json::Document segments = json::Document::parse(transcript.body);
        QVERIFY(segments.root().object().find("data")->array().size() >= 1);
        const StubServer::Reply media = get(QStringLiteral("/recordings/%1/media").arg(*firstIncomingRecording));
        QCOMPARE(media.status, 200);
        QVERIFY(media.header("content-type").startsWith("audio/"));
        QVERIFY(!media.body.isEmpty());

        // A call outside the three is not served there, though the whole account has it.
        const QString other = m_stub->fixture().calls().at(3).id;
        // Index 3 is the fourth call of the fixture, the first one beyond the three served here.
        // The same cookie is used on both paths, so the 404 comes from the scenario and not from
        // the session.
        QCOMPARE(get(QStringLiteral("/calls/") + other).status, 404);
        QCOMPARE(m_stub->send("GET", QStringLiteral("/api/v1/client/calls/") + other, {}, cookie).status, 200);
    }

    // Sets two canned answers and checks both what they replace and what they leave alone.
    void overrideAnswersInsteadOfTheFixture()
    {
        MockServer& server = m_stub->server();
        MockServer::Canned canned;
        canned.status = 503;
        canned.contentType = "text/plain";
        canned.body = "maintenance";
        canned.headers = {{"Retry-After", "120"}};
        // The key is the method with the full path, scenario prefix included. The bookings request
        // and the POST further down differ in one part each and so still get the ordinary 404.
        server.setOverride("GET", QStringLiteral("/not-deployed/api/v1/client/calls"), canned);
        MockServer::Canned secondPage;
        secondPage.contentType = "application/json";
        secondPage.body = "{\"company\":{\"name\":\"Other\"},\"total\":9,\"leads\":[]}";
        // The query counts as part of the key: page 2 gets this body while page 1 still comes from
        // the fixture.
        server.setOverride("GET", QStringLiteral("/api/client/workspace?page=2"), secondPage);

        // No credential needed: the override stands in for the whole server at that path.
        const StubServer::Reply overridden = m_stub->send("GET", QStringLiteral("/not-deployed/api/v1/client/calls"));
        QCOMPARE(overridden.status, 503);
        QCOMPARE(overridden.body, QByteArray("maintenance"));
        QCOMPARE(overridden.header("retry-after"), QByteArray("120"));
        QCOMPARE(overridden.header("content-type"), QByteArray("text/plain"));
        QCOMPARE(m_stub->send("GET", QStringLiteral("/not-deployed/api/v1/client/bookings")).status, 404);

        const StubServer::Headers cookie = m_stub->signInWebsite();
        QCOMPARE(m_stub->send("GET", QStringLiteral("/api/client/workspace?page=2"), {}, cookie).body, secondPage.body);
        QVERIFY(m_stub->send("GET", QStringLiteral("/api/client/workspace?page=1"), {}, cookie)
                    .body.contains("MOCK Pellaton Auto"));
        QCOMPARE(m_stub->send("POST", QStringLiteral("/not-deployed/api/v1/client/calls")).status, 404); // other method

        server.clearOverrides();
        // The same request that gave 503 is back to the scenario's own answer once the overrides
        // are gone.
        QCOMPARE(m_stub->send("GET", QStringLiteral("/not-deployed/api/v1/client/calls")).status, 404);
    }

    // A delay can be set in two ways, on an ordinary answer or inside an override, and both must
    // let a later request overtake.
    void delayedAnswersArriveOutOfOrder_data()
    {
        QTest::addColumn<bool>("override");
        QTest::newRow("fixture answer held back") << false;
        QTest::newRow("override with a delay") << true;
    }
    // Starts the slow request first and expects it to finish last, which fails if the server holds
    // up other requests while one answer waits.
    void delayedAnswersArriveOutOfOrder()
    {
        QFETCH(bool, override);
        MockServer& server = m_stub->server();
        const StubServer::Headers bearer = m_stub->signInNative();
        const QString slow = QStringLiteral("/api/v1/client/calls/") + m_stub->fixture().calls().at(0).id;
        const QString fast = QStringLiteral("/api/v1/client/calls/") + m_stub->fixture().calls().at(1).id;
        if (override) {
            MockServer::Canned canned;
            canned.contentType = "application/json";
            canned.body = "{\"data\":{\"id\":\"slow\"}}";
            canned.delayMs = 400;
            server.setOverride("GET", slow, canned);
        } else {
            server.setDelay("GET", slow, 400);
        }
        QStringList finished;
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* first = m_stub->start("GET", slow, {}, bearer);
        QNetworkReply* second = m_stub->start("GET", fast, {}, bearer);
        // Connecting after start() loses nothing, because a reply signals its end from the event
        // loop, and that first runs in the QTRY_COMPARE below.
        connect(first, &QNetworkReply::finished, this, [&] { finished.append(QStringLiteral("slow")); });
        connect(second, &QNetworkReply::finished, this, [&] { finished.append(QStringLiteral("fast")); });
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished, QStringList({QStringLiteral("fast"), QStringLiteral("slow")}));
        // The delay is 400 ms. The 10 ms of leeway allow for a timer that fires slightly early.
        QVERIFY(clock.elapsed() >= 390);
        const StubServer::Reply slowReply = StubServer::finish(first);
        const StubServer::Reply fastReply = StubServer::finish(second);
        QCOMPARE(slowReply.status, 200);
        QCOMPARE(fastReply.status, 200);
        // The canned body holds the word "slow", while the fixture's answer holds the id of the
        // call. This proves that the late reply carried the intended content.
        QVERIFY(slowReply.body.contains(override ? QByteArray("slow") : m_stub->fixture().calls().at(0).id.toLatin1()));
        QVERIFY(fastReply.body.contains(m_stub->fixture().calls().at(1).id.toLatin1()));
    }

    // Makes two requests and reads back each recorded part. The path keeps its scenario prefix,
    // and the query is stored apart from it without the '?'.
    void requestLogKeepsWhatWasSent()
    {
        MockServer& server = m_stub->server();
        const StubServer::Headers cookie = m_stub->signInWebsite(QStringLiteral("/calls-ready"));
        // Drops the sign-in request just made, so that exactly two entries are left to check.
        server.clearRequests();
        m_stub->send("GET", QStringLiteral("/calls-ready/api/crm/customers?portal=client&window=all"), {},
                     cookie + StubServer::Headers{{"X-Trace", "one"}});
        m_stub->send("POST", QStringLiteral("/api/client/telegram"), "{\"action\":\"connect\"}",
                     cookie + m_stub->origin());
        const QList<MockServer::Request> log = server.requests();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].method, QByteArray("GET"));
        QCOMPARE(log[0].path, QStringLiteral("/calls-ready/api/crm/customers"));
        QCOMPARE(log[0].query, QStringLiteral("portal=client&window=all"));
        // Sent as X-Trace but looked up in lower case: the log stores header names that way.
        QCOMPARE(log[0].headers.value("x-trace"), QByteArray("one"));
        QVERIFY(log[0].headers.value("cookie").startsWith("client_session="));
        QVERIFY(log[0].body.isEmpty());
        QCOMPARE(log[1].method, QByteArray("POST"));
        QCOMPARE(log[1].query, QString());
        QCOMPARE(log[1].headers.value("origin"), server.baseUrl().toString().toLatin1());
        QCOMPARE(log[1].body, QByteArray("{\"action\":\"connect\"}"));
        server.clearRequests();
        QVERIFY(server.requests().isEmpty());
    }

    // However long it runs and whatever it is sent, the log keeps the latest requests and small bodies.
    void requestLogStaysBounded()
    {
        MockServer& server = m_stub->server();
        QList<QNetworkReply*> replies;
        // The bound is inclusive, so one request more than the log can hold is sent. Request n=0
        // is pushed out, which leaves n=1 as the oldest entry and n=loggedRequests as the newest.
        for (int n = 0; n <= MockServer::loggedRequests; ++n)
            replies.append(m_stub->start("GET", QStringLiteral("/not-deployed/api/v1/client/calls?n=%1").arg(n)));
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(replies.cbegin(), replies.cend(), [](QNetworkReply* reply) { return reply->isFinished(); }),
            60000);
        qDeleteAll(replies);
        QList<MockServer::Request> log = server.requests();
        QCOMPARE(log.size(), MockServer::loggedRequests);
        QCOMPARE(log.constFirst().query, QStringLiteral("n=1"));
        QCOMPARE(log.constLast().query, QStringLiteral("n=%1").arg(MockServer::loggedRequests));

        // The login body is kept; one just over the size kept is not, though it is answered.
        m_stub->signInWebsite();
        // The JSON around the filler adds 13 bytes, so the body is that much longer than the
        // largest one kept.
        const QByteArray large = "{\"action\":\"" + QByteArray(MockServer::loggedBodyBytes, 'x') + "\"}";
        const StubServer::Reply posted = m_stub->send("POST", QStringLiteral("/api/client/telegram"), large,
                                                      m_stub->origin());
        // Sent without a cookie, hence 401. An answer of this kind shows that the request was
        // handled normally despite its size.
        QCOMPARE(posted.status, 401);
        log = server.requests();
        QCOMPARE(log.size(), MockServer::loggedRequests);
        // The last two entries are the sign-in and the large post, in that order. The total hasn't
        // grown, because each new entry pushed out an old one.
        QCOMPARE(log.at(log.size() - 2).body, StubServer::loginBody());
        QCOMPARE(log.constLast().path, QStringLiteral("/api/client/telegram"));
        // The entry itself stays in the log with its path. Only the body is left out.
        QVERIFY(log.constLast().body.isEmpty());
    }

    // The delayed row covers an answer sent some time after its request was read, when the wish to
    // close must still be remembered. HTTP/1.1 keeps a connection open by default, so the last row
    // sends no header at all.
    void connectionCloseIsHonoured_data()
    {
        QTest::addColumn<QByteArray>("connection");
        QTest::addColumn<bool>("delayed");
        QTest::addColumn<bool>("closed");
        QTest::newRow("close") << QByteArray("Connection: close\r\n") << false << true;
        QTest::newRow("close, delayed answer") << QByteArray("Connection: close\r\n") << true << true;
        QTest::newRow("keep-alive") << QByteArray() << false << false;
    }

    void connectionCloseIsHonoured()
    {
        QFETCH(QByteArray, connection);
        QFETCH(bool, delayed);
        QFETCH(bool, closed);
        if (delayed)
            m_stub->server().setDelay("GET", QStringLiteral("/not-deployed/api/v1/client/calls"), 100);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), m_stub->server().port());
        QVERIFY(socket.waitForConnected(2000));
        // Written by hand on a bare socket to control the Connection header and watch the
        // connection itself. The row's text brings its own line end, so an empty one still leaves
        // a valid request closed by a blank line.
        socket.write("GET /not-deployed/api/v1/client/calls HTTP/1.1\r\nHost: 127.0.0.1\r\n" + connection + "\r\n");
        QByteArray answer;
        // The expression is evaluated again and again until the blank line after the headers
        // arrives. Each pass appends only what is new, so an answer that comes in pieces is put
        // together.
        QTRY_VERIFY((answer += socket.readAll()).contains("\r\n\r\n"));
        // The state is tested first because waitForDisconnected() returns false on a socket that
        // is already closed. A close may take up to two seconds, while 300 ms of silence counts as
        // staying open.
        QCOMPARE(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(closed ? 2000 : 300),
                 closed);
        // Picks up whatever arrived after the headers, during the wait.
        answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), answer.constData());
        QCOMPARE(answer.toLower().contains("connection: close"), closed);
    }

    // Two ways to exceed the limit. The first declares one byte too many but sends 16, so the
    // refusal has to come from the header alone. The second declares no length and sends up to
    // twice the limit, so the server has to count what arrives.
    void largeBodyIsRefused_data()
    {
        QTest::addColumn<QByteArray>("framing");
        QTest::addColumn<qint64>("sent");
        const QByteArray over = QByteArray::number(MockServer::bodyLimit + 1);
        QTest::newRow("declared, barely sent") << "Content-Length: " + over + "\r\n" << qint64(16);
        QTest::newRow("streamed without a length")
            << QByteArray("Transfer-Encoding: chunked\r\n") << 2 * MockServer::bodyLimit;
    }

    // Answered 413 while the body arrives, so the server never holds it whole.
    void largeBodyIsRefused()
    {
        QFETCH(QByteArray, framing);
        QFETCH(qint64, sent);
        MockServer& server = m_stub->server();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), server.port());
        QVERIFY(socket.waitForConnected(2000));
        socket.write("POST /api/client/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     + framing + "\r\n");
        const bool chunked = framing.contains("chunked");
        // Stops early once the server hangs up, which is expected in the chunked row. The declared
        // row passes through once: 16 bytes go out, then written jumps to 16384 and ends the loop.
        for (qint64 written = 0; written < sent && socket.state() == QAbstractSocket::ConnectedState;
             written += 16 * 1024) {
            const QByteArray block(16 * 1024, ' ');
            // A chunk is its size in hex, a line end, the data and another line end; 16384 bytes
            // are announced as "4000". The closing chunk of size zero is never sent, so the answer
            // can't depend on the body being complete.
            socket.write(chunked ? QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n"
                                 : block.left(int(qMin<qint64>(sent, block.size()))));
            // Pushes each block out before the next, so the data doesn't just collect in the
            // socket's buffer and the loop gets a chance to see a closed connection.
            socket.waitForBytesWritten(2000);
        }
        QByteArray answer;
        QTRY_VERIFY((answer += socket.readAll()).contains("\r\n\r\n"));
        QVERIFY2(answer.startsWith("HTTP/1.1 413"), answer.constData());
        // After the refusal the server must also close, since the rest of the body would otherwise
        // be taken for the next request.
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(2000));
        // A refused request leaves no log entry. The log was emptied in init(), and this test
        // makes no other request.
        QVERIFY(server.requests().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the definition.
QUORVANE_TEST_MAIN(MockServerTest)
#include "tst_mockserver.moc"
