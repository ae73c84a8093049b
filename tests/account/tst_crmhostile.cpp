/*
 * Runs the CRM client against servers that cut off, stall, drip or flood their answers, and checks
 * what reaches the caller and the refresher's snapshot. A test gives the server its faults and
 * bodies first, then calls client(), which stores the server's address and, if asked, a token
 * before it builds the client; with a token, the first refresh is over when it returns. The test
 * then reads data and issues from snapshot(), or calls one interface directly. Limits start from
 * shortLimits(), and the expected failure texts spell out those same numbers. Two tests use a
 * MockAccount in place of the hostile server.
 */
#include "account/CRM.h"
#include "account/RecordingPlayer.h"
#include "account/Refresher.h"
#include "core/Uuid.h"
#include "platform/MockLogin.h"
#include "support/HostileServer.h"
#include "support/TestMain.h"

#include "ClientWorld.h"
#include "MockAccount.h"

using namespace quorvane;
using test::await;
using test::HostileServer;
using Fault = HostileServer::Fault;

// Lets addColumn and QFETCH carry a Fault in a typed column. The macro specialises a Qt template,
// so it has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(quorvane::test::HostileServer::Fault)

namespace {

using namespace std::chrono_literals;

// Full server paths, as setBody and setFault take them. The direct requests in the tests name the
// same resources in short form, such as /customers or /workspace?page=1.
const QString customersPath = QStringLiteral("/api/v1/client/customers");
const QString workspacePath = QStringLiteral("/api/client/workspace");
const QString shopPath = QStringLiteral("/api/crm/customers");
// The stored token decides which kind of session client() restores: this one gives a website
// session, the plain "bearer-token" a client-interface session.
const QString websiteToken = QStringLiteral("web:") + QString(64, u'a');
// Whole, each would decode: one customer, one website lead.
const QByteArray oneCustomer = R"({"data":[{"id":"c1"}]})";
// The total of 1 matches the single lead, so reading the leads is finished after one page.
const QByteArray oneLead = R"({"company":{"name":"Hostile"},"total":1,"leads":[{"id":"l1"}]})";

// Both texts quote shortLimits(): 1 MB is jsonBytes (1024 * 1024) and 1.5 seconds is deadline
// (1500 ms). A change to either limit needs the same change here.
const QString tooLarge = QStringLiteral("The answer is larger than 1 MB.");
const QString tooSlow = QStringLiteral("The answer took longer than 1.5 seconds.");

// Whole answers of every source of both sessions, one record each where they hold records.
void setWholeBodies(HostileServer& server)
{
    server.setBody(customersPath, oneCustomer);
    server.setBody(workspacePath, oneLead);
    server.setBody(QStringLiteral("/api/v1/client/calls"), R"({"data":[{"id":"call-1"}]})");
    server.setBody(QStringLiteral("/api/v1/client/bookings"),
                   R"({"data":[{"id":"booking-1","starts_at":"2026-01-05T09:00:00-05:00"}]})");
    // With no appointments here, the one booking a website session ends up with comes from the
    // bookings list above.
    server.setBody(QStringLiteral("/api/client/calendar"), R"({"appointments":[]})");
    server.setBody(shopPath, R"([{"id":"shop-1","name":"Shop"}])");
    server.setBody(QStringLiteral("/api/crm/catalog"), "[]");
    server.setBody(QStringLiteral("/api/crm/tevo/settings"), "{}");
}

// Small enough for a failing transfer to end within about a second. The silence limit lies below
// the deadline, so a server that goes quiet need not use up the full 1.5 s, while one that keeps
// dripping runs on to the deadline. The recording limit is twice the JSON limit, which leaves room
// for a size that breaks one and not the other.
CRMRequests::Limits shortLimits()
{
    CRMRequests::Limits limits;
    limits.silence = 800ms;
    limits.deadline = 1500ms;
    limits.jsonBytes = 1024 * 1024;
    limits.recordingBytes = 2 * 1024 * 1024;
    return limits;
}

// The Qt-side text of a transfer failure of the client interface; empty when the request succeeded
// or failed otherwise.
QString offlineMessage(const std::function<void()>& request)
{
    try {
        request();
    } catch (const CRMError& error) {
        // Callers assert that the text is not empty, so a request that succeeded and a CRMError of
        // another kind both fail that check. An exception that is not a CRMError passes through to
        // the caller.
        return error.kind() == CRMError::Kind::offline ? error.message() : QString();
    }
    return {};
}

} // namespace

// Servers that break off, stall, drip or never stop: no partial answer is taken for a whole one, and
// no request holds the client for longer than its limits.
class CRMHostileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ClientWorld> m_world;
    // Built from m_world, so it has to go first: cleanup() resets it before the world, and its
    // place after m_world gives the same order on destruction.
    test::Client m_crm;

    // A client on the server; with a token, one that found its session at start-up, first refresh done.
    CRM& client(const QUrl& base, const std::optional<QString>& token = std::nullopt)
    {
        auto settings = m_world->standardSettings();
        settings->setValue(QStringLiteral("crm.baseURL"), base.toString());
        if (token) {
            settings->setValue(QStringLiteral("crm.email"), MockLogin::email());
            // The session looks its token up under host and lower-case e-mail, joined by a bar. An
            // entry saved under any other spelling would not be found, and the client would start
            // signed out.
            const QString account = QStringLiteral("127.0.0.1|") + MockLogin::email().toLower();
            if (!await(m_world->keychain.save(*token, test::MockAccount::tokenService, account)).ok())
                qFatal("the memory keychain refused a save");
        }
        // Address, e-mail and token must be in place by now, because the client looks for its
        // session as it starts.
        m_crm = m_world->client();
        // Both conditions count: a time stamp alone could be seen while a refresh is still
        // running, and an idle refresher alone could be one that has not begun. A timeout ends the
        // program through qFatal, since QVERIFY returns without a value and cannot be used in a
        // function that returns a reference.
        if (token
            && !QTest::qWaitFor(
                [&] { return m_crm->refresher().lastRefresh().has_value() && !m_crm->refresher().refreshing(); },
                20000))
            qFatal("the start-up refresh did not end");
        return *m_crm;
    }

    static void addFaults()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure"); // empty: Qt's own description
        QTest::newRow("declared length longer than the body") << Fault::ShortBody << 200 << QString();
        QTest::newRow("reset mid-body") << Fault::ResetMidBody << 200 << QString();
        QTest::newRow("stall after the headers") << Fault::StallAfterHeaders << 200 << QString();
        // The status line says 500, but the body breaks off, so the failed transfer has to win
        // over the server's error status.
        QTest::newRow("cut-off error answer") << Fault::ShortBody << 500 << QString();
        // This body never completes, so the size limit has to act while bytes are still arriving.
        // Expecting the size text, not the deadline text, also means that 1 MB is passed before
        // 1.5 s are over.
        QTest::newRow("endless chunked body") << Fault::EndlessChunked << 200 << tooLarge;
        QTest::newRow("oversized declared body") << Fault::OversizedDeclared << 200 << tooLarge;
        QTest::newRow("oversized streamed body") << Fault::OversizedStreamed << 200 << tooLarge;
        QTest::newRow("slow drip past the deadline") << Fault::SlowDrip << 200 << tooSlow;
    }

private Q_SLOTS:
    void init()
    {
        // Runs before each data row, so no settings, tokens or limits carry over. The limits are
        // set before client() builds anything from this world.
        m_world = std::make_unique<test::ClientWorld>();
        m_world->requestLimits = shortLimits();
    }

    void cleanup()
    {
        m_crm.reset();
        m_world.reset();
    }

    void failedTransferIsNoAnswer_data() { addFaults(); }

    // The client interface makes it "offline" with the transfer's description; the website interface
    // passes the transfer failure itself on. Neither reads it as the server's answer.
    void failedTransferIsNoAnswer()
    {
        QFETCH(Fault, fault);
        QFETCH(int, status);
        QFETCH(QString, failure);
        HostileServer server(fault, status);
        server.setBody(customersPath, oneCustomer);
        server.setBody(workspacePath, oneLead);
        CRM& crm = client(server.baseUrl());

        // This local hides the client() helper for the rest of the function, so the CRM has to be
        // fetched before it.
        const QString client = offlineMessage(
            [&] { await(crm.send(QStringLiteral("GET"), QStringLiteral("/customers"), std::nullopt, {}, false)); });
        QVERIFY2(!client.isEmpty(), "the client interface took the transfer for an answer");
        if (!failure.isEmpty())
            QCOMPARE(client, failure);
        // A TransferError is the one accepted outcome. Where the row gives no text, its type is
        // enough, since the wording is then Qt's own and is not pinned down.
        try {
            await(crm.websiteRequest(QStringLiteral("GET"), QStringLiteral("/workspace?page=1")));
            QFAIL("the website interface took the transfer for an answer");
        } catch (const TransferError& error) {
            if (!failure.isEmpty())
                QCOMPARE(CRM::friendly(error), failure);
        }
    }

    void refreshAppliesNothingAndRunsAgain_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("website");
        QTest::addColumn<QString>("failure");
        // Three faults for two kinds of session give six rows; the session prefix keeps their
        // names distinct.
        for (const bool website : {false, true}) {
            const char* session = website ? "website session, " : "client session, ";
            QTest::addRow("%sdeclared length longer than the body", session)
                << Fault::ShortBody << website << QString();
            QTest::addRow("%soversized streamed body", session) << Fault::OversizedStreamed << website << tooLarge;
            QTest::addRow("%sslow drip past the deadline", session) << Fault::SlowDrip << website << tooSlow;
        }
    }

    // Every source fails with its transfer's text, no list is applied, and the refresh ends, so the
    // next one runs.
    void refreshAppliesNothingAndRunsAgain()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, website);
        QFETCH(QString, failure);
        HostileServer server(fault);
        server.setBody(customersPath, oneCustomer);
        server.setBody(workspacePath, oneLead);
        const QString token = website ? websiteToken : QStringLiteral("bearer-token");
        CRM& crm = client(server.baseUrl(), token);

        // The start-up refresh has already ended inside client(), so these checks look at its
        // result.
        QVERIFY(crm.refresher().snapshot().customers.isEmpty());
        QCOMPARE(crm.refresher().snapshot().companyName, QString());
        const CRMSnapshot::Issues issues = crm.refresher().snapshot().issues;
        // Compared as a list, so the order matters: both lists are alphabetical. The website
        // session shows six keys for seven reads, because the bookings list and the calendar share
        // one.
        const QStringList keys = website
                                     ? QStringList{QStringLiteral("Bookings"),       QStringLiteral("Calls"),
                                                   QStringLiteral("Leads"),          QStringLiteral("Products"),
                                                   QStringLiteral("Shop customers"), QStringLiteral("Tevo settings")}
                                     : QStringList{QStringLiteral("bookings"), QStringLiteral("calls"),
                                                   QStringLiteral("customers")};
        QCOMPARE(issues.keys(), keys);
        if (website) {
            // Calls and bookings go through the client interface even in a website session, and a
            // transfer failure there is shortened to one word. Leads come through the website
            // interface and keep the transfer's text.
            QCOMPARE(issues.value(QStringLiteral("Calls")), QStringLiteral("offline"));
            QCOMPARE(issues.value(QStringLiteral("Bookings")), QStringLiteral("offline"));
            const QString leads = issues.value(QStringLiteral("Leads"));
            // That text would mean the broken body had been taken as complete and then failed to
            // decode.
            QVERIFY2(!leads.isEmpty() && leads != u"unexpected response format", qPrintable(leads));
            if (!failure.isEmpty())
                QCOMPARE(leads, failure);
        } else {
            const QString customers = issues.value(QStringLiteral("customers"));
            QVERIFY2(customers.startsWith(QStringLiteral("Cannot reach Quorvane: ")), qPrintable(customers));
            if (!failure.isEmpty())
                QCOMPARE(customers, QStringLiteral("Cannot reach Quorvane: ") + failure);
        }

        // A refresh asked for while another is running returns without sending anything. A higher
        // request count therefore proves that the first one had really ended.
        const int before = server.requests();
        await(crm.refresher().refresh());
        QVERIFY(server.requests() > before);
        QVERIFY(!crm.refresher().refreshing());
        QVERIFY(crm.refresher().snapshot().customers.isEmpty());
    }

    // One source's answer passing the limit leaves its issue; the other sources still load.
    void oversizedSourceLeavesTheOthers()
    {
        test::MockAccount mock;
        mock.world.requestLimits = shortLimits();
        // Set before restored(), so the start-up refresh already meets it. The 2 MiB of blanks are
        // twice the 1 MiB limit, and the expected text shows that the size is reported, not a
        // decoding error.
        mock.server.setOverride(
            "GET", QStringLiteral("/api/crm/customers"),
            mock::MockServer::Canned{200, "application/json", QByteArray(2 * 1024 * 1024, ' '), {}, 0});
        CRM& crm = mock.restored(mock.websiteToken());
        QCOMPARE(crm.refresher().snapshot().issues,
                 (CRMSnapshot::Issues{{QStringLiteral("Shop customers"), tooLarge}}));
        QVERIFY(crm.refresher().snapshot().shopCustomers.isEmpty());
        QVERIFY(!crm.refresher().snapshot().customers.isEmpty());
        QVERIFY(!crm.refresher().snapshot().calls.isEmpty());
        QVERIFY(!crm.refresher().snapshot().liveCatalog.isEmpty());
    }

    void brokenSourceFailsAlone_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("website");
        for (const bool website : {false, true}) {
            const char* session = website ? "website session, " : "client session, ";
            QTest::addRow("%s64 MiB header", session) << Fault::HugeHeader << website;
            QTest::addRow("%ssilent", session) << Fault::Silent << website;
            QTest::addRow("%sslow drip past the deadline", session) << Fault::SlowDrip << website;
        }
    }

    // A server that floods or stalls one source fails that source alone: each goes out beside the
    // others, on a connection and a network stack of its own.
    void brokenSourceFailsAlone()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, website);
        HostileServer server(Fault::None);
        setWholeBodies(server);
        const QString broken = website ? shopPath : customersPath;
        // The server is sound by default and this one path is broken, so a missing call or booking
        // below would mean that the fault had spread.
        server.setFault(broken, fault);
        CRM& crm = client(server.baseUrl(), website ? websiteToken : QStringLiteral("bearer-token"));

        QCOMPARE(crm.refresher().snapshot().issues.keys(),
                 QStringList{website ? QStringLiteral("Shop customers") : QStringLiteral("customers")});
        QCOMPARE(crm.refresher().snapshot().calls.size(), 1);
        QCOMPARE(crm.refresher().snapshot().bookings.size(), 1);
        // A website session fills customers from the leads, which are whole here, so it holds 1.
        // In a client session the customers list is itself the broken source, so it holds 0.
        QCOMPARE(crm.refresher().snapshot().customers.size(), website ? 1 : 0);
        QVERIFY(crm.refresher().snapshot().shopCustomers.isEmpty());
    }

    void wholeRefreshIsBounded_data()
    {
        QTest::addColumn<bool>("website");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("issue");
        const QString late = QStringLiteral("The refresh took longer than 1.2 seconds.");
        QTest::newRow("client session") << false << QStringLiteral("customers")
                                        << QStringLiteral("Cannot reach Quorvane: ") + late;
        QTest::newRow("website session") << true << QStringLiteral("Shop customers") << late;
    }

    // However long each request may take, the refresh as a whole ends at its own bound.
    void wholeRefreshIsBounded()
    {
        QFETCH(bool, website);
        QFETCH(QString, key);
        QFETCH(QString, issue);
        // The limits for a single request are far above 1.2 s, so a silent source can be ended in
        // time by nothing but the bound on the refresh.
        m_world->requestLimits.silence = 20s;
        m_world->requestLimits.deadline = 30s;
        m_world->requestLimits.refresh = 1200ms;
        HostileServer server(Fault::None);
        setWholeBodies(server);
        server.setFault(website ? shopPath : customersPath, Fault::Silent);
        CRM& crm = client(server.baseUrl(), website ? websiteToken : QStringLiteral("bearer-token"));
        QCOMPARE(crm.refresher().snapshot().issues, (CRMSnapshot::Issues{{key, issue}}));
        QCOMPARE(crm.refresher().snapshot().calls.size(), 1);
    }

    // A recording cut short is not handed to the player as if whole.
    void recordingCutShortIsNoRecording()
    {
        HostileServer server(Fault::ShortBody, 200, "audio/mpeg");
        const QString id = Uuid::create().text();
        // At 4000 bytes the recording is far below both size limits, which leaves the missing end
        // as the reason for the failure.
        server.setBody(QStringLiteral("/api/v1/client/recordings/%1/media").arg(id), QByteArray(4000, 'm'));
        CRM& crm = client(server.baseUrl(), QStringLiteral("bearer-token"));
        QVERIFY(!offlineMessage([&] { await(crm.recordings().fetchRecording(id)); }).isEmpty());
    }

    void recordingsHaveTheirOwnLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("failure");
        // 3 * 512 * 1024 is 1,572,864 bytes: more than the 1,048,576 for JSON, less than the
        // 2,097,152 for recordings. The next row's 3,145,728 bytes exceed both.
        QTest::newRow("over the answer limit, within the recording limit") << 3 * 512 * 1024 << QString();
        QTest::newRow("over the recording limit")
            << 3 * 1024 * 1024 << QStringLiteral("The answer is larger than 2 MB.");
    }

    void recordingsHaveTheirOwnLimit()
    {
        QFETCH(int, size);
        QFETCH(QString, failure);
        test::MockAccount mock;
        mock.world.requestLimits = shortLimits();
        const QString id = Uuid::create().text();
        // No two neighbouring pieces alike: an answer taken piece by piece arrives whole and in order.
        QByteArray recording(size, Qt::Uninitialized);
        // Bytes 0 to 1020 are 0, bytes 1021 to 2041 are 1, and after 250 the value starts again at
        // 0. The run length is odd, so the pattern does not line up with buffers of a power-of-two
        // size, and a lost or swapped piece shows up in the comparison.
        for (int at = 0; at < size; ++at)
            recording[at] = char(at / 1021 % 251);
        mock.server.setOverride("GET", QStringLiteral("/api/v1/client/recordings/%1/media").arg(id),
                                mock::MockServer::Canned{200, "audio/mpeg", recording, {}, 0});
        CRM& crm = mock.restored(mock.nativeToken());
        if (failure.isEmpty())
            QVERIFY(await(crm.recordings().fetchRecording(id)) == recording);
        else
            QCOMPARE(offlineMessage([&] { await(crm.recordings().fetchRecording(id)); }), failure);
    }
};

QUORVANE_TEST_MAIN(CRMHostileTest)
#include "tst_crmhostile.moc"
