/*
 * Takes an account session through sign-in, renewal, expiry, sign-out and start-up against the
 * mock server and compares phase, message, keychain, settings and the order of requests. A sign-in
 * asks one interface and turns to the other on a 404; the token it gets is stored, and a refresh
 * then loads the lists. A 401 to the current token either renews a website session with the kept
 * password or ends it. The "/website-login" prefix stands for a server with a website login but no
 * client login, and "/not-deployed" for one with neither. Renewals run apart from the request that
 * met the 401, so tests call settle before they look at the result, and startLogHere sets the
 * point from which newLog counts.
 */
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "support/TestMain.h"

#include "MockAccount.h"

#include <QRegularExpression>

using namespace quorvane;
using test::await;
using Canned = mock::MockServer::Canned;

namespace {

const QString notDeployedSentence = QStringLiteral(
    "Not deployed yet. This Quorvane server does not have the Tevo client API (/api/v1/client) yet.");
// Shown after a website sign-in by the user. A renewal and a start-up restore leave the message
// empty, so this text also tells which of them came last.
const QString websiteConnected = QStringLiteral(
    "Connected to your CRM. Leads and bookings are read-only. Open Calls to check the separate calling backend.");
const QString sessionEnded = QStringLiteral("Your session ended. Sign in again.");
const QString invalidSession = QStringLiteral("The CRM did not return a valid client session.");
// 16 lower-case hex digits written four times give the 64 that a session cookie needs. The form is
// right, but the mock server never issued it.
const QString validCookie = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Adds one Set-Cookie header per entry and keeps their order, which the rows with two session
// cookies depend on. An empty list gives a successful login that brings no session.
Canned loginAnswer(QList<QByteArray> setCookies, const char* body = R"({"mustChangePassword":false})")
{
    Canned answer{200, "application/json", QByteArray(body), {}, 0};
    for (const QByteArray& cookie : setCookies)
        answer.headers.append({"Set-Cookie", cookie});
    return answer;
}

// No token at all counts as false. The anchors demand the whole text: "web:" and 64 lower-case hex
// digits, 68 characters in all.
bool isWebsiteToken(const std::optional<QString>& token)
{
    static const QRegularExpression form(QStringLiteral("^web:[a-f0-9]{64}$"));
    return token && form.match(*token).hasMatch();
}

} // namespace

// Each test source has its own main and is a program of its own, so the column type is declared
// here again.
Q_DECLARE_METATYPE(quorvane::mock::MockServer::Canned)

// Sign-in through either interface, the kept session and password, renewal, expiry and sign-out.
class CRMSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;

    test::MockAccount& mock() { return *m_mock; }

private Q_SLOTS:
    // No client is made here. A client acts on what keychain and settings hold when it starts, so
    // tests have to fill those first.
    void init() { m_mock = std::make_unique<test::MockAccount>(); }
    void cleanup() { m_mock.reset(); }

    // The client interface answers the first request, so the log shows no website request: one
    // login, then the three lists of the refresh.
    void nativeSignIn()
    {
        CRM& crm = mock().client();
        await(crm.session().signIn(MockLogin::password()));
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        QCOMPARE(crm.session().message(), QStringLiteral("Signed in to 127.0.0.1."));
        // The token is kept; a native sign-in never keeps the password.
        const auto token = mock().storedToken();
        QVERIFY(token && !token->startsWith(u"web:"));
        QCOMPARE(mock().keptPassword(), std::nullopt);
        // The flag is kept per host and records that the client interface has answered there.
        // Later sign-ins read it to decide which interface to ask first.
        QCOMPARE(mock().world.standardSettings()->value(QStringLiteral("crm.nativeDeployed.127.0.0.1")).toBool(), true);
        // The sign-in waited for its refresh.
        QCOMPARE(crm.requestLog(), (QStringList{QStringLiteral("POST /session"), QStringLiteral("GET /customers"),
                                                QStringLiteral("GET /calls"), QStringLiteral("GET /bookings")}));
        QVERIFY(!crm.refresher().snapshot().customers.isEmpty());
        QVERIFY(crm.refresher().lastRefresh().has_value());
    }

    void websiteFallbackAfterNative404_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("keep signed in") << true;
        QTest::newRow("do not keep") << false;
    }

    void websiteFallbackAfterNative404()
    {
        QFETCH(bool, keep);
        CRM& crm = mock().client(QStringLiteral("/website-login"));
        crm.session().setKeepSignedIn(keep);
        await(crm.session().signIn(MockLogin::password()));
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        QCOMPARE(crm.session().message(), websiteConnected);
        // The first three entries show the path taken: the client interface gives a 404, the
        // website login succeeds, and the refresh opens with the workspace. The rest of the
        // refresh is left out of the comparison.
        QCOMPARE(crm.requestLog().mid(0, 3),
                 (QStringList{QStringLiteral("POST /session"), QStringLiteral("POST website /login"),
                              QStringLiteral("GET website /workspace")}));
        QVERIFY(isWebsiteToken(mock().storedToken()));
        // The choice to stay signed in decides about the password alone; the token is stored in
        // both rows.
        QCOMPARE(mock().keptPassword(), keep ? std::optional<QString>(MockLogin::password()) : std::nullopt);
        // The client interface answered with 404, so the flag must be absent, not merely false.
        QVERIFY(!mock().world.standardSettings()->contains(QStringLiteral("crm.nativeDeployed.127.0.0.1")));
        QCOMPARE(crm.refresher().snapshot().companyName, mock().server.fixture().companyName());
    }

    // One 404 from each interface ends the attempt in its own phase, apart from signedOut, so that
    // a missing server feature is not taken for a wrong password. Nothing is stored.
    void bothInterfacesMissing()
    {
        CRM& crm = mock().client(QStringLiteral("/not-deployed"));
        await(crm.session().signIn(MockLogin::password()));
        QCOMPARE(crm.session().phase(), CRMPhase::notDeployed);
        QCOMPARE(crm.session().message(), notDeployedSentence);
        QCOMPARE(crm.requestLog(),
                 (QStringList{QStringLiteral("POST /session"), QStringLiteral("POST website /login")}));
        QCOMPARE(mock().world.keychain.size(), 0);
    }

    // Under "--qa-mock" the website is asked first, and a 404 there is asked once more.
    void qaMockSignsInThroughTheWebsiteAtStartUp()
    {
        auto crm = mock().world.client({QStringLiteral("tevo"), QStringLiteral("--qa-mock")}, true);
        // The start-up sign-in runs once the event loop does; aim it at this test's server first.
        crm->setBaseURL(mock().base());
        QTRY_COMPARE(crm->session().phase(), CRMPhase::signedIn);
        // Signed in comes before the lists are loaded. The refresh has to be over before the
        // override below, or its requests would run into the next step.
        QTRY_VERIFY(!crm->refresher().refreshing());
        QCOMPARE(crm->requestLog().first(), QStringLiteral("POST website /login"));
        QVERIFY(!crm->requestLog().contains(QStringLiteral("POST /session")));
        // Memory only: nothing reached the keychain.
        QCOMPARE(mock().world.keychain.size(), 0);

        mock().server.setOverride("POST", QStringLiteral("/api/client/login"),
                                  test::MockAccount::canned(404, "text/html", "<h1>404</h1>"));
        await(crm->session().signIn(MockLogin::password()));
        QCOMPARE(crm->session().phase(), CRMPhase::notDeployed);
        // The POST entries are the start-up login and the two attempts of the second sign-in.
        // mid(1) drops the first, which leaves two website logins and no client-interface login.
        QCOMPARE(crm->requestLog().filter(QStringLiteral("POST")).mid(1),
                 (QStringList{QStringLiteral("POST website /login"), QStringLiteral("POST website /login")}));
    }

    // A native flag kept from earlier sends a website-first host to the client interface first.
    void nativeFlagTurnsTheOrderAround()
    {
        auto crm = mock().world.client({QStringLiteral("tevo"), QStringLiteral("--qa-mock")}, true);
        crm->setBaseURL(mock().base());
        QTRY_VERIFY(crm->session().phase() == CRMPhase::signedIn && !crm->refresher().refreshing());
        // A client started with "--qa-mock" reads the self-test settings, so the flag has to go
        // there; written to the standard settings it would have no effect here.
        mock().world.selfTestSettings()->setValue(QStringLiteral("crm.nativeDeployed.127.0.0.1"), true);
        // Marks the end of the start-up's entries, so that the entry at this position is the first
        // request of the second sign-in.
        const qsizetype before = crm->requestLog().size();
        await(crm->session().signIn(MockLogin::password()));
        QCOMPARE(crm->session().phase(), CRMPhase::signedIn);
        QCOMPARE(crm->requestLog().at(before), QStringLiteral("POST /session"));
    }

    void wrongPassword_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("message");
        QTest::newRow("client interface") << QString() << "Email or password is incorrect.";
        QTest::newRow("website") << "/website-login"
                                 << "Email/password is incorrect or your session ended. Please sign in.";
    }

    // Unlike a 404, a 401 from the client interface is a final answer, and its own sentence is
    // shown. With the prefix the client interface is missing, so the refusal and its wording come
    // from the website.
    void wrongPassword()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, message);
        CRM& crm = mock().client(prefix);
        await(crm.session().signIn(QStringLiteral("not-the-password")));
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm.session().message(), message);
        QCOMPARE(mock().world.keychain.size(), 0);
        // No token is held: a refresh sends nothing.
        const qsizetype before = crm.requestLog().size();
        await(crm.refresher().refresh());
        QCOMPARE(crm.requestLog().size(), before);
    }

    // Spaces and tabs around the email are cut off, while the password goes out exactly as typed
    // because blanks may be part of it. The body checked is that of the first request, the
    // client-interface attempt, so it does not matter how the sign-in ends.
    void loginBody()
    {
        CRM& crm = mock().client(QStringLiteral("/website-login"));
        crm.session().setEmail(QStringLiteral(" \t") + MockLogin::email() + QStringLiteral("\t "));
        await(crm.session().signIn(QStringLiteral("  spaced pw ")));
        const auto body = json::decode<QMap<QString, QString>>(mock().server.requests().constFirst().body);
        QCOMPARE(body.value(QStringLiteral("email")), MockLogin::email());
        QCOMPARE(body.value(QStringLiteral("password")), QStringLiteral("  spaced pw "));
    }

    void sessionCookieRules_data()
    {
        QTest::addColumn<Canned>("answer");
        QTest::addColumn<bool>("accepted");
        // The attributes after the first semicolon are not part of the cookie's value, so the 64
        // digits still have to be found in front of them.
        const QByteArray good = "client_session=" + validCookie.toLatin1() + "; Path=/; HttpOnly";
        QTest::newRow("valid") << loginAnswer({good}) << true;
        QTest::newRow("among other cookies") << loginAnswer({"theme=dark; Path=/", good}) << true;
        QTest::newRow("no cookie") << loginAnswer({}) << false;
        QTest::newRow("upper-case digits")
            << loginAnswer({"client_session=" + validCookie.toUpper().toLatin1()}) << false;
        // 63 digits are one short, and the next row has the right length with a letter outside a
        // to f. Length and alphabet are tested apart.
        QTest::newRow("too short") << loginAnswer({"client_session=" + validCookie.left(63).toLatin1()}) << false;
        QTest::newRow("not hex") << loginAnswer({"client_session=" + QByteArray(64, 'g')}) << false;
        // The first client_session cookie decides. A valid one behind a bad one does not rescue
        // the login, and a bad one behind a valid one does no harm.
        QTest::newRow("first of two invalid") << loginAnswer({"client_session=bad", good}) << false;
        QTest::newRow("first of two valid") << loginAnswer({good, "client_session=bad"}) << true;
    }

    void sessionCookieRules()
    {
        QFETCH(Canned, answer);
        QFETCH(bool, accepted);
        CRM& crm = mock().client(QStringLiteral("/website-login"));
        // The mock server does not know these cookies; without a kept password nothing renews them.
        crm.session().setKeepSignedIn(false);
        mock().server.setOverride("POST", QStringLiteral("/website-login/api/client/login"), answer);
        await(crm.session().signIn(MockLogin::password()));
        // The phase is not checked for an accepted cookie: the server does not know it and may
        // already have ended the session. What counts is that it was sent.
        if (accepted) {
            // The sign-in's refresh went out with the accepted cookie.
            const auto requests = mock().server.requests();
            // Request 0 is the client-interface attempt and request 1 the website login, so index
            // 2 is the first request of the refresh. The size check protects that index.
            QVERIFY(requests.size() > 2);
            QCOMPARE(requests.at(2).headers.value("cookie"), "client_session=" + validCookie.toLatin1());
        } else {
            QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
            QCOMPARE(crm.session().message(), invalidSession);
            QCOMPARE(mock().world.keychain.size(), 0);
            // The attempt and the login, and then nothing: a refused cookie must not lead to a
            // refresh.
            QCOMPARE(mock().server.requests().size(), 2);
        }
    }

    void refusedSignIns_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Canned>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("flagged"); // the client interface answered: its flag is set, whatever the body
        const QString change = QStringLiteral(
            "Your account needs a new password. Change it at /client/password on the Quorvane website, then sign in here again.");
        const QString unreadable = QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
        // The answer does contain a token, but the demand for a new password comes first and the
        // token is neither used nor stored. The client interface nests that field under "data";
        // the website has it at the top level and in another spelling.
        QTest::newRow("native password change")
            << "/api/v1/client/session"
            << test::MockAccount::canned(200, "application/json",
                                         R"({"data":{"access_token":"t","must_change_password":true}})")
            << change << true;
        QTest::newRow("website password change")
            << "/website-login/api/client/login"
            << loginAnswer({"client_session=" + validCookie.toLatin1()}, R"({"mustChangePassword":true})") << change
            << false;
        QTest::newRow("native body unreadable")
            << "/api/v1/client/session" << test::MockAccount::canned(200, "text/html", "<html>") << unreadable << true;
        // The JSON is readable, so the sentence names the full path of the missing key in place of
        // the general format error.
        QTest::newRow("native token missing")
            << "/api/v1/client/session"
            << test::MockAccount::canned(200, "application/json", R"({"data":{"token_type":"Bearer"}})")
            << QStringLiteral("The data couldn’t be read because “data.access_token” is missing.") << true;
        // The cookie is valid and "[]" is valid JSON, yet the login fails: the body has to be an
        // object before the cookie counts.
        QTest::newRow("website body not an object")
            << "/website-login/api/client/login" << loginAnswer({"client_session=" + validCookie.toLatin1()}, "[]")
            << unreadable << false;
        // A 503 does not mean that the interface is missing, so the server's own message stands,
        // and it does not prove that the interface works, so the flag stays unset.
        QTest::newRow("server error") << "/api/v1/client/session"
                                      << test::MockAccount::canned(503, "application/json",
                                                                   R"({"error":"Maintenance"})")
                                      << "Quorvane returned 503: Maintenance" << false;
    }

    void refusedSignIns()
    {
        QFETCH(QString, path);
        QFETCH(Canned, answer);
        QFETCH(QString, message);
        QFETCH(bool, flagged);
        // The override path contains the prefix, so the client's base has to follow the row;
        // otherwise the override would never match.
        CRM& crm = mock().client(path.startsWith(u"/website-login") ? QStringLiteral("/website-login") : QString());
        mock().server.setOverride("POST", path, answer);
        await(crm.session().signIn(MockLogin::password()));
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm.session().message(), message);
        QCOMPARE(mock().world.keychain.size(), 0);
        // A missing setting reads as false, so one comparison covers both the set and the unset
        // case.
        QCOMPARE(mock().world.standardSettings()->value(QStringLiteral("crm.nativeDeployed.127.0.0.1")).toBool(),
                 flagged);
    }

    // A token the keychain refuses is not held either: never a session that lives only in clear text.
    void keychainRefusalKeepsNothing_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("client interface") << QString();
        QTest::newRow("website") << "/website-login";
    }

    void keychainRefusalKeepsNothing()
    {
        QFETCH(QString, prefix);
        CRM& crm = mock().client(prefix);
        // Set before the sign-in, so that the login succeeds and storing the token is the step
        // that fails. The status code 5 comes back in the message.
        mock().world.keychain.failSaves(KeychainStatus{5, QStringLiteral("locked")});
        await(crm.session().signIn(MockLogin::password()));
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm.session().message(), QStringLiteral("System keychain could not store the session (5)."));
        QCOMPARE(mock().world.keychain.size(), 0);
        const qsizetype before = crm.requestLog().size();
        // A token still held in memory would show here as new requests. The log does not grow, so
        // the session was dropped there too.
        await(crm.refresher().refresh());
        QCOMPARE(crm.requestLog().size(), before);
        // A website token written to the settings as plain text would give itself away by its
        // prefix.
        for (const QString& key : mock().world.standardSettings()->keys())
            QVERIFY2(!mock().world.standardSettings()->value(key).toString().contains(u"web:"), qPrintable(key));
    }

    // A 401 to the current website token is renewed with the kept password; the data stays on show.
    void expiryRenewsTheSession()
    {
        CRM& crm = mock().signedIn(QStringLiteral("/website-login"));
        const auto before = mock().storedToken();
        const auto customers = crm.refresher().snapshot().customers;
        // One refusal only: the renewed session's own refresh finds the calls again.
        mock().server.setOverride("GET", QStringLiteral("/website-login/api/v1/client/calls"),
                                  test::MockAccount::canned(401, "", ""), 1);
        // The refresh returns once it has met the 401, while the renewal goes on by itself. settle
        // waits for it and for the refresh that follows, and before that the checks would be
        // premature.
        await(crm.refresher().refresh());
        QVERIFY(mock().settle());
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        QCOMPARE(crm.session().message(), QString());
        const auto after = mock().storedToken();
        QVERIFY(isWebsiteToken(after));
        // Both tokens have the same form, so inequality is what shows that a new session was
        // issued.
        QVERIFY(after != before);
        QCOMPARE(crm.refresher().snapshot().customers, customers);
        // The log was started after the first sign-in, so this one login is the renewal.
        QCOMPARE(mock().newLog().count(QStringLiteral("POST website /login")), 1);
    }

    void refusalDuringTheFirstRefresh_data()
    {
        QTest::addColumn<QString>("refused");
        // The workspace is the first request of a website refresh and the calls come later, so the
        // rows cover a refusal before and after other lists have been asked for.
        QTest::newRow("website leads") << QStringLiteral("/website-login/api/client/workspace");
        QTest::newRow("calls") << QStringLiteral("/website-login/api/v1/client/calls");
    }

    // A refusal during the sign-in's own refresh drops that refresh; the renewed session's refresh
    // runs once it is over, so the lists are loaded rather than left empty without an issue.
    void refusalDuringTheFirstRefresh()
    {
        QFETCH(QString, refused);
        CRM& crm = mock().client(QStringLiteral("/website-login"));
        mock().server.setOverride("GET", refused, test::MockAccount::canned(401, "", ""), 1);
        await(crm.session().signIn(MockLogin::password()));
        QVERIFY(mock().settle());
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        QCOMPARE(crm.refresher().snapshot().issues, CRMSnapshot::Issues());
        QVERIFY(!crm.refresher().snapshot().customers.isEmpty());
        QVERIFY(!crm.refresher().snapshot().calls.isEmpty());
        QVERIFY(!crm.refresher().snapshot().shopCustomers.isEmpty());
        QVERIFY(crm.refresher().lastRefresh().has_value());
        // Counted over the whole log and not from a mark: one login is the user's sign-in, the
        // other the single renewal.
        QCOMPARE(crm.requestLog().count(QStringLiteral("POST website /login")), 2);
        QVERIFY(isWebsiteToken(mock().storedToken()));
    }

    // A server that refuses the renewed session as well ends it with the sentence after one renewal,
    // rather than renewing on every refresh.
    void refusedAgainEndsTheSession()
    {
        CRM& crm = mock().signedIn(QStringLiteral("/website-login"));
        // Set without a limit, so the workspace is refused before and after the renewal.
        mock().server.setOverride("GET", QStringLiteral("/website-login/api/client/workspace"),
                                  test::MockAccount::canned(401, "", ""));
        await(crm.refresher().refresh());
        QVERIFY(mock().settle());
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm.session().message(), sessionEnded);
        QVERIFY(crm.refresher().snapshot().customers.isEmpty());
        QCOMPARE(mock().newLog().count(QStringLiteral("POST website /login")), 1);
        // One request comes from the refresh that met the first 401 and one from the renewed
        // session's refresh. A third would mean that renewal had started over.
        QCOMPARE(mock().newLog().count(QStringLiteral("GET website /workspace")), 2);
        QCOMPARE(mock().storedToken(), std::nullopt);
        // The end of the session removes the token but not the password, which stays for a later
        // sign-in.
        QVERIFY(mock().keptPassword().has_value());

        // A renewal that was then accepted may be renewed again later.
        mock().server.clearOverrides();
        await(crm.session().signIn(MockLogin::password()));
        // Starts counting after the new sign-in, so the two logins expected at the end are both
        // renewals.
        mock().startLogHere();
        mock().server.setOverride("GET", QStringLiteral("/website-login/api/client/workspace"),
                                  test::MockAccount::canned(401, "", ""), 1);
        await(crm.refresher().refresh());
        QVERIFY(mock().settle());
        // The earlier renewal was followed by a refresh that was accepted, which makes another
        // renewal possible. Each of the two single refusals therefore leads to one login and the
        // session stays.
        mock().server.setOverride("GET", QStringLiteral("/website-login/api/client/workspace"),
                                  test::MockAccount::canned(401, "", ""), 1);
        await(crm.refresher().refresh());
        QVERIFY(mock().settle());
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        QVERIFY(!crm.refresher().snapshot().customers.isEmpty());
        QCOMPARE(mock().newLog().count(QStringLiteral("POST website /login")), 2);
    }

    void expiryWithoutRenewal_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("loginRefused");
        QTest::newRow("kept password refused") << true << true;
        // Without a kept password no login is tried at all, so there is nothing for the server to
        // refuse; the last check of the test relies on that.
        QTest::newRow("nothing kept") << false << false;
    }

    void expiryWithoutRenewal()
    {
        QFETCH(bool, keep);
        QFETCH(bool, loginRefused);
        CRM& crm = mock().client(QStringLiteral("/website-login"));
        crm.session().setKeepSignedIn(keep);
        await(crm.session().signIn(MockLogin::password()));
        mock().startLogHere();
        // Set after the sign-in above, which uses the same path and would otherwise be refused
        // itself.
        if (loginRefused)
            mock().server.setOverride("POST", QStringLiteral("/website-login/api/client/login"),
                                      test::MockAccount::canned(401, "application/json", R"({"error":"no"})"));
        mock().server.setOverride("GET", QStringLiteral("/website-login/api/v1/client/calls"),
                                  test::MockAccount::canned(401, "", ""));
        await(crm.refresher().refresh());
        QVERIFY(mock().settle());
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm.session().message(), sessionEnded);
        QVERIFY(crm.refresher().snapshot().customers.isEmpty());
        QCOMPARE(mock().storedToken(), std::nullopt);
        // A refused renewal leaves the kept password where it was.
        QCOMPARE(mock().keptPassword().has_value(), keep);
        QCOMPARE(mock().newLog().contains(QStringLiteral("POST website /login")), loginRefused);
    }

    // An expiry that arrives while a renewal runs ends the session at once; the renewal that then
    // succeeds signs in again.
    void expiryDuringRenewal()
    {
        CRM& crm = mock().signedIn(QStringLiteral("/website-login"));
        // The 300 ms keep the renewal open long enough for the 401 to the calls to arrive in the
        // middle of it.
        mock().server.setDelay("POST", QStringLiteral("/website-login/api/client/login"), 300);
        mock().server.setOverride("GET", QStringLiteral("/website-login/api/v1/client/calls"),
                                  test::MockAccount::canned(401, "", ""));
        // Runs up to its login request before it returns, so relogging is already true on the next
        // line. The task is kept and awaited further down.
        auto renewal = crm.session().silentRelogin();
        QVERIFY(crm.session().relogging());
        QCOMPARE(test::sentence([&] { await(crm.get<QList<CRMCall>>(QStringLiteral("/calls"))); }),
                 QStringLiteral("Please sign in again."));
        // Removed before the delayed login answers; otherwise the refresh of the renewed session
        // would meet the same 401.
        mock().server.clearOverrides();
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm.session().message(), sessionEnded);
        QVERIFY(crm.refresher().snapshot().customers.isEmpty());
        // True means that the renewal succeeded, although the session it set out to renew had
        // ended in the meantime. The message goes back to empty with it.
        QVERIFY(await(std::move(renewal)));
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        QCOMPARE(crm.session().message(), QString());
        // Only one renewal ran.
        QCOMPARE(mock().newLog().count(QStringLiteral("POST website /login")), 1);
    }

    // What the user chose while a renewal was on its way stands: a sign-out is not undone by the
    // renewal's success, and a new sign-in is not ended by its failure.
    void userChoiceDuringRenewal_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("sign-out, renewal succeeds") << true;
        QTest::newRow("sign-in, renewal refused") << false;
    }

    void userChoiceDuringRenewal()
    {
        QFETCH(bool, signOut);
        const QString login = QStringLiteral("/website-login/api/client/login");
        CRM& crm = mock().signedIn(QStringLiteral("/website-login"));
        // Both rows hold the renewal's login for 600 ms, which leaves time for the user's action.
        // They differ in how it ends: with success in the first row, with a 401 in the second.
        if (signOut)
            mock().server.setDelay("POST", login, 600);
        else
            mock().server.setOverride("POST", login, test::MockAccount::canned(401, "", "", 600));
        mock().server.setOverride("GET", QStringLiteral("/website-login/api/v1/client/calls"),
                                  test::MockAccount::canned(401, "", ""));
        // This 401 is what starts the renewal. The caller still gets its error; the request is not
        // repeated for it.
        QCOMPARE(test::sentence([&] { await(crm.get<QList<CRMCall>>(QStringLiteral("/calls"))); }),
                 QStringLiteral("Please sign in again."));
        QVERIFY(crm.session().relogging());
        // The renewal's login is on its way; later logins get the server's own answer.
        QTRY_COMPARE(mock().newLog().count(QStringLiteral("POST website /login")), 1);
        // The client logs a request when it sends it, which is earlier than its arrival. Clearing
        // the overrides before the server has the login would give the renewal the normal answer
        // and make the row pointless.
        QTRY_VERIFY(!mock().server.requests().isEmpty() && mock().server.requests().constLast().path == login);
        mock().server.clearOverrides();

        if (signOut) {
            await(crm.session().signOut());
        } else {
            await(crm.session().signIn(MockLogin::password()));
            QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        }
        // The outcome has to be judged after the late answer is in, since that is the moment at
        // which it could overrule the user. Three seconds leave ample room for the 600 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!crm.session().relogging(), 3000);
        QVERIFY(mock().settle());
        if (signOut) {
            QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
            QCOMPARE(crm.session().message(),
                     QStringLiteral("Signed out. Records saved on this computer are unchanged."));
            // Neither a token from the late success nor the kept password is left behind.
            QCOMPARE(mock().world.keychain.size(), 0);
            QVERIFY(crm.refresher().snapshot().customers.isEmpty());
        } else {
            QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
            // The user's own sign-in set this text. An empty message would mean that the renewal
            // had written over it.
            QCOMPARE(crm.session().message(), websiteConnected);
            QVERIFY(!crm.refresher().snapshot().customers.isEmpty());
            QVERIFY(isWebsiteToken(mock().storedToken()));
        }
    }

    void secondRenewalReturnsAtOnce()
    {
        CRM& crm = mock().signedIn(QStringLiteral("/website-login"));
        mock().server.setDelay("POST", QStringLiteral("/website-login/api/client/login"), 200);
        auto first = crm.session().silentRelogin();
        // A second call while one renewal runs neither waits for it nor sends a login of its own.
        // False means that this call renewed nothing, not that the session is lost.
        QCOMPARE(await(crm.session().silentRelogin()), false);
        QVERIFY(await(std::move(first)));
        QCOMPARE(mock().newLog().count(QStringLiteral("POST website /login")), 1);
    }

    // A 401 that answers a request of an earlier session leaves the new session alone.
    void staleUnauthorizedAnswerIsNoExpiry()
    {
        CRM& crm = mock().signedIn();
        const QString id = mock().server.fixture().featuredCustomer().id;
        // 400 ms keep this answer back until the second sign-in has replaced the token the request
        // was sent with.
        mock().server.setOverride("GET", QStringLiteral("/api/v1/client/customers/") + id,
                                  test::MockAccount::canned(401, "", "", 400));
        // The closure has a name so that it lives as long as the task, which reads its captures
        // after being suspended. An empty result would mean that the request had not failed.
        const auto staleBody = [&]() -> QCoro::Task<QString> {
            try {
                co_await crm.get<CRMCustomer>(QStringLiteral("/customers/") + id + QStringLiteral("?source=shop"));
            } catch (const CRMError& error) {
                co_return error.description();
            }
            co_return QString();
        };
        auto stale = staleBody();
        await(crm.session().signIn(MockLogin::password()));
        // Taken before the old answer arrives, so that the comparison at the end shows the new
        // token untouched. The old request still reports its 401 to its own caller.
        const auto renewed = mock().storedToken();
        QCOMPARE(await(std::move(stale)), QStringLiteral("Please sign in again."));
        QCOMPARE(crm.session().phase(), CRMPhase::signedIn);
        QCOMPARE(mock().storedToken(), renewed);
    }

    // A session held in memory alone has no kept password to renew with, so the first 401 ends it.
    void memoryOnlyEndsAtOnce()
    {
        auto crm = mock().world.client({}, true);
        crm->setBaseURL(mock().base(QStringLiteral("/website-login")));
        crm->session().setEmail(MockLogin::email());
        await(crm->session().signIn(MockLogin::password()));
        QCOMPARE(crm->session().phase(), CRMPhase::signedIn);
        QCOMPARE(mock().world.keychain.size(), 0);
        mock().server.setOverride("GET", QStringLiteral("/website-login/api/v1/client/calls"),
                                  test::MockAccount::canned(401, "", ""));
        const qsizetype before = crm->requestLog().size();
        // There is no settle here on purpose: the session has to be over by the time the refresh
        // returns.
        await(crm->refresher().refresh());
        QCOMPARE(crm->session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm->session().message(), sessionEnded);
        QVERIFY(!crm->requestLog().mid(before).contains(QStringLiteral("POST website /login")));
    }

    void signOut_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("request");
        // Each kind of session is ended through the interface that issued it, with a different
        // method and path.
        QTest::newRow("website session") << "/website-login"
                                         << "POST website /logout";
        QTest::newRow("client-interface session") << QString() << "DELETE /session";
    }

    void signOut()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, request);
        CRM& crm = mock().signedIn(prefix);
        ReceptionSettings reception;
        // This setting and the booking month are set to recognisable values so that the last two
        // checks can tell kept values from defaults.
        reception.autoAnswer = true;
        crm.setReception(reception);
        crm.refresher().setBookingMonth(QStringLiteral("2026-02"));
        // A native sign-in keeps no password, so one is saved by hand. The empty keychain below
        // then proves in both rows that sign-out removes the password along with the token.
        await(mock().world.keychain.save(QStringLiteral("pw"), test::MockAccount::passwordService, mock().account()));
        await(crm.session().signOut());
        // Exactly one request: no refresh follows the sign-out.
        QCOMPARE(mock().newLog(), QStringList{request});
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm.session().message(), QStringLiteral("Signed out. Records saved on this computer are unchanged."));
        QCOMPARE(mock().world.keychain.size(), 0);
        QVERIFY(crm.refresher().snapshot().customers.isEmpty() && crm.refresher().snapshot().calls.isEmpty()
                && crm.refresher().snapshot().bookings.isEmpty() && crm.refresher().snapshot().issues.isEmpty());
        QCOMPARE(crm.refresher().lastRefresh(), std::nullopt);
        QVERIFY(crm.refresher().snapshot().shopCustomers.isEmpty() && crm.refresher().snapshot().liveCatalog.isEmpty());
        QCOMPARE(crm.refresher().snapshot().liveTevoStatus, QString());
        QCOMPARE(crm.refresher().snapshot().liveRules, std::nullopt);
        QCOMPARE(crm.refresher().snapshot().companyName, QString());
        // The literal is cast because QCOMPARE wants both sides to have the same type.
        QCOMPARE(crm.refresher().snapshot().leadTotal, qint64(0));
        // What the clearing leaves alone.
        QCOMPARE(crm.reception(), reception);
        QCOMPARE(crm.refresher().bookingMonth(), QStringLiteral("2026-02"));
    }

    void signOutWithoutSession()
    {
        CRM& crm = mock().client();
        await(mock().world.keychain.save(QStringLiteral("t"), test::MockAccount::tokenService, mock().account()));
        await(mock().world.keychain.save(QStringLiteral("pw"), test::MockAccount::passwordService, mock().account()));
        // Whatever the client does at start-up has to be over before the log is started, so that
        // the log shows the sign-out alone.
        QVERIFY(mock().settle());
        mock().startLogHere();
        await(crm.session().signOut());
        // With no session there is nothing to end on the server, so nothing is sent, yet both
        // keychain entries are removed.
        QVERIFY(mock().newLog().isEmpty());
        QCOMPARE(mock().world.keychain.size(), 0);
        QCOMPARE(crm.session().message(), QStringLiteral("Signed out. Records saved on this computer are unchanged."));
    }

    // A server that refuses the sign-out itself must not sign the user back in with the kept password.
    void refusedSignOutStaysSignedOut()
    {
        CRM& crm = mock().signedIn(QStringLiteral("/website-login"));
        QVERIFY(mock().keptPassword().has_value());
        mock().server.setOverride("POST", QStringLiteral("/website-login/api/client/logout"),
                                  test::MockAccount::canned(401, "", "", 100));
        await(crm.session().signOut());
        // The refusal takes 100 ms. Waiting 200 ms gives it time to arrive and to cause a login,
        // if it were going to.
        QTest::qWait(200);
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        QCOMPARE(mock().newLog(), QStringList{QStringLiteral("POST website /logout")});
        QCOMPARE(mock().world.keychain.size(), 0);
    }

    void startUpActions_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("loginRefused");
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("firstRequest");
        // A password is kept too, but the first request is a refresh and not a login: the token is
        // tried as it is.
        QTest::newRow("stored token wins")
            << true << true << true << false << CRMPhase::signedIn << QString() << "GET website /workspace";
        QTest::newRow("kept password") << false << true << true << false << CRMPhase::signedIn << QString()
                                       << "POST website /login";
        // The refused start-up login shows the session-ended sentence, where a start without any
        // attempt leaves the message empty.
        QTest::newRow("kept password refused")
            << false << true << true << true << CRMPhase::signedOut << sessionEnded << "POST website /login";
        // The password is in the keychain, but the setting forbids its use: no request goes out
        // and no message appears.
        QTest::newRow("kept password, keep off")
            << false << true << false << false << CRMPhase::signedOut << QString() << QString();
        QTest::newRow("nothing kept") << false << false << true << false << CRMPhase::signedOut << QString()
                                      << QString();
    }

    void startUpActions()
    {
        QFETCH(bool, token);
        QFETCH(bool, password);
        QFETCH(bool, keep);
        QFETCH(bool, loginRefused);
        QFETCH(CRMPhase, phase);
        QFETCH(QString, message);
        QFETCH(QString, firstRequest);
        // Keychain, settings and override are all in place before the client is made, because its
        // start-up action is decided by them.
        if (token)
            await(mock().world.keychain.save(mock().websiteToken(), test::MockAccount::tokenService, mock().account()));
        if (password)
            await(mock().world.keychain.save(MockLogin::password(), test::MockAccount::passwordService,
                                             mock().account()));
        mock().world.standardSettings()->setValue(QStringLiteral("crm.keepSignedIn"), keep);
        if (loginRefused)
            mock().server.setOverride("POST", QStringLiteral("/api/client/login"),
                                      test::MockAccount::canned(401, "", ""));
        mock().server.clearRequests();
        CRM& crm = mock().client();
        // Straight after construction nothing has happened yet; the start-up action needs the
        // event loop.
        QCOMPARE(crm.session().phase(), CRMPhase::signedOut);
        // Lets the event loop run once so that the start-up action begins. settle could otherwise
        // find nothing under way and return too early.
        QTest::qWait(1);
        QVERIFY(mock().settle());
        QCOMPARE(crm.session().phase(), phase);
        QCOMPARE(crm.session().message(), message);
        // value(0) gives an empty string for an empty log, which is what the rows without a
        // request expect; first() must not be called on an empty list.
        QCOMPARE(crm.requestLog().value(0), firstRequest);
        if (phase == CRMPhase::signedIn)
            QVERIFY(!crm.refresher().snapshot().customers.isEmpty());
    }
};

QUORVANE_TEST_MAIN(CRMSessionTest)
#include "tst_crmsession.moc"
