/*
 * Runs the CRM request layer against a mock HTTP server in the same process and checks both ends:
 * what the server received, and what the caller got back as a value, an answer or an error
 * sentence. init builds a fresh MockAccount for each test function and data row; a test takes a
 * client from it, signed out or restored with a token, mostly sets an override on the server, and
 * then sends. The client interface is reached through get and send and the website interface
 * through websiteRequest, and the two differ in paths, credentials and error wording. Request
 * counts start at zero once the client is in hand, so any token has to be made before that.
 */
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "support/TestMain.h"

#include "MockAccount.h"

#include <QSignalSpy>
#include <QTcpServer>

using namespace quorvane;
using namespace Qt::StringLiterals;
using test::await;
using test::sentence;
using Canned = mock::MockServer::Canned;

namespace {
Canned canned(int status, const char* contentType, const char* body, int delayMs = 0)
{
    return test::MockAccount::canned(status, contentType, body, delayMs);
}
} // namespace

// Lets Canned be a column type, since addColumn and QFETCH identify a column by its metatype. The
// macro specialises a template of Qt's, so it has to stand outside every namespace and name the
// type in full.
Q_DECLARE_METATYPE(quorvane::mock::MockServer::Canned)

// The request layer against the mock account server in this process.
class CRMRequestsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;
    // This pointer and the next one point into *m_mock. They are good from init until cleanup and
    // are not deleted here.
    mock::MockServer* m_server = nullptr;
    test::ClientWorld* m_world = nullptr;

    // A client that holds no token. Requests from it either pass false for authorisation, go to
    // the website login, or are expected to fail with "Please sign in."
    CRM& signedOut() { return m_mock->client({}, false); }
    CRM& restored(const QString& token) { return m_mock->restored(token); }
    QString nativeToken() { return m_mock->nativeToken(); }
    QString websiteToken() { return m_mock->websiteToken(); }
    QStringList newLog() const { return m_mock->newLog(); }
    static CRM::TextMap mockLogin() { return test::MockAccount::login(); }

    // Zero requests or more than one end the run through qFatal. QCOMPARE is no use here: when it
    // fails it returns without a value, which a function returning a reference does not allow.
    const mock::MockServer::Request& onlyRequest()
    {
        if (m_server->requests().size() != 1)
            qFatal("expected exactly one request, the server saw %d", int(m_server->requests().size()));
        return m_server->requests().constFirst();
    }

private Q_SLOTS:
    // Runs before every data row as well as every plain test, so overrides, logs and keychain
    // entries of one row do not reach the next.
    void init()
    {
        m_mock = std::make_unique<test::MockAccount>();
        m_server = &m_mock->server;
        m_world = &m_mock->world;
    }

    // Runs after a failed check too. The references the helpers handed out end with the mock, so
    // no test may keep one beyond its own body.
    void cleanup() { m_mock.reset(); }

    void pathsCarryValuesAsValues_data()
    {
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("path");
        // An empty key stands for no query at all, so the expected path ends without a question
        // mark.
        QTest::newRow("record") << QStringList{u"calls"_s, u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s, u"transcript"_s}
                                << QString() << QString()
                                << u"/calls/6F9619FF-8B86-D011-B42D-00C04FC964FF/transcript"_s;
        QTest::newRow("month") << QStringList{u"calendar"_s} << u"month"_s << u"2026-03"_s
                               << u"/calendar?month=2026-03"_s;
        // Left as they are, & would start a second parameter called id and # would turn the rest
        // into a fragment. Encoded as %26, %3D and %23 they stay inside the one value.
        QTest::newRow("a value cannot add a parameter")
            << QStringList{u"calls"_s} << u"customer"_s << u"x&id=y#z"_s << u"/calls?customer=x%26id%3Dy%23z"_s;
    }

    // Built apart, a value stays one value however it is spelled; the address then takes the path as it is.
    void pathsCarryValuesAsValues()
    {
        QFETCH(QStringList, segments);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, path);
        const QUrlQuery query = key.isEmpty() ? QUrlQuery() : QUrlQuery{{key, value}};
        const QString built = CRMRequests::path(segments, query);
        QCOMPARE(built, path);
        // Building an address sends nothing, so a client without a token is enough.
        CRM& crm = signedOut();
        const QUrl address = crm.apiURL(built);
        // Decoding the finished address must give the value back, which fails if it was encoded
        // twice: %2526 would come back as %26 instead of &. In the row without a query both sides
        // are empty strings.
        QCOMPARE(QUrlQuery(address).queryItemValue(key, QUrl::FullyDecoded), value);
        QCOMPARE(address.path(), u"/api/v1/client/"_s + segments.join(u'/'));
    }

    void clientRequestCarriesTheBearerToken()
    {
        CRM& crm = restored(nativeToken());
        const auto customers = await(crm.get<QList<CRMCustomer>>(QStringLiteral("/customers")));
        // The client interface lists leads and shop customers together, so the expected length is
        // the sum of the two fixtures.
        QCOMPARE(customers.size(), m_server->fixture().leads().size() + m_server->fixture().shopCustomers().size());

        const auto& request = onlyRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/api/v1/client/customers"));
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
        QVERIFY(request.headers.value("authorization").startsWith("Bearer "));
        // Cookie and Origin belong to website requests; a native token has to travel in the
        // Authorization header alone.
        QVERIFY(!request.headers.contains("cookie"));
        QVERIFY(!request.headers.contains("origin"));
        // The log holds the path as the caller gave it, without the /api/v1/client prefix that the
        // server saw.
        QCOMPARE(newLog(), QStringList{QStringLiteral("GET /customers")});
    }

    // The same request is seen from both ends: the server receives source=shop, while the client's
    // log entry stops at the customer id.
    void logLeavesTheQueryOut()
    {
        CRM& crm = restored(nativeToken());
        const QString id = m_server->fixture().featuredCustomer().id;
        await(crm.get<CRMCustomer>(QStringLiteral("/customers/") + id + QStringLiteral("?source=shop")));
        QCOMPARE(newLog(), QStringList{QStringLiteral("GET /customers/") + id});
        QCOMPARE(onlyRequest().query, QStringLiteral("source=shop"));
    }

    void bodyAndCallerHeaders()
    {
        CRM& crm = signedOut();
        // The final false lets the request go out without a token, which a login needs. send
        // returns the undecoded answer, so the status can be checked directly.
        const CRM::Answer answer = await(crm.send(QStringLiteral("POST"), QStringLiteral("/session"), mockLogin(),
                                                  {{QStringLiteral("Accept"), QStringLiteral("application/vnd.test")}},
                                                  false));
        QCOMPARE(answer.status, 200);
        const auto& request = onlyRequest();
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // The caller's Accept replaces the JSON default instead of joining it.
        QCOMPARE(request.headers.value("accept"), QByteArray("application/vnd.test"));
        QVERIFY(!request.headers.contains("authorization"));
        // Compared as decoded maps, so neither the order of the keys nor the spacing of the JSON
        // matters.
        const auto body = json::decode<QMap<QString, QString>>(request.body);
        QCOMPARE(body, mockLogin());
    }

    void websiteRequestCarriesCookieAndOrigin_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("serverPath");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("logged");
        QTest::newRow("website") << "/workspace?page=1"
                                 << "/api/client/workspace"
                                 << "page=1"
                                 << "GET website /workspace";
        // A path under /crm goes below /api, while /workspace goes below /api/client. In both
        // cases the query reaches the server and stays out of the log.
        QTest::newRow("crm") << "/crm/customers?portal=client&window=all"
                             << "/api/crm/customers"
                             << "portal=client&window=all"
                             << "GET website /crm/customers";
    }

    void websiteRequestCarriesCookieAndOrigin()
    {
        QFETCH(QString, path);
        QFETCH(QString, serverPath);
        QFETCH(QString, query);
        QFETCH(QString, logged);
        const QString token = websiteToken();
        CRM& crm = restored(token);
        const CRM::Answer answer = await(crm.websiteRequest(QStringLiteral("GET"), path));
        QCOMPARE(answer.status, 200);
        const auto& request = onlyRequest();
        QCOMPARE(request.path, serverPath);
        QCOMPARE(request.query, query);
        // mid(4) drops the "web:" that marks a website token in storage; the cookie carries just
        // the part after it. So web:0123... is sent as client_session=0123...
        QCOMPARE(request.headers.value("cookie"), "client_session=" + token.mid(4).toLatin1());
        // Origin is scheme, host and port of the base address with no path behind them, so it has
        // to be built from the port the mock server was given.
        QCOMPARE(request.headers.value("origin"),
                 QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()).toLatin1());
        QVERIFY(!request.headers.contains("authorization"));
        QCOMPARE(newLog(), QStringList{logged});
    }

    // A website session authorises client-interface requests with its cookie, never a Bearer header.
    void websiteTokenOnTheClientInterface()
    {
        const QString token = websiteToken();
        CRM& crm = restored(token);
        await(crm.get<QList<CRMBooking>>(QStringLiteral("/bookings")));
        const auto& request = onlyRequest();
        QCOMPARE(request.headers.value("cookie"), "client_session=" + token.mid(4).toLatin1());
        QVERIFY(!request.headers.contains("authorization"));
    }

    // A 404 is read as the whole interface being absent unless a JSON body gives a non-empty error
    // text; then it is an ordinary refusal about one record. The three rows that lack such a text
    // share one sentence.
    void clientStatusMapping_data()
    {
        QTest::addColumn<Canned>("answer");
        QTest::addColumn<QString>("sentence");
        const QString notDeployed = QStringLiteral(
            "Not deployed yet. This Quorvane server does not have the Tevo client API (/api/v1/client) yet.");
        QTest::newRow("404 html") << canned(404, "text/html", "<h1>Not Found</h1>") << notDeployed;
        QTest::newRow("404 json without error") << canned(404, "application/json", R"({"detail":"x"})") << notDeployed;
        QTest::newRow("404 json with empty error") << canned(404, "application/json", R"({"error":""})") << notDeployed;
        QTest::newRow("404 json error") << canned(404, "application/json", R"({"error":"Call not found"})")
                                        << "Quorvane returned 404: Call not found";
        // The bytes are the same as in the row before. The content type alone decides that the
        // body is not read as JSON, and so the 404 falls back to the deployment sentence.
        QTest::newRow("404 error text but not json")
            << canned(404, "text/plain", R"({"error":"Call not found"})") << notDeployed;
        QTest::newRow("500 json error") << canned(500, "application/json", R"({"error":"Database down"})")
                                        << "Quorvane returned 500: Database down";
        // Without a usable error text the standard reason phrase of the status fills the sentence.
        // The 503 row shows that an error which is an object, not a string, counts as unusable
        // too.
        QTest::newRow("500 unreadable body")
            << canned(500, "text/html", "<h1>oops</h1>") << "Quorvane returned 500: Internal Server Error";
        QTest::newRow("503 error not text") << canned(503, "application/json", R"({"error":{"code":1}})")
                                            << "Quorvane returned 503: Service Unavailable";
        QTest::newRow("403") << canned(403, "application/json", R"({"error":"Not your shop"})")
                             << "Quorvane returned 403: Not your shop";
        // A 401 is shown without its status number: the server's own text if there is one,
        // otherwise the request to sign in again.
        QTest::newRow("401 empty") << canned(401, "", "") << "Please sign in again.";
        QTest::newRow("401 text") << canned(401, "application/json", R"({"error":"Token revoked"})") << "Token revoked";
        // A 200 is no success by itself: the payload has to sit under "data" and every element has
        // to decode. One customer without an id makes the whole list fail instead of being
        // skipped.
        QTest::newRow("200 without data") << canned(200, "application/json", R"({"items":[]})")
                                          << "Quorvane returned 200: Unexpected response format";
        QTest::newRow("200 wrong shape") << canned(200, "application/json", R"({"data":[{"name":"no id"}]})")
                                         << "Quorvane returned 200: Unexpected response format";
        QTest::newRow("200 not json") << canned(200, "text/html", "<html>")
                                      << "Quorvane returned 200: Unexpected response format";
        // With two "data" keys in one object neither is picked; the answer counts as unreadable.
        QTest::newRow("200 data given twice") << canned(200, "application/json", R"({"data":[{"id":"c1"}],"data":[]})")
                                              << "Quorvane returned 200: Unexpected response format";
    }

    void clientStatusMapping()
    {
        QFETCH(Canned, answer);
        QFETCH(QString, sentence);
        CRM& crm = restored(nativeToken());
        m_server->setOverride("GET", QStringLiteral("/api/v1/client/customers"), answer);
        // The function needs its namespace here because the column variable of the same name hides
        // it. It runs the closure and gives back the text of the error thrown inside.
        QCOMPARE(test::sentence([&] { await(crm.get<QList<CRMCustomer>>(QStringLiteral("/customers"))); }), sentence);
    }

    // The website interface words its failures differently: a 404 means not deployed even with a
    // JSON error, and a 401 gets one fixed sentence whatever the body says.
    void websiteStatusMapping_data()
    {
        QTest::addColumn<Canned>("answer");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("404 with json error")
            << canned(404, "application/json", R"({"error":"Nope"})")
            << "Not deployed yet. This Quorvane server does not have the Tevo client API (/api/v1/client) yet.";
        // The fallback here is a general sentence, where the client interface would give the
        // reason phrase "Internal Server Error".
        QTest::newRow("500 unreadable") << canned(500, "text/html", "<h1>oops</h1>")
                                        << "Quorvane returned 500: Request could not be completed";
        QTest::newRow("500 without error") << canned(500, "application/json", R"({"message":"x"})")
                                           << "Quorvane returned 500: Request could not be completed";
        // An empty error text is taken as it is, so the sentence ends right after the colon and
        // its space. On the client interface an empty text counts as none.
        QTest::newRow("500 empty error") << canned(500, "application/json", R"({"error":""})")
                                         << "Quorvane returned 500: ";
        QTest::newRow("409 error") << canned(409, "application/json", R"({"error":"Busy"})")
                                   << "Quorvane returned 409: Busy";
        QTest::newRow("401") << canned(401, "application/json", R"({"error":"expired"})")
                             << "Email/password is incorrect or your session ended. Please sign in.";
    }

    void websiteStatusMapping()
    {
        QFETCH(Canned, answer);
        QFETCH(QString, sentence);
        CRM& crm = restored(websiteToken());
        // Overrides match on method and path. The portal=client query of the request below is not
        // part of the match.
        m_server->setOverride("GET", QStringLiteral("/api/crm/catalog"), answer);
        QCOMPARE(test::sentence([&] {
                     await(crm.websiteRequest(QStringLiteral("GET"), QStringLiteral("/crm/catalog?portal=client")));
                 }),
                 sentence);
    }

    // The rows differ in the token held, not in the interface asked: both send through get, so the
    // second row is a website cookie on client-interface paths.
    void expiryOnTheCurrentToken_data()
    {
        QTest::addColumn<bool>("website");
        QTest::newRow("client interface") << false;
        QTest::newRow("website interface") << true;
    }

    // A 401 ends the session it was sent with: the token leaves memory and keychain and the data goes.
    // Answers to requests sent with that same token arriving afterwards belong to a session already
    // gone and end nothing more.
    void expiryOnTheCurrentToken()
    {
        QFETCH(bool, website);
        CRM& crm = restored(website ? websiteToken() : nativeToken());
        // Read while the session still stands, so that the keychain is searched later under the
        // name the entry was saved with.
        const QString account = crm.account();
        m_server->setOverride("GET", QStringLiteral("/api/v1/client/calls"), canned(401, "", ""));
        // Held back by 150 ms so that this 401 arrives after the one for the calls has already
        // ended the session.
        m_server->setOverride("GET", QStringLiteral("/api/v1/client/bookings"), Canned{401, {}, {}, {}, 150});
        // The spies start once the client is signed in, so they count the changes made by the
        // expiry and nothing earlier.
        QSignalSpy phases(&crm.session(), &AccountSession::phaseChanged);
        QSignalSpy messages(&crm.session(), &AccountSession::messageChanged);

        bool lateFailed = false;
        // The closure outlives the task that runs it.
        const auto lateBody = [&]() -> QCoro::Task<> {
            try {
                co_await crm.get<QList<CRMBooking>>(QStringLiteral("/bookings"));
            } catch (const CRMError& error) {
                lateFailed = error == CRMError::unauthorized({});
            }
        };
        // A QCoro task runs at once up to its first suspension, so the bookings request is on its
        // way before the calls are asked for.
        auto late = lateBody();
        QCOMPARE(sentence([&] { await(crm.get<QList<CRMCall>>(QStringLiteral("/calls"))); }),
                 QStringLiteral("Please sign in again."));
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm.session().message(), QStringLiteral("Your session ended. Sign in again."));
        QVERIFY(!m_world->keychain.contains(QStringLiteral("com.quorvane.desktop.crm"), account));
        // The task has to finish inside this function because its closure refers to local
        // variables. Its caller still gets the unauthorized error, although the session it
        // belonged to is gone.
        await(std::move(late));
        QVERIFY(lateFailed);
        // Two 401 answers but one change of phase and one of message: the late answer changed
        // nothing.
        QCOMPARE(phases.count(), 1);
        QCOMPARE(messages.count(), 1);
        // Without a token nothing more is sent.
        QCOMPARE(sentence([&] { await(crm.get<QList<CRMCall>>(QStringLiteral("/calls"))); }),
                 QStringLiteral("Please sign in."));
    }

    // On the website interface too, a 401 to the current token ends the session.
    void websiteUnauthorizedEndsTheSession()
    {
        CRM& crm = restored(websiteToken());
        const QString account = crm.account();
        m_server->setOverride("GET", QStringLiteral("/api/client/workspace"),
                              canned(401, "application/json", R"({"error":"expired"})"));
        // The caller and the session get different texts: the request fails with the website's
        // sentence, while the session shows that it ended.
        QCOMPARE(
            sentence([&] { await(crm.websiteRequest(QStringLiteral("GET"), QStringLiteral("/workspace?page=1"))); }),
            QStringLiteral("Email/password is incorrect or your session ended. Please sign in."));
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm.session().message(), QStringLiteral("Your session ended. Sign in again."));
        QVERIFY(crm.refresher().snapshot().customers.isEmpty());
        QVERIFY(!m_world->keychain.contains(QStringLiteral("com.quorvane.desktop.crm"), account));
    }

    // A 401 to the login says that the credentials sent with it were wrong and nothing about the
    // token already held. The caller gets the error, but phase and keychain entry stay.
    void websiteLoginRefusalIsNoExpiry()
    {
        CRM& crm = restored(websiteToken());
        m_server->setOverride("POST", QStringLiteral("/api/client/login"),
                              canned(401, "application/json", R"({"error":"bad"})"));
        QCOMPARE(
            sentence([&] { await(crm.websiteRequest(QStringLiteral("POST"), QStringLiteral("/login"), mockLogin())); }),
            QStringLiteral("Email/password is incorrect or your session ended. Please sign in."));
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        QVERIFY(m_world->keychain.contains(QStringLiteral("com.quorvane.desktop.crm"), crm.account()));
    }

    // The missing token is noticed before sending, so neither the client's log nor the server's
    // list gains an entry.
    void unauthorizedRequestWithoutTokenIsNotSent()
    {
        CRM& crm = signedOut();
        QCOMPARE(sentence([&] { await(crm.get<QList<CRMCall>>(QStringLiteral("/calls"))); }),
                 QStringLiteral("Please sign in."));
        QVERIFY(newLog().isEmpty());
        QVERIFY(m_server->requests().isEmpty());
    }

    void callChangesAreNeverSent_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("place a call") << "POST"
                                      << "/calls";
        QTest::newRow("change a call") << "PUT"
                                       << "/calls/6F9619FF-8B86-D011-B42D-00C04FC964FF";
        QTest::newRow("delete a call") << "DELETE"
                                       << "/calls/6F9619FF-8B86-D011-B42D-00C04FC964FF";
        // The path merely starts with /calls and is not below it, yet it is refused as well. A
        // check for an exact /calls or for /calls/ would let it through.
        QTest::newRow("dial") << "POST"
                              << "/calls-dial?to=1";
        // Only the exact spelling GET counts as reading. Any other spelling falls on the refusing
        // side, so a new method is blocked until it is allowed.
        QTest::newRow("lower-case get") << "get"
                                        << "/calls";
    }

    void callChangesAreNeverSent()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        // The client holds a valid token, so the refusal comes from the method and path and not
        // from a missing session.
        CRM& crm = restored(nativeToken());
        QCOMPARE(sentence([&] { await(crm.send(method, path)); }), QStringLiteral("Click-to-call is turned off."));
        QVERIFY(newLog().isEmpty());
        QVERIFY(m_server->requests().isEmpty());
        // Reading calls is still allowed.
        await(crm.get<QList<CRMCall>>(QStringLiteral("/calls")));
        QCOMPARE(newLog(), QStringList{QStringLiteral("GET /calls")});
    }

    // A redirect to another server is not followed: that server never sees the credential, and the
    // redirect itself is the answer.
    void crossOriginRedirectIsRefused_data()
    {
        QTest::addColumn<bool>("website");
        QTest::addColumn<QString>("target"); // {other}: the other server's port, {this}: this one's
        QTest::newRow("other port") << false << "http://127.0.0.1:{other}/api/v1/client/bookings";
        // Both names reach the same machine and port, but an origin is compared by its host as
        // written, so this counts as another server.
        QTest::newRow("other host name, same port") << false << "http://localhost:{this}/api/v1/client/bookings";
        QTest::newRow("website, other port") << true << "http://127.0.0.1:{other}/api/client/workspace";
    }

    void crossOriginRedirectIsRefused()
    {
        QFETCH(bool, website);
        QFETCH(QString, target);
        mock::MockServer elsewhere;
        // Port 0 asks the system for a free port, and a result of 0 means that listening failed.
        QVERIFY(elsewhere.listen(0) != 0);
        CRM& crm = restored(website ? websiteToken() : nativeToken());
        // The data function runs before init has made a server, so the rows carry placeholders,
        // filled in here once both ports are known.
        const QByteArray location = QString(target)
                                        .replace(QStringLiteral("{other}"), QString::number(elsewhere.port()))
                                        .replace(QStringLiteral("{this}"), QString::number(m_server->port()))
                                        .toLatin1();
        const QString path = website ? QStringLiteral("/api/client/workspace")
                                     : QStringLiteral("/api/v1/client/customers");
        m_server->setOverride("GET", path, Canned{302, {}, {}, {{"Location", location}}, 0});

        const QString failure = website ? sentence([&] {
            await(crm.websiteRequest(QStringLiteral("GET"), QStringLiteral("/workspace?page=1")));
        })
                                        : sentence(
                                            [&] { await(crm.get<QList<CRMCustomer>>(QStringLiteral("/customers"))); });
        // The redirect is turned into an error like any other unexpected status: the reason phrase
        // on the client interface, the general sentence on the website interface.
        QCOMPARE(failure, website ? QStringLiteral("Quorvane returned 302: Request could not be completed")
                                  : QStringLiteral("Quorvane returned 302: Found"));
        QVERIFY(elsewhere.requests().isEmpty());
        // This count is what proves the localhost row. Its target is this very server, so the
        // other server's list would stay empty even if the redirect had been followed.
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
    }

    void sameOriginRedirectIsFollowed()
    {
        CRM& crm = restored(nativeToken());
        m_server->setOverride("GET", QStringLiteral("/api/v1/client/customers"),
                              Canned{307, {}, {}, {{"Location", "/api/v1/client/bookings"}}, 0});
        // Asked for as customers but decoded as bookings, because the relative Location leads to
        // the bookings on the same server. The size check shows that the second answer was the one
        // decoded.
        const auto bookings = await(crm.get<QList<CRMBooking>>(QStringLiteral("/customers")));
        QCOMPARE(bookings.size(), m_server->fixture().bookings().size());
        QCOMPARE(m_server->requests().size(), 2);
        // The credential goes along on a hop within the same origin; without it the second request
        // would be refused.
        QVERIFY(m_server->requests().at(1).headers.value("authorization").startsWith("Bearer "));
        // One request of ours, however many hops it took.
        QCOMPARE(newLog(), QStringList{QStringLiteral("GET /customers")});
    }

    void redirectLoopEnds()
    {
        CRM& crm = restored(nativeToken());
        m_server->setOverride("GET", QStringLiteral("/api/v1/client/customers"),
                              Canned{302, {}, {}, {{"Location", "/api/v1/client/customers"}}, 0});
        QCOMPARE(sentence([&] { await(crm.get<QList<CRMCustomer>>(QStringLiteral("/customers"))); }),
                 QStringLiteral("Quorvane returned 302: Found"));
        // One first request and 16 redirects make 17. After that the last 302 is handed back as
        // the answer, so a loop fails instead of running on.
        QCOMPARE(m_server->requests().size(), 17);
    }

    // A request is under way from its sending to its answer or its failure, however many hops it takes.
    void transfersUnderWayUntilTheyEnd()
    {
        CRM& crm = restored(nativeToken());
        QCOMPARE(crm.transfersUnderWay(), 0);
        // The delays fix the order: the redirect answers after 100 ms and its target follows
        // without a delay, while the failing request takes 800 ms and is still open when the first
        // one ends.
        m_server->setOverride("GET", QStringLiteral("/api/v1/client/customers"),
                              Canned{307, {}, {}, {{"Location", "/api/v1/client/bookings"}}, 100});
        m_server->setOverride("GET", QStringLiteral("/api/v1/client/calls"),
                              canned(500, "application/json", R"({"error":"down"})", 800));
        auto answered = crm.get<QList<CRMBooking>>(QStringLiteral("/customers"));
        auto refused = crm.get<QList<CRMCall>>(QStringLiteral("/calls"));
        // Both requests count as soon as get has returned, before anything is awaited. The
        // redirect below adds no third one, and the failure lowers the count just as the success
        // does.
        QCOMPARE(crm.transfersUnderWay(), 2);
        QVERIFY(!await(std::move(answered)).isEmpty());
        QCOMPARE(crm.transfersUnderWay(), 1);
        QCOMPARE(sentence([&] { await(std::move(refused)); }), QStringLiteral("Quorvane returned 500: down"));
        QCOMPARE(crm.transfersUnderWay(), 0);
    }

    void serverOutOfReach()
    {
        // A port that was just free: nothing listens there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        CRM& crm = signedOut();
        crm.setBaseURL(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const QString client = sentence(
            [&] { await(crm.send(QStringLiteral("POST"), QStringLiteral("/session"), mockLogin(), {}, false)); });
        QVERIFY2(client.startsWith(QStringLiteral("Cannot reach Quorvane: ")), qPrintable(client));
        // The website interface passes the network's own failure on.
        try {
            await(crm.websiteRequest(QStringLiteral("POST"), QStringLiteral("/login"), mockLogin()));
            QFAIL("no failure");
        } catch (const TransferError& error) {
            // The network's wording depends on the platform, so it is not spelled out. The raw
            // error plus the prefix must equal the client interface's sentence for the same closed
            // port.
            QCOMPARE(QStringLiteral("Cannot reach Quorvane: ") + error.description(), client);
        }
        // An attempt is logged when it is made, so both appear although no server answered.
        QCOMPARE(crm.requestLog(),
                 (QStringList{QStringLiteral("POST /session"), QStringLiteral("POST website /login")}));
    }

    // Plain http is accepted for the local machine alone. The port here is the mock server's own,
    // so the host is the reason for the refusal, and it comes before logging: the log stays empty,
    // unlike for a server out of reach.
    void invalidBaseSendsNothing()
    {
        CRM& crm = signedOut();
        crm.setBaseURL(QStringLiteral("http://192.168.1.5:%1").arg(m_server->port()));
        const QString invalid = QStringLiteral(
            "Use an https:// Quorvane address (http:// only for localhost testing).");
        QCOMPARE(sentence([&] {
                     await(crm.send(QStringLiteral("POST"), QStringLiteral("/session"), mockLogin(), {}, false));
                 }),
                 invalid);
        QCOMPARE(
            sentence([&] { await(crm.websiteRequest(QStringLiteral("POST"), QStringLiteral("/login"), mockLogin())); }),
            invalid);
        QVERIFY(crm.requestLog().isEmpty());
    }
};

// Q_OBJECT is used on a class defined in a .cpp file, so moc's code for it has to be included at
// the end, after the class.
QUORVANE_TEST_MAIN(CRMRequestsTest)
#include "tst_crmrequests.moc"
