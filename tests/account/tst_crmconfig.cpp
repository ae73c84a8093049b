/*
 * Runs the account client against a test::ClientWorld, which supplies the settings stores and the
 * keychain, and checks what the client reads at start, what it writes back and what it refuses.
 * Tests that depend on stored values put them into the world before calling world.client(), since
 * settings are read while the client is made; later changes go through the client and are then
 * looked up in the world. Each test function makes its own world, so nothing kept by one row or
 * test reaches the next. A slot ending in _data supplies rows, and Qt Test runs the slot of the
 * same name once for each row.
 */
#include "ClientWorld.h"
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CRMRedirectGuard.h"
#include "account/Refresher.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace quorvane;
using test::await;

namespace {
// Written out as literals instead of being asked of the client, so a changed name fails here.
// Entries already kept under the old name would no longer be found. Isolated runs use the same
// name with ".smoke" added.
const QString service = QStringLiteral("com.quorvane.desktop.crm");
const QString loginService = QStringLiteral("com.quorvane.desktop.crm.login");
// The keychain account is the host, a bar and the e-mail, trimmed and in lower case.
// identity_data() lists the spellings that must all come to this one key.
const QString ownerAccount = QStringLiteral("app.quorvane.com|owner@shop.test");
} // namespace

// Qt Test keeps row values by meta type, and this lets errorSentences_data() have a CRMError
// column. The macro specialises a template in the global namespace, so it stands outside any
// namespace and takes the qualified name.
Q_DECLARE_METATYPE(quorvane::CRMError)

class CRMConfigTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts with empty stores, so every value compared here is a default. With no e-mail the
    // account key ends at the bar, and that incomplete key still gets its own reception entry.
    void firstStart()
    {
        test::ClientWorld world;
        auto crm = world.client();
        QCOMPARE(crm->baseURL(), QStringLiteral("https://app.quorvane.com"));
        QCOMPARE(crm->session().email(), QString());
        QCOMPARE(crm->clickToCall(), false);
        QCOMPARE(crm->session().keepSignedIn(), true);
        QCOMPARE(crm->session().phase(), CRMPhase::signedOut);
        QCOMPARE(crm->session().keychainService(), service);
        QCOMPARE(crm->account(), QStringLiteral("app.quorvane.com|"));
        QCOMPARE(crm->reception(), ReceptionSettings());
        // The defaults are written back under the account at once.
        const QByteArray stored =
            world.standardSettings()->value(QStringLiteral("crm.reception.app.quorvane.com|")).toByteArray();
        // Compared after decoding, so the order of the keys in the stored JSON does not matter.
        QCOMPARE(json::decode<ReceptionSettings>(stored), ReceptionSettings());
    }

    // The inner block destroys the first client before the store is examined, and a second client
    // then reads the same store. What it reports can therefore only come from what was persisted.
    void settingsPersistAndReload()
    {
        test::ClientWorld world;
        {
            auto crm = world.client();
            // Connected after the client is made and before the address is set, so the expected
            // count of 1 covers just the setBaseURL() call below. The later setters must not
            // announce an address change.
            QSignalSpy baseChanged(crm.get(), &CRM::baseURLChanged);
            crm->setBaseURL(QStringLiteral("https://crm.example.test"));
            crm->session().setEmail(QStringLiteral("Owner@Shop.test"));
            crm->setClickToCall(true);
            crm->session().setKeepSignedIn(true);
            ReceptionSettings reception;
            reception.autoAnswer = true;
            reception.greeting = QStringLiteral("Hello “there”");
            crm->setReception(reception);
            QCOMPARE(baseChanged.count(), 1);
        }
        // Under the names earlier versions wrote, so that an update keeps what was set.
        QStringList stored = world.standardSettings()->keys();
        // Sorted so that the comparison does not depend on the order in which the store lists its
        // keys.
        stored.sort();
        // The list is exact, so an extra key fails too. There are two reception entries: one
        // written at start for the account without an e-mail, one by setReception(). Changing the
        // address or e-mail alone adds none, as no "crm.example.test|" entry appears. keepSignedIn
        // is listed although it was set to its default value.
        QCOMPARE(stored, (QStringList{QStringLiteral("crm.baseURL"), QStringLiteral("crm.clickToCall"),
                                      QStringLiteral("crm.email"), QStringLiteral("crm.keepSignedIn"),
                                      QStringLiteral("crm.reception.app.quorvane.com|"),
                                      QStringLiteral("crm.reception.crm.example.test|owner@shop.test")}));
        auto again = world.client();
        QCOMPARE(again->baseURL(), QStringLiteral("https://crm.example.test"));
        // The e-mail is kept as typed; only the account key uses the lower-case form.
        QCOMPARE(again->session().email(), QStringLiteral("Owner@Shop.test"));
        QCOMPARE(again->clickToCall(), true);
        // No loadReception() call is needed here: a new client loads the entry for its stored
        // address and e-mail by itself.
        QCOMPARE(again->reception().autoAnswer, true);
        QCOMPARE(again->reception().greeting, QStringLiteral("Hello “there”"));
    }

    // Only a stored boolean false turns the setting off; an absent value or one of another type
    // leaves it on.
    void keepSignedInReading_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("keep");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("not a boolean") << QVariant(QStringLiteral("maybe")) << true;
        // QVariant(0).toBool() is false, so reading the setting with a plain toBool() would fail
        // this row. The type has to be checked before the value is used.
        QTest::newRow("a number") << QVariant(0) << true;
    }

    void keepSignedInReading()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, keep);
        test::ClientWorld world;
        // An invalid variant stands for "absent": nothing is written, so the key does not exist in
        // the store.
        if (stored.isValid())
            world.standardSettings()->setValue(QStringLiteral("crm.keepSignedIn"), stored);
        QCOMPARE(world.client()->session().keepSignedIn(), keep);
    }

    // The e-mail is stored before the client is made so that its account equals ownerAccount, the
    // key of the saved password. Setting true must leave the password alone and setting false must
    // remove it. The keychain is examined directly after each call, without waiting, so the
    // deletion has to be visible by then.
    void keepSignedInOffDeletesKeptPassword()
    {
        test::ClientWorld world;
        world.standardSettings()->setValue(QStringLiteral("crm.email"), QStringLiteral("owner@shop.test"));
        QVERIFY(await(world.keychain.save(QStringLiteral("pw"), loginService, ownerAccount)).ok());
        auto crm = world.client();
        crm->session().setKeepSignedIn(true);
        QVERIFY(world.keychain.contains(loginService, ownerAccount));
        crm->session().setKeepSignedIn(false);
        QVERIFY(!world.keychain.contains(loginService, ownerAccount));
        QCOMPARE(world.standardSettings()->value(QStringLiteral("crm.keepSignedIn")).toBool(), false);

        // A memory-only client never touches the keychain.
        QVERIFY(await(world.keychain.save(QStringLiteral("pw"), QStringLiteral("com.quorvane.desktop.crm.smoke.login"),
                                          QStringLiteral("app.quorvane.com|")))
                    .ok());
        // This client does not read the standard suite, so the e-mail stored above is unknown to
        // it and its account ends at the bar. The password was saved under that account and the
        // smoke login service, so its survival is not due to a differing e-mail.
        auto memory = world.client({}, true);
        memory->session().setKeepSignedIn(false);
        QVERIFY(world.keychain.contains(QStringLiteral("com.quorvane.desktop.crm.smoke.login"),
                                        QStringLiteral("app.quorvane.com|")));
    }

    void identity_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("host");
        QTest::newRow("plain") << "https://app.quorvane.com"
                               << "owner@shop.test" << ownerAccount << "app.quorvane.com";
        QTest::newRow("email case and spaces") << "https://app.quorvane.com"
                                               << " \tOwner@Shop.TEST \t" << ownerAccount << "app.quorvane.com";
        QTest::newRow("base spaces") << "  https://app.quorvane.com/  "
                                     << "owner@shop.test" << ownerAccount << "app.quorvane.com";
        QTest::newRow("host case") << "https://App.Quorvane.COM"
                                   << "owner@shop.test" << ownerAccount << "app.quorvane.com";
        // Two servers on one host with different ports share an account key, and with it whatever
        // is stored under that key.
        QTest::newRow("port is not part of the host") << "https://app.quorvane.com:8443"
                                                      << "a@b"
                                                      << "app.quorvane.com|a@b"
                                                      << "app.quorvane.com";
        QTest::newRow("loopback") << "http://127.0.0.1:8787"
                                  << "a@b"
                                  << "127.0.0.1|a@b"
                                  << "127.0.0.1";
        // An address the requests refuse names no server: nothing kept under it can reach one.
        QTest::newRow("plain http elsewhere") << "http://evil.test"
                                              << "a@b"
                                              << "|a@b"
                                              << "http://evil.test";
        QTest::newRow("not an address") << "quorvane"
                                        << "a@b"
                                        << "|a@b"
                                        << "quorvane";
        QTest::newRow("user info") << "https://me@app.quorvane.com"
                                   << "a@b"
                                   << "|a@b"
                                   << "https://me@app.quorvane.com";
    }

    void identity()
    {
        QFETCH(QString, base);
        QFETCH(QString, email);
        QFETCH(QString, account);
        QFETCH(QString, host);
        test::ClientWorld world;
        auto crm = world.client();
        // Both values are changed on a client that already exists, so account() and host() must
        // follow the current values and not those read at start.
        crm->setBaseURL(base);
        crm->session().setEmail(email);
        QCOMPARE(crm->account(), account);
        QCOMPARE(crm->host(), host);
    }

    void apiURL_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url"); // empty: refused
        QTest::newRow("https") << "https://app.quorvane.com"
                               << "/customers"
                               << "https://app.quorvane.com/api/v1/client/customers";
        QTest::newRow("port and path") << "https://h.test:8443/portal/"
                                       << "/customers"
                                       << "https://h.test:8443/portal/api/v1/client/customers";
        QTest::newRow("trailing slash") << "https://h.test/"
                                        << "/customers"
                                        << "https://h.test/api/v1/client/customers";
        QTest::newRow("spaces") << "  https://h.test  "
                                << "/customers"
                                << "https://h.test/api/v1/client/customers";
        QTest::newRow("tabs") << "\thttps://h.test\t"
                              << "/customers"
                              << "https://h.test/api/v1/client/customers";
        // The path argument may carry a query. Its question mark has to remain a separator;
        // encoded as part of the path it would become %3F and the server would see no parameter.
        QTest::newRow("query") << "https://h.test"
                               << "/calls?customer=6F9619FF-8B86-D011-B42D-00C04FC964FF"
                               << "https://h.test/api/v1/client/calls?customer=6F9619FF-8B86-D011-B42D-00C04FC964FF";
        QTest::newRow("empty query dropped") << "https://h.test"
                                             << "/calls?"
                                             << "https://h.test/api/v1/client/calls";
        QTest::newRow("root") << "https://h.test"
                              << "/"
                              << "https://h.test/api/v1/client/";
        QTest::newRow("path characters encoded") << "https://h.test"
                                                 << "/customers/a b"
                                                 << "https://h.test/api/v1/client/customers/a%20b";
        QTest::newRow("loopback v4") << "http://127.0.0.1:8787"
                                     << "/session"
                                     << "http://127.0.0.1:8787/api/v1/client/session";
        QTest::newRow("localhost") << "http://localhost:8787"
                                   << "/session"
                                   << "http://localhost:8787/api/v1/client/session";
        QTest::newRow("loopback v6") << "http://[::1]:8787"
                                     << "/session"
                                     << "http://[::1]:8787/api/v1/client/session";
        // Plain http is accepted for loopback hosts only. A private network address is still
        // another machine, so it is refused like a public one.
        QTest::newRow("http on a LAN address") << "http://192.168.1.20:8787"
                                               << "/session"
                                               << "";
        QTest::newRow("http elsewhere") << "http://app.quorvane.com"
                                        << "/session"
                                        << "";
        QTest::newRow("http to a loopback-looking name") << "http://127.0.0.1.evil.test"
                                                         << "/session"
                                                         << "";
        QTest::newRow("ftp") << "ftp://h.test"
                             << "/session"
                             << "";
        QTest::newRow("no scheme") << "h.test"
                                   << "/session"
                                   << "";
        QTest::newRow("user") << "https://me@h.test"
                              << "/session"
                              << "";
        QTest::newRow("user and password") << "https://me:pw@h.test"
                                           << "/session"
                                           << "";
        // An address with a query or fragment cannot be extended: text added after "?x=1" or
        // "#top" would belong to that part and not to the path.
        QTest::newRow("base query") << "https://h.test?x=1"
                                    << "/session"
                                    << "";
        QTest::newRow("base fragment") << "https://h.test#top"
                                       << "/session"
                                       << "";
        QTest::newRow("no host") << "https://"
                                 << "/session"
                                 << "";
        QTest::newRow("empty") << ""
                               << "/session"
                               << "";
        // Trimming takes spaces and tabs but not line breaks. QString::trimmed() would remove the
        // newline as well and make this address acceptable, so it cannot be used for this.
        QTest::newRow("newline is not trimmed") << "https://h.test\n"
                                                << "/session"
                                                << "";
    }

    void apiURL()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, url);
        test::ClientWorld world;
        auto crm = world.client();
        crm->setBaseURL(base);
        if (url.isEmpty()) {
            // A refused address is reported by an exception from apiURL(), not by setBaseURL(),
            // which takes any text. The return below keeps a refused row from reaching the
            // comparison meant for accepted ones.
            try {
                crm->apiURL(path);
                QFAIL("the base address was accepted");
            } catch (const CRMError& error) {
                QCOMPARE(error, CRMError::invalidBase());
                QCOMPARE(error.description(),
                         QStringLiteral("Use an https:// Quorvane address (http:// only for localhost testing)."));
            }
            return;
        }
        // Fully encoded, because the default form of toString() shows "%20" as a space again and
        // would hide whether the path was encoded.
        QCOMPARE(crm->apiURL(path).toString(QUrl::FullyEncoded), url);
    }

    // A redirect may change the path and query but not the scheme, host or port. Upper and lower
    // case in the host make no difference, as QUrl stores hosts in lower case.
    void redirectGuard_data()
    {
        QTest::addColumn<QUrl>("from");
        QTest::addColumn<QUrl>("to");
        QTest::addColumn<bool>("allowed");
        const auto url = [](const char* text) { return QUrl(QString::fromUtf8(text)); };
        QTest::newRow("same origin") << url("https://h.test/a") << url("https://h.test/b?x=1") << true;
        QTest::newRow("host case") << url("https://h.test/a") << url("https://H.TEST/b") << true;
        QTest::newRow("same explicit port") << url("http://127.0.0.1:8787/a") << url("http://127.0.0.1:8787/b") << true;
        QTest::newRow("other host") << url("https://h.test/a") << url("https://evil.test/a") << false;
        QTest::newRow("subdomain") << url("https://h.test/a") << url("https://x.h.test/a") << false;
        QTest::newRow("scheme downgrade") << url("https://h.test/a") << url("http://h.test/a") << false;
        QTest::newRow("other port") << url("http://127.0.0.1:8787/a") << url("http://127.0.0.1:8788/a") << false;
        // QUrl::port() gives -1 when no port is written and 443 here, so the two addresses count
        // as different although https uses 443 by default.
        QTest::newRow("default port written out") << url("https://h.test/x") << url("https://h.test:443/y") << false;
        // An empty URL on either side is refused; having nothing to compare must not count as a
        // match.
        QTest::newRow("no target") << url("https://h.test/x") << QUrl() << false;
        QTest::newRow("no origin") << QUrl() << url("https://h.test/x") << false;
    }

    void redirectGuard()
    {
        QFETCH(QUrl, from);
        QFETCH(QUrl, to);
        QFETCH(bool, allowed);
        QCOMPARE(CRMRedirectGuard::allows(from, to), allowed);
    }

    void receptionPerAccount()
    {
        test::ClientWorld world;
        auto crm = world.client();
        crm->session().setEmail(QStringLiteral("a@shop.test"));
        ReceptionSettings custom;
        custom.bookAppointments = false;
        crm->setReception(custom);

        crm->session().setEmail(QStringLiteral("b@shop.test"));
        crm->loadReception();
        QCOMPARE(crm->reception(), ReceptionSettings());

        crm->session().setEmail(QStringLiteral(" A@Shop.test"));
        crm->loadReception();
        QCOMPARE(crm->reception(), custom);
    }

    // Stored settings are taken whole or not at all. A valid autoAnswer does not survive when the
    // other keys are absent, and the number 1 is not accepted for true even though the remaining
    // four keys are well formed.
    void damagedReceptionFallsBackToDefaults_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("not json") << QVariant(QByteArray("{oops"));
        QTest::newRow("missing key") << QVariant(QByteArray(R"({"autoAnswer":true})"));
        QTest::newRow("wrong kind") << QVariant(QByteArray(
            R"({"autoAnswer":1,"recordWithGreeting":false,"greeting":"g","explainServices":true,"bookAppointments":true})"));
    }

    void damagedReceptionFallsBackToDefaults()
    {
        QFETCH(QVariant, stored);
        test::ClientWorld world;
        const QString key = QStringLiteral("crm.reception.app.quorvane.com|");
        world.standardSettings()->setValue(key, stored);
        auto crm = world.client();
        QCOMPARE(crm->reception(), ReceptionSettings());
        // The unreadable entry is also replaced in the store, so the next start finds valid
        // settings.
        QCOMPARE(json::decode<ReceptionSettings>(world.standardSettings()->value(key).toByteArray()),
                 ReceptionSettings());
    }

    // Either the memory-only switch or one of these arguments alone is enough to isolate a run.
    // The argument rows pass false for memoryOnly so that only the argument can be the cause.
    void isolatedRunsUseTheirOwnSuite_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("memoryOnly");
        QTest::newRow("memory only") << QStringList() << true;
        for (const char* flag :
             {"--qa-mock", "--calls-smoke", "--phase1-ui", "--phase1-smoke", "--crm-smoke", "--smoke"})
            QTest::newRow(flag) << QStringList{QStringLiteral("tevo"), QString::fromUtf8(flag)} << false;
    }

    void isolatedRunsUseTheirOwnSuite()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, memoryOnly);
        test::ClientWorld world;
        // Both suites and both keychain services hold values the client could wrongly pick up. The
        // tokens are filed under ownerAccount, the account it would have if it read this e-mail.
        world.standardSettings()->setValue(QStringLiteral("crm.email"), QStringLiteral("owner@shop.test"));
        world.selfTestSettings()->setValue(QStringLiteral("crm.clickToCall"), true);
        QVERIFY(await(world.keychain.save(QStringLiteral("token"), service, ownerAccount)).ok());
        QVERIFY(
            await(world.keychain.save(QStringLiteral("token"), service + QStringLiteral(".smoke"), ownerAccount)).ok());

        auto crm = world.client(arguments, memoryOnly);
        // clickToCall was stored as true in the self-test suite, so false below shows that the
        // suite is emptied before it is read, not merely that another suite is used.
        QCOMPARE(crm->session().keychainService(), QStringLiteral("com.quorvane.desktop.crm.smoke"));
        // The self-test suite starts empty and the user's own settings are not read.
        QCOMPARE(crm->clickToCall(), false);
        // "--qa-mock" sets an e-mail of its own, which qaMockPointsAtTheLocalServer() checks.
        if (!arguments.contains(QStringLiteral("--qa-mock")))
            QCOMPARE(crm->session().email(), QString());
        crm->setClickToCall(true);
        QCOMPARE(world.standardSettings()->contains(QStringLiteral("crm.clickToCall")), false);
        // No stored sign-in is ever restored in an isolated run; only "--qa-mock" signs in by itself,
        // here to an address it may not use, so that nothing leaves the test.
        crm->setBaseURL(QStringLiteral("http://192.0.2.1"));
        // Runs the event loop for a moment so that work queued at start gets its turn. The address
        // is changed before this, as the sign-in started by "--qa-mock" would otherwise go out to
        // its preset server.
        QTest::qWait(20);
        QCOMPARE(crm->session().phase(), CRMPhase::signedOut);
        QVERIFY(crm->requestLog().isEmpty());
        // The refusal text shows that the "--qa-mock" sign-in did run and stopped at the address
        // check. In the other rows the message stays empty because no sign-in was attempted.
        QCOMPARE(crm->session().message(), arguments.contains(QStringLiteral("--qa-mock")) ? QStringLiteral(
                                               "Use an https:// Quorvane address (http:// only for localhost testing).")
                                                                                           : QString());
    }

    // The preset address is written to the self-test suite alone, so such a run leaves the user's
    // stored address as it was.
    void qaMockPointsAtTheLocalServer()
    {
        test::ClientWorld world;
        auto crm = world.client({QStringLiteral("tevo"), QStringLiteral("--qa-mock")}, true);
        QCOMPARE(crm->baseURL(), QStringLiteral("http://127.0.0.1:8787"));
        QCOMPARE(crm->session().email(), QStringLiteral("owner@mock.quorvane.test"));
        QCOMPARE(world.selfTestSettings()->value(QStringLiteral("crm.baseURL")).toString(),
                 QStringLiteral("http://127.0.0.1:8787"));
        QCOMPARE(world.standardSettings()->contains(QStringLiteral("crm.baseURL")), false);
        // Its own sign-in must not reach a mock server that may be running on this computer.
        crm->setBaseURL(QStringLiteral("http://192.0.2.1"));
    }

    void storedTokenSignsInAtStartUp()
    {
        test::ClientWorld world;
        world.standardSettings()->setValue(QStringLiteral("crm.email"), QStringLiteral("Owner@Shop.test"));
        QVERIFY(await(world.keychain.save(QStringLiteral("token"), service, ownerAccount)).ok());
        auto crm = world.client();
        // Restoring finishes only once the event loop runs, so the phase is polled instead of
        // compared once. The token is found although the stored e-mail has capitals, because the
        // lookup uses the normalised account.
        QTRY_COMPARE(crm->session().phase(), CRMPhase::signedIn);

        // Without an e-mail there is no account to restore.
        test::ClientWorld empty;
        // The token is filed under exactly the account this client has, host and bar with no
        // e-mail. It must be ignored because the e-mail is empty, not because the lookup found
        // nothing.
        QVERIFY(await(empty.keychain.save(QStringLiteral("token"), service, QStringLiteral("app.quorvane.com|"))).ok());
        auto none = empty.client();
        // A fixed wait, since there is no event to wait for when nothing should happen.
        QTest::qWait(20);
        QCOMPARE(none->session().phase(), CRMPhase::signedOut);
    }

    // The time is 2026-01-01 03:00 UTC, yet the month must be "2025-12", so the month comes from
    // the shop's local date and not from UTC. The clock is not passed on to anything and has to
    // stay in scope while the month is read.
    void bookingMonthIsTheShopsMonth()
    {
        // 03:00 UTC on New Year's Day is still New Year's Eve in the shop.
        test::ManualClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(1767236400)));
        test::ClientWorld world;
        QCOMPARE(world.client()->refresher().bookingMonth(), QStringLiteral("2025-12"));
    }

    // The text must be four digits, a hyphen and two digits with nothing after them.
    void bookingMonthTakesOnlyAMonth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("month") << "2026-03" << true;
        QTest::newRow("one-digit month") << "2026-3" << false;
        QTest::newRow("a day") << "2026-03-01" << false;
        QTest::newRow("empty") << "" << false;
        // In QRegularExpression "$" also matches before a final newline, so a pattern ending in
        // "$" would let this text through. The end has to be matched strictly.
        QTest::newRow("trailing newline") << "2026-03\n" << false;
        // Placed in a query unchanged, this text would add a second parameter, portal=staff.
        QTest::newRow("another parameter") << "2026-03&portal=staff" << false;
    }

    // The month goes into every refresh's calendar request, so a text that is not one is refused.
    void bookingMonthTakesOnlyAMonth()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        test::ClientWorld world;
        auto crm = world.client();
        // Read before the change because the starting month depends on the clock. A refused text
        // must leave this value in place and send no signal, so listeners do not react to a month
        // that was not taken.
        const QString before = crm->refresher().bookingMonth();
        QSignalSpy changed(&crm->refresher(), &Refresher::bookingMonthChanged);
        crm->refresher().setBookingMonth(text);
        QCOMPARE(crm->refresher().bookingMonth(), taken ? text : before);
        QCOMPARE(changed.size(), taken ? 1 : 0);
    }

    void missingPartsAreRefused_data()
    {
        QTest::addColumn<bool>("keychain");
        QTest::addColumn<bool>("player");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("no keychain") << false << true << "The account client needs a keychain.";
        QTest::newRow("no audio player") << true << false << "The account client needs an audio player.";
    }

    // Refused in every build, also without assertions, before anything is read or kept.
    void missingPartsAreRefused()
    {
        QFETCH(bool, keychain);
        QFETCH(bool, player);
        QFETCH(QString, sentence);
        test::ClientWorld world;
        // Put together by hand so that one part at a time can be left out; each row omits either
        // the keychain or the audio player.
        CRM::Environment environment;
        environment.standardSettings = [&] { return world.standardSettings(); };
        if (keychain)
            environment.keychain = &world.keychain;
        if (player)
            environment.audioPlayer = [] { return std::make_unique<test::FakeAudioPlayer>(); };
        try {
            CRM crm(std::move(environment), false);
            QFAIL("the client was made");
        } catch (const std::invalid_argument& refusal) {
            QCOMPARE(QString::fromUtf8(refusal.what()), sentence);
        }
        // firstStart() shows that a finished client writes its reception defaults at once. An
        // empty store therefore proves that the refusal came before any setting was written.
        QVERIFY(world.standardSettings()->keys().isEmpty());
    }

    // Each error has two texts: description() gives the full sentence and CRM::friendly() a short
    // status. For the keychain, password change, disabled and invalid identifier errors both are
    // the same.
    void errorSentences_data()
    {
        QTest::addColumn<CRMError>("error");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("friendly");
        QTest::newRow("unauthorized empty") << CRMError::unauthorized({}) << "Please sign in again."
                                            << "session ended";
        QTest::newRow("unauthorized text") << CRMError::unauthorized(QStringLiteral("Token revoked")) << "Token revoked"
                                           << "session ended";
        QTest::newRow("server") << CRMError::server(500, QStringLiteral("Boom")) << "Quorvane returned 500: Boom"
                                << "server error 500 · Boom";
        // Without a server text the short form also drops the " · " separator, while the full
        // sentence keeps its colon and space.
        QTest::newRow("server without text") << CRMError::server(502, {}) << "Quorvane returned 502: "
                                             << "server error 502";
        // Status 403 has its own short phrase, which replaces both the number and the server's
        // text.
        QTest::newRow("server forbidden") << CRMError::server(403, QStringLiteral("No")) << "Quorvane returned 403: No"
                                          << "not allowed for this login";
        // Server text may contain "%1". If it were inserted first and another arg() call followed,
        // that call would take it for a placeholder and change the message.
        QTest::newRow("server percent text")
            << CRMError::server(500, QStringLiteral("%1 %2")) << "Quorvane returned 500: %1 %2"
            << "server error 500 · %1 %2";
        QTest::newRow("offline") << CRMError::offline(QStringLiteral("Connection refused"))
                                 << "Cannot reach Quorvane: Connection refused"
                                 << "offline";
        QTest::newRow("keychain") << CRMError::keychain(5) << "System keychain could not store the session (5)."
                                  << "System keychain could not store the session (5).";
        QTest::newRow("not deployed")
            << CRMError::notDeployed()
            << "Not deployed yet. This Quorvane server does not have the Tevo client API (/api/v1/client) yet."
            << "not available on the server yet";
        QTest::newRow("password change")
            << CRMError::passwordChange()
            << "Your account needs a new password. Change it at /client/password on the Quorvane website, then sign in here again."
            << "Your account needs a new password. Change it at /client/password on the Quorvane website, then sign in here again.";
        QTest::newRow("disabled") << CRMError::disabled() << "Click-to-call is turned off."
                                  << "Click-to-call is turned off.";
        QTest::newRow("invalid id") << CRMError::invalidID() << "Invalid record identifier."
                                    << "Invalid record identifier.";
    }

    void errorSentences()
    {
        QFETCH(CRMError, error);
        QFETCH(QString, sentence);
        QFETCH(QString, friendly);
        QCOMPARE(error.description(), sentence);
        QCOMPARE(CRM::friendly(error), friendly);
    }

    // friendly() also takes errors that are not a CRMError: a decoding error becomes one fixed
    // phrase, while a transfer error passes its own text on.
    void friendlyOfOtherErrors()
    {
        QCOMPARE(CRM::friendly(json::DecodeError(json::DecodeError::Reason::Missing)),
                 QStringLiteral("unexpected response format"));
        QCOMPARE(CRM::friendly(TransferError(QStringLiteral("Connection refused"))),
                 QStringLiteral("Connection refused"));
        // Equality has to look at more than the text: the first pair differs only in status, the
        // second only in kind. Otherwise comparisons such as the one in apiURL() could pass for
        // the wrong error.
        QVERIFY(CRMError::server(404, QStringLiteral("x")) != CRMError::server(500, QStringLiteral("x")));
        QVERIFY(CRMError::unauthorized({}) != CRMError::offline({}));
    }
};

// The .moc include has to follow the class: it is defined in this .cpp file with Q_OBJECT, and the
// code moc generates needs the full definition.
QUORVANE_TEST_MAIN(CRMConfigTest)
#include "tst_crmconfig.moc"
