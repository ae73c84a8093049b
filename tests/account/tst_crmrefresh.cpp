/*
 * Checks what a refresh puts into the snapshot, which issues it leaves and what it sends, against
 * a mock server whose answers can be replaced or delayed. Most tests call restored(), which hands
 * back a signed-in client with its first refresh done, then change the server, refresh again and
 * compare with the earlier state. An override set before restored() meets an empty snapshot; one
 * set afterwards shows what a failure leaves in place. The token given to restored() selects the
 * client-interface or the website session, whose sources and issue texts differ.
 */
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CachedSnapshot.h"
#include "account/Refresher.h"
#include "core/Vault.h"
#include "support/TestMain.h"

#include "MockAccount.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace quorvane;
using test::await;
using Canned = mock::MockServer::Canned;
using test::MockAccount;

namespace {

// The two paths under /api/v1 are read by both kinds of session; the other five belong to the
// website session alone.
const QString workspacePath = QStringLiteral("/api/client/workspace");
const QString calendarPath = QStringLiteral("/api/client/calendar");
const QString bookingsPath = QStringLiteral("/api/v1/client/bookings");
const QString callsPath = QStringLiteral("/api/v1/client/calls");
const QString shopPath = QStringLiteral("/api/crm/customers");
const QString catalogPath = QStringLiteral("/api/crm/catalog");
const QString settingsPath = QStringLiteral("/api/crm/tevo/settings");

Canned jsonAnswer(const char* body) { return MockAccount::canned(200, "application/json", body); }

// The message goes into the JSON as it is, so it must not contain quotes or backslashes. It comes
// back in the issue text: failure("x") on the leads is reported as "server error 500 · x".
Canned failure(const char* error = "down")
{
    return Canned{500, "application/json", QByteArray(R"({"error":")") + error + "\"}", {}, 0};
}

QStringList names(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// Joins id and name, as in "a:calendar", so that a comparison shows the order and also which of
// two copies with the same id was kept. A booking without a name gives "a:".
QStringList ids(const QList<CRMBooking>& bookings)
{
    QStringList list;
    for (const CRMBooking& booking : bookings)
        list.append(booking.id + u':' + booking.name.value_or(QString()));
    return list;
}

} // namespace

// Test rows hold whole answers in typed columns. The macro has to stay at global scope, outside
// the namespace above.
Q_DECLARE_METATYPE(quorvane::mock::MockServer::Canned)

// The per-minute refresh: three reads of a client-interface session, seven of a website session.
class CRMRefreshTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MockAccount> m_mock;
    // The paging tests replace m_mock to get other server options. References obtained earlier
    // would then dangle, so they do this before they ask for a client.
    MockAccount& mock() { return *m_mock; }

private Q_SLOTS:
    void init() { m_mock = std::make_unique<MockAccount>(); }
    void cleanup() { m_mock.reset(); }

    void signedOutRefreshDoesNothing()
    {
        CRM& crm = mock().client();
        // The spy would also catch a refresh that began and ended at once, which a look at
        // refreshing() afterwards would miss.
        QSignalSpy refreshing(&crm.refresher(), &Refresher::refreshingChanged);
        await(crm.refresher().refresh());
        QCOMPARE(refreshing.count(), 0);
        QVERIFY(crm.requestLog().isEmpty());
        QCOMPARE(crm.refresher().lastRefresh(), std::nullopt);
    }

    void clientInterfaceSession()
    {
        CRM& crm = mock().restored(mock().nativeToken());
        const auto& fixture = mock().server.fixture();
        // A client-interface session gets leads and shop customers in one list, hence the sum. The
        // website session keeps them in two lists.
        QCOMPARE(crm.refresher().snapshot().customers.size(), fixture.leads().size() + fixture.shopCustomers().size());
        QCOMPARE(crm.refresher().snapshot().calls.size(), fixture.calls().size());
        QCOMPARE(crm.refresher().snapshot().bookings.size(), fixture.bookings().size());
        QVERIFY(crm.refresher().snapshot().issues.isEmpty());
        QVERIFY(crm.refresher().lastRefresh().has_value());
        // The website's own sources are not this session's.
        QCOMPARE(crm.refresher().snapshot().leadTotal, qint64(0));
        QCOMPARE(crm.refresher().snapshot().companyName, QString());
        QVERIFY(crm.refresher().snapshot().shopCustomers.isEmpty() && crm.refresher().snapshot().liveCatalog.isEmpty());
        QCOMPARE(crm.refresher().snapshot().liveRules, std::nullopt);

        // A failing list keeps what it held, under a lower-case key with the whole sentence.
        const auto calls = crm.refresher().snapshot().calls;
        // The first refresh has already filled the calls, so this failure has something to
        // preserve.
        mock().server.setOverride("GET", callsPath, failure("Calls backend down"));
        await(crm.refresher().refresh());
        QCOMPARE(crm.refresher().snapshot().calls, calls);
        QCOMPARE(crm.refresher().snapshot().issues,
                 (CRMSnapshot::Issues{
                     {QStringLiteral("calls"), QStringLiteral("Quorvane returned 500: Calls backend down")}}));
        // Three entries, not six: the start-up requests are not in this log. The failing calls do
        // not keep the bookings from being requested.
        QCOMPARE(mock().newLog(), (QStringList{QStringLiteral("GET /customers"), QStringLiteral("GET /calls"),
                                               QStringLiteral("GET /bookings")}));
    }

    void websiteSessionLoadsEverySource()
    {
        CRM& crm = mock().restored(mock().websiteToken());
        const auto& fixture = mock().server.fixture();
        QCOMPARE(crm.refresher().snapshot().customers.size(), fixture.leads().size());
        // Customers of a website session are made from leads, so they are marked as such and carry
        // no call permission.
        for (const CRMCustomer& customer : crm.refresher().snapshot().customers) {
            QCOMPARE(customer.customer_source, std::optional<QString>(QStringLiteral("lead")));
            QCOMPARE(customer.call_permission, std::nullopt);
        }
        QCOMPARE(crm.refresher().snapshot().leadTotal, qint64(fixture.leads().size()));
        QCOMPARE(crm.refresher().snapshot().companyName, fixture.companyName());
        QCOMPARE(crm.refresher().snapshot().calls.size(), fixture.calls().size());
        QCOMPARE(crm.refresher().snapshot().shopCustomers.size(), fixture.shopCustomers().size());
        QCOMPARE(crm.refresher().snapshot().liveCatalog.size(), fixture.catalog().size());
        QCOMPARE(crm.refresher().snapshot().liveTevoStatus, fixture.settings().status);
        QVERIFY(crm.refresher().snapshot().liveRules.has_value());
        QCOMPARE(crm.refresher().snapshot().liveRules->business_phone,
                 std::optional<QString>(fixture.settings().rules.businessPhone));
        QVERIFY(!crm.refresher().snapshot().bookings.isEmpty());
        // Starts are compared as text, not as points in time, and a booking without a start is
        // compared as a default ServerTime.
        QVERIFY(std::is_sorted(crm.refresher().snapshot().bookings.cbegin(), crm.refresher().snapshot().bookings.cend(),
                               [](const CRMBooking& a, const CRMBooking& b) {
                                   return a.starts_at.value_or(ServerTime()).text()
                                          < b.starts_at.value_or(ServerTime()).text();
                               }));
        QVERIFY(crm.refresher().snapshot().issues.isEmpty());
        QVERIFY(crm.refresher().lastRefresh().has_value());
    }

    // The rows pair an answer with the text it turns into, which depends on the status and on the
    // interface used. Bookings have no row here, because two sources feed them and one failing
    // leaves no issue; bookingsMerge covers them.
    void oneSourceFails_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Canned>("answer");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("leads") << workspacePath << failure("x") << "Leads"
                               << "server error 500 · x";
        QTest::newRow("calls") << callsPath << MockAccount::canned(403, "application/json", R"({"error":"no"})")
                               << "Calls"
                               << "not allowed for this login";
        // Valid JSON with status 200 can fail too: this record holds nothing but an id, and the
        // list is refused as a whole.
        QTest::newRow("shop customers") << shopPath << jsonAnswer(R"([{"id":"s1"}])") << "Shop customers"
                                        << "unexpected response format";
        // A member given twice is refused by both interfaces alike.
        QTest::newRow("leads given twice")
            << workspacePath << jsonAnswer(R"({"company":{"name":"x"},"total":1,"leads":[{"id":"l1"}],"leads":[]})")
            << "Leads"
            << "unexpected response format";
        // The same refusal as for the leads reads differently here: calls come through the client
        // interface, so the text includes the status, even though it is 200.
        QTest::newRow("calls given twice") << callsPath << jsonAnswer(R"({"data":[{"id":"c1"}],"data":[]})") << "Calls"
                                           << "server error 200 · Unexpected response format";
        QTest::newRow("products") << catalogPath << MockAccount::canned(404, "text/html", "") << "Products"
                                  << "not available on the server yet";
        // The body is not JSON and offers no error message, so a general sentence stands after the
        // status.
        QTest::newRow("tevo settings") << settingsPath << MockAccount::canned(502, "text/html", "<h1>")
                                       << "Tevo settings"
                                       << "server error 502 · Request could not be completed";
    }

    // One failing source leaves its issue; the other six still load. What it feeds keeps its value.
    void oneSourceFails()
    {
        QFETCH(QString, path);
        QFETCH(Canned, answer);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Adds up everything the failing source feeds. No part can be negative, so 0 means that
        // nothing at all was taken from it. For the leads that covers the customers, the total and
        // the length of the company name.
        const auto fed = [&](CRM& crm) {
            if (key == u"Leads")
                return crm.refresher().snapshot().customers.size() + crm.refresher().snapshot().leadTotal
                       + crm.refresher().snapshot().companyName.size();
            if (key == u"Calls")
                return crm.refresher().snapshot().calls.size();
            if (key == u"Shop customers")
                return crm.refresher().snapshot().shopCustomers.size();
            if (key == u"Products")
                return crm.refresher().snapshot().liveCatalog.size();
            return crm.refresher().snapshot().liveTevoStatus.size() + (crm.refresher().snapshot().liveRules ? 1 : 0);
        };
        // Six groups stand for seven sources, since the bookings list and the calendar both feed
        // bookings. With one source failing, five groups remain.
        const auto loadedCount = [](CRM& crm) {
            return int(!crm.refresher().snapshot().customers.isEmpty())
                   + int(!crm.refresher().snapshot().calls.isEmpty())
                   + int(!crm.refresher().snapshot().shopCustomers.isEmpty())
                   + int(!crm.refresher().snapshot().liveCatalog.isEmpty())
                   + int(crm.refresher().snapshot().liveRules.has_value())
                   + int(!crm.refresher().snapshot().bookings.isEmpty());
        };

        // First phase: the override is there before the start-up refresh, so the failing source
        // has no earlier value to fall back on.
        mock().server.setOverride("GET", path, answer);
        CRM& crm = mock().restored(mock().websiteToken());
        QCOMPARE(crm.refresher().snapshot().issues, (CRMSnapshot::Issues{{key, text}}));
        QCOMPARE(fed(crm), 0);
        QCOMPARE(loadedCount(crm), 5);

        // Second phase: a good refresh has to clear the old issue and fill the gap. Its count is
        // the reference for the last phase.
        mock().server.clearOverrides();
        await(crm.refresher().refresh());
        QVERIFY(crm.refresher().snapshot().issues.isEmpty());
        const auto loaded = fed(crm);
        QVERIFY(loaded > 0);

        // Third phase: the same failure now meets a filled snapshot, and the count must stay as it
        // was instead of dropping to 0.
        mock().server.setOverride("GET", path, answer);
        await(crm.refresher().refresh());
        QCOMPARE(crm.refresher().snapshot().issues, (CRMSnapshot::Issues{{key, text}}));
        QCOMPARE(fed(crm), loaded);
    }

    void bookingsMerge_data()
    {
        QTest::addColumn<Canned>("client");
        QTest::addColumn<Canned>("calendar");
        QTest::addColumn<QStringList>("bookings"); // empty with an issue: unchanged
        QTest::addColumn<QString>("issue");
        // The client list holds its records under "data", the calendar under "appointments". The
        // two helpers let a row spell out just the records.
        const auto list = [](const char* data) {
            return jsonAnswer((QByteArray(R"({"data":)") + data + "}").constData());
        };
        const auto month = [](const char* appointments) {
            return jsonAnswer((QByteArray(R"({"appointments":)") + appointments + "}").constData());
        };
        QTest::newRow("shared id: the calendar's copy, once")
            << list(R"([{"id":"a","name":"client","starts_at":"2026-03-02T09:00:00Z"}])")
            << month(R"([{"id":"a","name":"calendar","starts_at":"2026-03-02T09:00:00Z"}])") << names({"a:calendar"})
            << QString();
        // The second "a" replaces the first. It has no start, so it comes before "b", whose start
        // is the bare text "2026".
        QTest::newRow("later copy within one list") << list(
            R"([{"id":"a","name":"first"},{"id":"b","name":"b","starts_at":"2026"},{"id":"a","name":"second"}])")
                                                    << month("[]") << names({"a:second", "b:b"}) << QString();
        // As points in time z comes first, since 10:00+05:00 is 05:00 UTC and y starts at 09:00
        // UTC. As text "T09" sorts before "T10", so y precedes z, and the booking without a start
        // precedes both.
        QTest::newRow("ordered by text, no start first")
            << list(R"([{"id":"z","name":"z","starts_at":"2026-03-05T10:00:00+05:00"},{"id":"none","name":"n"}])")
            << month(R"([{"id":"y","name":"y","starts_at":"2026-03-05T09:00:00Z"}])") << names({"none:n", "y:y", "z:z"})
            << QString();
        // One working source is enough: its records replace the whole earlier list, and the
        // failure of the other leaves no issue.
        QTest::newRow("calendar failing")
            << list(R"([{"id":"c","name":"c"}])") << failure() << names({"c:c"}) << QString();
        QTest::newRow("client list failing")
            << failure() << month(R"([{"id":"m","name":"m"}])") << names({"m:m"}) << QString();
        // When both fail, the issue carries the client list's error and not the calendar's.
        QTest::newRow("both failing") << failure("client down") << failure("calendar down") << QStringList()
                                      << "server error 500 · client down";
        // Two good but empty answers clear the list, unlike two failures, which leave it alone.
        QTest::newRow("both empty") << list("[]") << month("[]") << QStringList() << QString();
    }

    void bookingsMerge()
    {
        QFETCH(Canned, client);
        QFETCH(Canned, calendar);
        QFETCH(QStringList, bookings);
        QFETCH(QString, issue);
        // The fixture's bookings are loaded first. Without them, an unchanged list and an emptied
        // one would look the same in the failing row.
        CRM& crm = mock().restored(mock().websiteToken());
        const auto before = crm.refresher().snapshot().bookings;
        QVERIFY(!before.isEmpty());
        mock().server.setOverride("GET", bookingsPath, client);
        mock().server.setOverride("GET", calendarPath, calendar);
        await(crm.refresher().refresh());
        if (issue.isEmpty()) {
            QCOMPARE(ids(crm.refresher().snapshot().bookings), bookings);
            QVERIFY(crm.refresher().snapshot().issues.isEmpty());
        } else {
            QCOMPARE(crm.refresher().snapshot().bookings, before);
            QCOMPARE(crm.refresher().snapshot().issues, (CRMSnapshot::Issues{{QStringLiteral("Bookings"), issue}}));
        }
    }

    void calendarMonthIsTheOneHeld()
    {
        CRM& crm = mock().restored(mock().websiteToken());
        // The first value is a plain month and is kept. The second has another query parameter
        // attached and must not replace it, or that parameter would end up in the calendar
        // request.
        crm.refresher().setBookingMonth(QStringLiteral("2026-02"));
        crm.refresher().setBookingMonth(QStringLiteral("2026-03&portal=staff"));
        await(crm.refresher().refresh());
        // Guards against a loop that meets no calendar request and so compares nothing.
        bool seen = false;
        for (const auto& request : mock().server.requests()) {
            if (request.path == calendarPath) {
                QCOMPARE(request.query, QStringLiteral("month=2026-02"));
                seen = true;
            }
        }
        QVERIFY(seen);
    }

    void everySourceFailing()
    {
        QTemporaryDir folder;
        Vault vault(folder.filePath(QStringLiteral("store")));
        // The vault is handed over before the client exists, so that its refreshes are saved
        // there.
        mock().cacheVault = &vault;
        CRM& crm = mock().restored(mock().websiteToken());
        const auto customers = crm.refresher().snapshot().customers;
        const Instant first = *crm.refresher().lastRefresh();
        for (const QString& path :
             {workspacePath, calendarPath, bookingsPath, callsPath, shopPath, catalogPath, settingsPath})
            mock().server.setOverride("GET", path, failure());
        await(crm.refresher().refresh());
        // Seven failing paths give six keys, since the bookings list and the calendar report under
        // one.
        QCOMPARE(crm.refresher().snapshot().issues.keys(),
                 (QStringList{QStringLiteral("Bookings"), QStringLiteral("Calls"), QStringLiteral("Leads"),
                              QStringLiteral("Products"), QStringLiteral("Shop customers"),
                              QStringLiteral("Tevo settings")}));
        QCOMPARE(crm.refresher().snapshot().customers, customers);
        // Stamped and saved all the same.
        QVERIFY(*crm.refresher().lastRefresh() >= first);
        // The saved record has to match the snapshot: the new time stamp together with the
        // customers of the earlier, successful refresh.
        const auto saved = vault.load<CachedSnapshot>(crm.refresher().cacheRecord());
        QVERIFY(saved.has_value());
        QCOMPARE(saved->refreshed, crm.refresher().lastRefresh());
        QCOMPARE(saved->customers, customers);
    }

    void tokenChangeDropsTheRefresh_data()
    {
        QTest::addColumn<bool>("website");
        QTest::addColumn<QString>("held"); // the answer still on its way when the session ends
        QTest::newRow("website") << true << catalogPath;
        QTest::newRow("client interface") << false << QStringLiteral("/api/v1/client/customers");
    }

    // Answers that arrive after the session changed belong to nobody: nothing is applied or saved.
    void tokenChangeDropsTheRefresh()
    {
        QFETCH(bool, website);
        QFETCH(QString, held);
        QTemporaryDir folder;
        Vault vault(folder.filePath(QStringLiteral("store")));
        CRM& crm = mock().restored(website ? mock().websiteToken() : mock().nativeToken());
        // Attached after the start-up refresh, which therefore did not write to this vault. A
        // record found at the end could only come from the refresh that should have been dropped.
        crm.refresher().setCacheVault(&vault);
        // Holds one answer back for 300 ms, so that the sign-out finishes while the refresh is
        // still waiting for it.
        mock().server.setDelay("GET", held, 300);
        auto running = crm.refresher().refresh();
        QVERIFY(crm.refresher().refreshing());
        await(crm.session().signOut());
        // The dropped refresh still has to finish and clear its refreshing state. The checks come
        // after this wait, because the late answer could not have done any harm before it.
        await(std::move(running));
        QVERIFY(!crm.refresher().refreshing());
        QVERIFY(crm.refresher().snapshot().customers.isEmpty() && crm.refresher().snapshot().liveCatalog.isEmpty()
                && crm.refresher().snapshot().shopCustomers.isEmpty());
        QVERIFY(crm.refresher().snapshot().issues.isEmpty());
        QCOMPARE(crm.refresher().lastRefresh(), std::nullopt);
        QCOMPARE(vault.loadData(crm.refresher().cacheRecord()), std::nullopt);
    }

    void secondRefreshReturnsAtOnce_data()
    {
        QTest::addColumn<bool>("website");
        QTest::newRow("website") << true;
        QTest::newRow("client interface") << false;
    }

    void secondRefreshReturnsAtOnce()
    {
        QFETCH(bool, website);
        CRM& crm = mock().restored(website ? mock().websiteToken() : mock().nativeToken());
        mock().server.setDelay("GET", callsPath, 300);
        auto first = crm.refresher().refresh();
        // Nothing runs the event loop between the two calls, so the first refresh is still under
        // way. The second has to be ready at once, without waiting for the first or sending
        // anything.
        auto second = crm.refresher().refresh();
        QVERIFY(second.isReady());
        await(std::move(first));
        // Counting one of the sources is enough to show that the second call did not start another
        // round.
        QCOMPARE(mock().newLog().count(QStringLiteral("GET /calls")), 1);
    }

    // Paging ends at the first of three events: the leads reach the total, a page comes back
    // empty, or forty pages have been read. The rows take these one by one, then add a total of
    // zero.
    void leadsPager_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("overridePath");
        QTest::addColumn<Canned>("answer");
        QTest::addColumn<int>("pages");
        // In the first row 10 leads at 3 per page arrive as 3, 3, 3 and 1, so the fourth page
        // reaches the total and no fifth is requested.
        QTest::addColumn<int>("leads");
        // Scale 20 holds 10 website leads.
        QTest::newRow("up to the total") << 20 << 3 << QString() << Canned() << 4 << 10;
        // The total still promises 10, but page 2 brings nothing. Paging stops after 2 requests
        // with the 3 leads of page 1, and this is not reported as an issue.
        QTest::newRow("an empty page") << 20 << 3 << workspacePath + QStringLiteral("?page=2")
                                       << jsonAnswer(R"({"company":{"name":"Shop"},"total":10,"leads":[]})") << 2 << 3;
        // The override has no page number, so it answers for every page. One lead at a time would
        // take 1000 requests; the bound stops at 40. The id is the same each time and 40 customers
        // are expected, so leads are not merged by id as bookings are.
        QTest::newRow("forty pages at most")
            << 0 << 200 << workspacePath
            << jsonAnswer(R"({"company":{"name":"Shop"},"total":1000,"leads":[{"id":"l"}]})") << 40 << 40;
        // One lead already exceeds a total of 0, so paging stops after the first page, yet that
        // lead is kept.
        QTest::newRow("nothing in all") << 0 << 200 << workspacePath
                                        << jsonAnswer(R"({"company":{"name":"Shop"},"total":0,"leads":[{"id":"l"}]})")
                                        << 1 << 1;
    }

    void leadsPager()
    {
        QFETCH(int, scale);
        QFETCH(int, perPage);
        QFETCH(QString, overridePath);
        QFETCH(Canned, answer);
        QFETCH(int, pages);
        QFETCH(int, leads);
        // Replaces the account from init(), because scale and page size are fixed when the server
        // is created.
        m_mock = std::make_unique<MockAccount>(mock::MockServer::Options{scale, {}, perPage});
        CRM& crm = mock().restored(mock().websiteToken());
        // Set after the start-up refresh, so the changed answers are met by the refresh below,
        // whose requests are the ones counted.
        if (!overridePath.isEmpty())
            mock().server.setOverride("GET", overridePath, answer);
        await(crm.refresher().refresh());
        QCOMPARE(mock().newLog().count(QStringLiteral("GET website /workspace")), pages);
        QCOMPARE(crm.refresher().snapshot().customers.size(), leads);
        QVERIFY(crm.refresher().snapshot().issues.isEmpty());
    }

    void leadsPagerStopsWhenTheSessionChanges()
    {
        m_mock = std::make_unique<MockAccount>(mock::MockServer::Options{20, {}, 3});
        CRM& crm = mock().restored(mock().websiteToken());
        mock().server.setDelay("GET", workspacePath + QStringLiteral("?page=2"), 300);
        auto running = crm.refresher().refresh();
        // Page 2 is requested once the answer to page 1 has been handled, so the test has to wait
        // for it. Signing out earlier would end the paging before the delayed page was on its way.
        QTRY_COMPARE(mock().newLog().count(QStringLiteral("GET website /workspace")), 2);
        await(crm.session().signOut());
        await(std::move(running));
        // Without the check for a changed session, the late page 2 would be followed by pages 3
        // and 4, making 4 requests. The log is not emptied by reading, so both counts cover the
        // same refresh.
        QCOMPARE(mock().newLog().count(QStringLiteral("GET website /workspace")), 2);
    }

    void leadsPageFailingMidway()
    {
        m_mock = std::make_unique<MockAccount>(mock::MockServer::Options{20, {}, 3});
        CRM& crm = mock().restored(mock().websiteToken());
        const auto customers = crm.refresher().snapshot().customers;
        QCOMPARE(customers.size(), 10);
        // Pages 1 and 2 have brought 6 leads by the time page 3 fails. They must be discarded: a
        // list of 6 in place of the earlier 10 would look as if leads had been deleted.
        mock().server.setOverride("GET", workspacePath + QStringLiteral("?page=3"), failure("page three"));
        await(crm.refresher().refresh());
        QCOMPARE(crm.refresher().snapshot().customers, customers);
        QCOMPARE(crm.refresher().snapshot().leadTotal, qint64(10));
        QCOMPARE(crm.refresher().snapshot().issues,
                 (CRMSnapshot::Issues{{QStringLiteral("Leads"), QStringLiteral("server error 500 · page three")}}));
    }

    void settingsWithoutStatusOrRules()
    {
        CRM& crm = mock().restored(mock().websiteToken());
        QVERIFY(crm.refresher().snapshot().liveRules.has_value());
        // A successful answer that lacks both members is not a failure. It replaces what was held,
        // so the rules are cleared and the status falls back to a fixed text, whereas a failed
        // request would have kept both.
        mock().server.setOverride("GET", settingsPath, jsonAnswer(R"({"sendingAvailable":false})"));
        await(crm.refresher().refresh());
        QCOMPARE(crm.refresher().snapshot().liveTevoStatus, QStringLiteral("Server settings available"));
        QCOMPARE(crm.refresher().snapshot().liveRules, std::nullopt);
    }
};

QUORVANE_TEST_MAIN(CRMRefreshTest)
#include "tst_crmrefresh.moc"
