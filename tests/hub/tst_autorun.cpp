/*
 * Runs LiveHub's automatic pass, autoRun, against a mock account server and checks what it posts
 * and saves and when it holds back. A Pass bundles a fixed clock, a signed-in client and a hub
 * active for identityA; a test changes the server's answers or the clock, may refresh the client,
 * and awaits autoRun. The pass has posted its own lines when the await returns, while caller
 * quotes and saves arrive later and are waited for with QTRY macros. The steps behind it, such as
 * summarizeCall, enrich and briefingText, are also called directly.
 */
#include "HubWorld.h"
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "account/MockAccount.h"
#include "account/Refresher.h"
#include "core/Digest.h"
#include "hub/ClientData.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace quorvane;
using namespace Qt::StringLiterals;
using test::MockAccount;

namespace {

// Route prefix of the website's login. With an empty prefix the client names a failed source
// "calls" instead of "Calls", a difference that failedSourcesHoldTheirKindBack depends on.
const QString website = u"/website-login"_s;
// The two identities can share one vault, because each saved chat is named by the hash of its
// identity.
const QString identityA = u"client:http://127.0.0.1/api/v1/client/|owner@mock.quorvane.test"_s;
const QString identityB = u"client:http://127.0.0.1/api/v1/client/|other@mock.quorvane.test"_s;
// Given to both the clock and the mock server, which have to agree on what today is.
const QDate today(2026, 12, 15);

// Turns a wall-clock time in Toronto into a time point for the clock. In December the zone is five
// hours behind UTC, so 10:00 becomes 15:00 UTC.
std::chrono::system_clock::time_point torontoTime(QDate day, QTime time)
{
    return test::ManualClock::at(QDateTime(day, time, QTimeZone("America/Toronto")));
}

mock::MockServer::Options fixedDay()
{
    mock::MockServer::Options options;
    options.today = today;
    return options;
}

// A line without a kind is listed as "(none)", so positions here match those in the chat.
QStringList kinds(const LiveHub::Chat& chat)
{
    QStringList list;
    for (const ChatLine& line : chat)
        list.append(line.kind.value_or(u"(none)"_s));
    return list;
}

// The id appears only in the link, so that is what tells one call's line from another's.
ChatLine callLine(const QString& id, const QString& text = u"New call · Pat Singh\nAnswered by Tevo · 9:00 AM"_s)
{
    ChatLine line;
    line.role = u"Tevo"_s;
    line.text = text;
    line.link = u"call:"_s + id;
    line.kind = u"call"_s;
    return line;
}

// Filler that pushes a call's line further back in the chat.
ChatLine plainLine(int n)
{
    ChatLine line;
    line.role = u"You"_s;
    line.text = QString::number(n);
    return line;
}

// The JSON is put together without escaping, so speakers and texts must not contain quotes or
// backslashes. No pairs give "[]".
QByteArray segments(const QList<QPair<QString, QString>>& said)
{
    QByteArray body = "[";
    for (qsizetype i = 0; i < said.size(); ++i) {
        // The first arg fills %1 with the index. The two-argument one fills %2 and %3 in a single
        // go, so a percent sign in a speaker's name is not mistaken for the marker of the text.
        body += (i ? "," : "")
                + u"{\"segment_id\":\"S%1\",\"speaker\":\"%2\",\"text\":\"%3\"}"_s.arg(i)
                      .arg(said[i].first, said[i].second)
                      .toUtf8();
    }
    return body + "]";
}

// A call detail whose transcript is `transcript` (a JSON array), or has none.
QByteArray callDetail(const QString& id, const QByteArray& transcript)
{
    QByteArray body = "{\"data\":{\"id\":\"" + id.toUtf8() + "\"";
    // "[]" is not empty as bytes and is written as a transcript without segments, while
    // QByteArray() leaves the key out altogether. callerQuotes uses both.
    if (!transcript.isEmpty())
        body += ",\"transcript\":" + transcript;
    return body + "}}";
}

// The shop-history requests the server saw, by the id they asked for.
QStringList historyRequests(const mock::MockServer& server)
{
    QStringList ids;
    for (const auto& request : server.requests()) {
        // The whole customer list comes from the same path, so the id in the query is what marks a
        // request for one customer's history.
        if (request.path.endsWith(u"/api/crm/customers"_s) && request.query.contains(u"id="_s))
            ids.append(QUrlQuery(request.query).queryItemValue(u"id"_s));
    }
    return ids;
}

// As many possible customers as asked, from the fixture's shop customers, in its order.
LiveHub::Prospects prospectsOf(const mock::Fixture& fixture, int count)
{
    LiveHub::Prospects list;
    for (int i = 0; i < count; ++i) {
        Prospect made;
        // Upper case, since the ids in the requests are later compared with these letter by
        // letter. The fixture needs at least count customers: value() past the end gives an empty
        // id.
        made.id = fixture.shopCustomers().value(i).id.toUpper();
        ShopCustomer customer;
        customer.id = made.id;
        customer.name = fixture.shopCustomers().value(i).name;
        made.customer = std::make_shared<const ShopCustomer>(std::move(customer));
        made.service = u"Oil change"_s;
        list.append(made);
    }
    return list;
}

// A mock account signed in with the website's login, a hub active for an identity, and a clock fixed
// at 10:00 in Toronto on the fixture's day.
struct Pass {
    // The first member, so time already stands still when the account and the hub are built.
    test::ManualClock clock{torontoTime(today, QTime(10, 0))};
    MockAccount account{fixedDay()};
    test::HubWorld world;
    CRM* crm = nullptr;

    explicit Pass(const QString& prefix = website)
    {
        crm = &account.signedIn(prefix);
        world.hub.activate(identityA, &world.vault);
    }
    LiveHub& hub() { return world.hub; }
    // Waits until the refresh has ended, so the snapshot then reflects any override set before it.
    void refresh() { test::await(crm->refresher().refresh()); }
    // Replaces the server's answer until clearOverrides. The client learns of the failure only
    // when it asks again, so tests call refresh() afterwards.
    void fail(const QString& path)
    {
        account.server.setOverride("GET", path, MockAccount::canned(500, "application/json", "{\"error\":\"down\"}"));
    }
};

} // namespace

class TestAutoRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One pass after sign-in posts the briefing, the announcements with a caller quote and the sync
    // line, shows and saves the chat and the announcement state, and a second pass posts nothing.
    void firstPass()
    {
        Pass pass;
        const mock::Fixture::Call& call = pass.account.server.fixture().calls().first();
        const QString callId = call.id.toUpper();
        // Measured from the fixed clock, so the call is equally recent on every run. As it is the
        // only call in the list, the line after the briefing must be about it.
        const QByteArray created = Instant::now().advanced(-60).toDateTime().toUTC().toString(Qt::ISODate).toUtf8();
        const QByteArray list = "{\"data\":[{\"id\":\"" + callId.toUtf8()
                                + "\",\"status\":\"completed\",\"created_at\":\"" + created + "\"}]}";
        pass.account.server.setOverride("GET", website + u"/api/v1/client/calls"_s,
                                        MockAccount::canned(200, "application/json", list.constData()));
        pass.refresh();

        // Created after the refresh, so it counts only what autoRun causes. It is read right after
        // the await, before the quote can raise another signal.
        QSignalSpy shown(&pass.hub(), &LiveHub::chatChanged);
        test::await(pass.hub().autoRun(*pass.crm));
        // The clock stands still, so the recorded time can be compared for exact equality.
        QCOMPARE(pass.hub().lastAutoCheck(), std::optional<Instant>(Instant::now()));
        const QStringList posted = kinds(pass.hub().chat());
        // The open chats are redrawn once for every line the pass posted, then once for the caller quote.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(posted.first(), u"briefing"_s);
        QCOMPARE(posted.value(1), u"call"_s);
        // Leads may be posted one by one or as a summary; either will do here.
        QVERIFY(posted.contains(u"lead"_s) || posted.contains(u"lead-summary"_s));
        QVERIFY(!posted.contains(u"booking"_s) && !posted.contains(u"booking-summary"_s)); // absorbed at first sight
        QCOMPARE(posted.last(), u"sync"_s);
        const ChatLine briefing = pass.hub().chat().first();
        QCOMPARE(briefing.text, pass.hub().prospectLine());
        QCOMPARE(briefing.link, std::optional<QString>(u"page:Possible Customers"_s));
        QCOMPARE(briefing.detail, std::optional<QString>(u"prospects"_s));
        QCOMPARE(pass.hub().feed().first().title, u"Posted today's prospects briefing"_s);
        QCOMPARE(pass.hub().feed().first().detail,
                 QString::number(pass.hub().prospects().size()) + u" existing customers likely to come in"_s);
        // The shop day is stored with the announcement state, which is how a later pass on that
        // day knows that the briefing has been posted.
        QCOMPARE(pass.hub().announced().briefingDay, u"2026-12-15"_s);
        // The chat is saved as the pass left it, every line it posted included.
        QTRY_COMPARE(pass.world.vault.load<LiveHub::Chat>(u"tevo5-chat-"_s + sha256Hex(identityA)),
                     std::optional(pass.hub().chat()));
        // Saved away from the main thread.
        QTRY_COMPARE(pass.world.vault.load<AnnouncedState>(u"tevo6-announced-"_s + sha256Hex(identityA)),
                     std::optional<AnnouncedState>(pass.hub().announced()));

        QStringList said;
        // Builds the expected quote from the fixture: the segments not spoken by "tevo", of which
        // the first two are joined with a space.
        for (const mock::Fixture::Segment& segment : pass.account.server.fixture().transcript(call)) {
            if (segment.speaker != u"tevo")
                said.append(segment.text);
        }
        const QString quoted = u"\nCaller: “"_s + said.mid(0, 2).join(u' ') + u"”"_s;
        // The quote is fetched after the pass has returned, so it has to be waited for. The count
        // after it shows that it was added just once.
        QTRY_VERIFY(pass.hub().chat().value(1).text.endsWith(quoted));
        QCOMPARE(pass.hub().chat().value(1).text.count(u"Caller:"_s), 1);

        // Copied once the quote is in, so the second pass must leave the quoted line alone as well
        // as post nothing new.
        const LiveHub::Chat before = pass.hub().chat();
        test::await(pass.hub().autoRun(*pass.crm));
        QCOMPARE(pass.hub().chat(), before);
    }

    // The pass starts the mirror and goes on without waiting for its answer.
    void thePassPollsTelegram()
    {
        Pass pass;
        TelegramGroup group;
        pass.hub().setTelegram(&group);
        test::await(pass.hub().autoRun(*pass.crm));
        // A function and not a stored count, because QTRY_VERIFY has to look at the chat afresh on
        // each attempt.
        const auto mirrored = [&] {
            const LiveHub::Chat& chat = pass.hub().chat();
            return std::count_if(chat.begin(), chat.end(),
                                 [](const ChatLine& line) { return line.kind == u"telegram"; });
        };
        // Nothing has been mirrored when the pass returns, which shows that it did not wait. The
        // lines come in while QTRY_VERIFY runs the event loop.
        QCOMPARE(mirrored(), 0);
        QTRY_VERIFY(mirrored() > 0);
    }

    // Only the plain sign-in lets the pass run. In the other situations it must leave no trace: no
    // check time, no chat line, no prospects and no history request.
    void guards_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("runs");
        QTest::newRow("signed in") << u"signed in"_s << true;
        QTest::newRow("signed out") << u"signed out"_s << false;
        QTest::newRow("restored cache data") << u"cache"_s << false;
        QTest::newRow("a local identity") << u"local"_s << false;
        QTest::newRow("no identity yet") << u"none"_s << false;
    }
    void guards()
    {
        QFETCH(QString, situation);
        QFETCH(bool, runs);
        test::ManualClock clock(torontoTime(today, QTime(10, 0)));
        // The vault outlives the clients that seal their snapshots into it.
        test::HubWorld world;
        MockAccount account(fixedDay());
        // Gives the clients a place to save their lists, from which the cache row restarts.
        account.cacheVault = &world.vault;
        CRM* crm = &account.signedIn(website);
        world.hub.activate(identityA, &world.vault);
        // The hub stays active for its identity here, so the client's phase alone has to stop the
        // pass.
        if (situation == u"signed out") {
            test::await(crm->session().signOut());
        } else if (situation == u"cache") {
            // A restart shows the saved lists until its first refresh answers.
            for (const QString& source :
                 {u"/api/client/workspace"_s, u"/api/v1/client/calls"_s, u"/api/crm/customers"_s})
                account.server.setDelay("GET", website + source, 2000);
            // A second client with the same vault counts as signed in from saved data, while the
            // three delayed sources keep its first refresh from finishing.
            crm = &account.client(website);
            QTRY_COMPARE(crm->session().phase(), CRMPhase::signedIn);
            // Confirms that the row is in the intended state: there is a phase and a last refresh
            // as after a real one, and only the "cache" issue tells the difference.
            QVERIFY(crm->refresher().snapshot().issues.contains(u"cache"_s) && crm->refresher().lastRefresh());
        } else if (situation == u"local") {
            // The client is still signed in; only the form of the identity differs.
            world.hub.activate(u"local:6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60"_s, &world.vault);
        } else if (situation == u"none") {
            // This row needs a hub that was never activated. It checks that hub and returns early,
            // because the checks further down look at world.hub.
            test::HubWorld fresh;
            test::await(fresh.hub.autoRun(*crm));
            QVERIFY(!fresh.hub.lastAutoCheck() && fresh.hub.chat().isEmpty() && fresh.hub.prospects().isEmpty());
            return;
        }
        // Leaves the requests made while signing in out of the log, so history requests found
        // below come from the pass.
        account.startLogHere();

        test::await(world.hub.autoRun(*crm));
        QCOMPARE(world.hub.lastAutoCheck().has_value(), runs);
        QCOMPARE(world.hub.chat().isEmpty(), !runs);
        QCOMPARE(world.hub.prospects().isEmpty(), !runs);
        QCOMPARE(world.hub.announced().lastRun.has_value(), runs);
        if (!runs)
            QVERIFY(historyRequests(account.server).isEmpty());
    }

    // The shop day is Toronto's, whatever the computer's zone (UTC here).
    void oneBriefingPerShopDay()
    {
        Pass pass;
        pass.clock.set(torontoTime(today, QTime(23, 0))); // already the 16th in UTC
        test::await(pass.hub().autoRun(*pass.crm));
        // Fifty minutes later it is still the 15th in Toronto, so this pass adds no second
        // briefing.
        pass.clock.set(torontoTime(today, QTime(23, 50)));
        test::await(pass.hub().autoRun(*pass.crm));
        QCOMPARE(kinds(pass.hub().chat()).count(u"briefing"_s), 1);
        QCOMPARE(pass.hub().announced().briefingDay, u"2026-12-15"_s);

        // 00:10 in Toronto is 05:10 UTC, the same UTC day as at the first pass (04:00 UTC). Days
        // counted in UTC would give one briefing, dated the 16th, for all three passes; the shop's
        // days give two.
        pass.clock.set(torontoTime(today.addDays(1), QTime(0, 10)));
        test::await(pass.hub().autoRun(*pass.crm));
        QCOMPARE(kinds(pass.hub().chat()).count(u"briefing"_s), 2);
        QCOMPARE(pass.hub().announced().briefingDay, u"2026-12-16"_s);
    }

    // While shop customers fail there is no briefing; the first pass after they load again posts it.
    void noBriefingWithoutShopCustomers()
    {
        Pass pass;
        pass.fail(website + u"/api/crm/customers"_s);
        pass.refresh();
        QVERIFY(pass.crm->refresher().snapshot().issues.contains(u"Shop customers"_s));
        test::await(pass.hub().autoRun(*pass.crm));
        // The pass itself did run; the briefing is the part left out.
        QVERIFY(pass.hub().lastAutoCheck());
        QVERIFY(!kinds(pass.hub().chat()).contains(u"briefing"_s));
        QVERIFY(pass.hub().feed().isEmpty());
        // The day stays unset, so it is not used up and a later pass can still post its briefing.
        QCOMPARE(pass.hub().announced().briefingDay, QString());

        // Both steps are needed: the server has to answer again, and the client has to refresh
        // before its recorded issue goes away.
        pass.account.server.clearOverrides();
        pass.refresh();
        pass.clock.advance(std::chrono::seconds(60));
        test::await(pass.hub().autoRun(*pass.crm));
        QCOMPARE(kinds(pass.hub().chat()).count(u"briefing"_s), 1);
        QCOMPARE(pass.hub().announced().briefingDay, u"2026-12-15"_s);
    }

    // Only the client's own source names hold a kind back.
    void failedSourcesHoldTheirKindBack_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("issue");
        QTest::addColumn<bool>("callsPlanned");
        // Names are compared exactly. "Calls" holds the calls back, while the lower-case "calls"
        // of the other login does not match, so the calls kept from the earlier refresh are still
        // posted.
        QTest::newRow("Calls") << website << u"Calls"_s << false;
        QTest::newRow("calls") << QString() << u"calls"_s << true;
    }
    void failedSourcesHoldTheirKindBack()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, issue);
        QFETCH(bool, callsPlanned);
        Pass pass(prefix);
        // Calls were loaded before the failure, so an empty list cannot be the reason when none
        // are posted.
        QVERIFY(!pass.crm->refresher().snapshot().calls.isEmpty());
        pass.fail(prefix + u"/api/v1/client/calls"_s);
        pass.refresh();
        QVERIFY(pass.crm->refresher().snapshot().issues.contains(issue));
        QVERIFY(!pass.crm->refresher().snapshot().calls.isEmpty()); // the previous list stays shown

        test::await(pass.hub().autoRun(*pass.crm));
        const QStringList posted = kinds(pass.hub().chat());
        QCOMPARE(posted.contains(u"call"_s) || posted.contains(u"call-summary"_s), callsPlanned);
        // Leads come from a source that still works and are posted in both rows, so a failure
        // holds back only its own kind.
        QVERIFY(posted.contains(u"lead"_s) || posted.contains(u"lead-summary"_s));
        // A kind that was held back is not recorded as seeded either, so the saved state does not
        // claim a first look at the calls.
        QCOMPARE(pass.hub().announced().seededKinds.contains(u"call"_s), callsPlanned);
        QVERIFY(pass.hub().announced().seededKinds.contains(u"lead"_s));
    }

    void callerQuotes_data()
    {
        QTest::addColumn<QByteArray>("inDetail");   // the detail's transcript; empty: none
        QTest::addColumn<QByteArray>("transcript"); // the transcript route's list; empty: it fails
        QTest::addColumn<QString>("lineText");
        QTest::addColumn<int>("linesAfter"); // chat lines that follow the call's line
        QTest::addColumn<QString>("quote");  // what is added to the line; empty: nothing

        const QString text = u"New call · Pat Singh"_s;
        const QString long300 = QString(300, u'x');
        const QString exact160 = QString(160, u'y');
        // "Customer" counts as a caller, and the agent's two lines are passed over. "Thanks." is
        // the third caller line and is left out, since only two are quoted.
        QTest::newRow("the first two caller lines")
            << segments({{u"tevo"_s, u"Hello"_s},
                         {u"caller"_s, u"My brakes squeal."_s},
                         {u"Tevo"_s, u"When?"_s},
                         {u"Customer"_s, u"Since Monday."_s},
                         {u"caller"_s, u"Thanks."_s}})
            << QByteArray() << text << 0 << u"My brakes squeal. Since Monday."_s;
        // All five names stand for the agent whatever their case, so no caller text is left to
        // quote.
        QTest::newRow("agent speakers in any case") << segments(
            {{u"TEVO"_s, u"a"_s}, {u"Assistant"_s, u"b"_s}, {u"aGeNt"_s, u"c"_s}, {u"AI"_s, u"d"_s}, {u"Bot"_s, u"e"_s}})
                                                    << QByteArray() << text << 0 << QString();
        // A text that is too long is cut to 157 characters plus an ellipsis, 158 in all. The next
        // row shows that 160 characters still fit uncut.
        QTest::newRow("300 characters") << segments({{u"caller"_s, long300}}) << QByteArray() << text << 0
                                        << QString(157, u'x') + u"…"_s;
        QTest::newRow("exactly 160 characters")
            << segments({{u"caller"_s, exact160}}) << QByteArray() << text << 0 << exact160;
        QTest::newRow("read from the transcript when the detail has none")
            << QByteArray("[]") << segments({{u"caller"_s, u"Oil change please."_s}}) << text << 0
            << u"Oil change please."_s;
        QTest::newRow("a failed transcript") << QByteArray() << QByteArray() << text << 0 << QString();
        // The detail has something to quote, but a line that already ends in a "Caller:" part is
        // left as it is.
        QTest::newRow("a line already quoted") << segments({{u"caller"_s, u"Again."_s}}) << QByteArray()
                                               << text + u"\nCaller: “Before.”"_s << 0 << QString();
        // The call's line has index 1 of 2 + 199 = 201 lines, so the last 200 start exactly with
        // it. With one more line, as in the next row, they start at index 2 and miss it.
        QTest::newRow("a line still among the last 200")
            << segments({{u"caller"_s, u"Hi."_s}}) << QByteArray() << text << 199 << u"Hi."_s;
        QTest::newRow("a line past the last 200")
            << segments({{u"caller"_s, u"Hi."_s}}) << QByteArray() << text << 200 << QString();
    }
    void callerQuotes()
    {
        QFETCH(QByteArray, inDetail);
        QFETCH(QByteArray, transcript);
        QFETCH(QString, lineText);
        QFETCH(int, linesAfter);
        QFETCH(QString, quote);
        Pass pass;
        const QString id = u"0D6C1B2A-3E4F-4A5B-8C9D-0E1F2A3B4C5D"_s;
        const QString path = website + u"/api/v1/client/calls/"_s + id;
        pass.account.server.setOverride(
            "GET", path, MockAccount::canned(200, "application/json", callDetail(id, inDetail).constData()));
        // An empty column makes the route fail with a 500; it does not stand for an empty list.
        pass.account.server.setOverride(
            "GET", path + u"/transcript"_s,
            transcript.isEmpty()
                ? MockAccount::canned(500, "application/json", "{\"error\":\"down\"}")
                : MockAccount::canned(200, "application/json", ("{\"data\":" + transcript + "}").constData()));
        // The first line belongs to a different call and must come through unchanged, so the right
        // line has to be found by id and not by position or kind.
        LiveHub::Chat chat{callLine(u"OTHER"_s), callLine(id, lineText)};
        for (int n = 0; n < linesAfter; ++n)
            chat.append(plainLine(n));
        pass.hub().setChat(chat);
        pass.account.startLogHere();

        pass.hub().summarizeCall(id, *pass.crm);
        // The transcript route is asked only when the detail brings no segments, so there are two
        // requests for a missing or empty transcript and one otherwise. This holds even in rows
        // where no quote is added.
        const int requests = inDetail.isEmpty() || inDetail == "[]" ? 2 : 1;
        QTRY_COMPARE(pass.account.server.requests().size(), requests);
        const QString expected = lineText + (quote.isEmpty() ? QString() : u"\nCaller: “"_s + quote + u"”"_s);
        // When no quote is expected the text matches from the start, so this wait gives a wrong
        // quote time to arrive before the comparison.
        if (quote.isEmpty())
            QTest::qWait(100);
        QTRY_COMPARE(pass.hub().chat().value(1).text, expected);
        QCOMPARE(pass.hub().chat().first(), chat.first());
        // An unchanged size shows that the quote extends the call's line and does not become a
        // line of its own.
        QCOMPARE(pass.hub().chat().size(), chat.size());
        // The client's call drawer is not touched.
        QVERIFY(!pass.crm->details().callDetail() && !pass.crm->details().selectedCallID());
    }

    // The call's id is part of the request path, so a text that is not a UUID must end in no
    // result before any request is made.
    void peekingANonUuidSendsNothing()
    {
        Pass pass;
        pass.account.startLogHere();
        QVERIFY(!test::await(LiveHub::peekCall(*pass.crm, u"../session"_s)));
        QVERIFY(pass.account.newLog().isEmpty());
    }

    // At most the first ten possible customers, one request at a time, each once per identity.
    void histories_data()
    {
        QTest::addColumn<int>("notUuidAt"); // -1: every id is one
        QTest::addColumn<int>("requested");
        QTest::newRow("twelve possible customers") << -1 << 10;
        // The bad id at index 3 is among the first ten. The eleventh customer does not move up in
        // its place, so nine requests remain.
        QTest::newRow("an id that is not a UUID") << 3 << 9;
    }
    void histories()
    {
        QFETCH(int, notUuidAt);
        QFETCH(int, requested);
        Pass pass;
        LiveHub::Prospects prospects = prospectsOf(pass.account.server.fixture(), 12);
        if (notUuidAt >= 0)
            prospects[notUuidAt].id = u"not-a-uuid"_s;
        QStringList expected;
        // The order matters as well: requests have to follow the list, leaving out the id that is
        // not a UUID.
        for (const Prospect& prospect : prospects.first(10)) {
            if (prospect.id != u"not-a-uuid")
                expected.append(prospect.id);
        }
        // The first answer is held back long enough to see that nothing else is asked meanwhile.
        pass.account.server.setDelay("GET", website + u"/api/crm/customers"_s, 1000);
        pass.hub().setProspects(prospects);
        pass.account.startLogHere();

        pass.hub().enrich(*pass.crm);
        pass.hub().enrich(*pass.crm); // one run at a time
        QTRY_COMPARE(pass.account.server.requests().size(), 1);
        // Far shorter than the 1000 ms delay, so a second request seen by now would mean that
        // requests overlap or that both enrich calls started a run.
        QTest::qWait(50);
        QCOMPARE(pass.account.newLog().size(), 1);
        // Later histories are no longer held back, so the whole list fits in the time that
        // QTRY_COMPARE allows.
        pass.account.server.clearDelays();
        QTRY_COMPARE(historyRequests(pass.account.server), expected);
        QCOMPARE(expected.size(), requested);
        // The run ends by scoring again with the histories.
        QTRY_VERIFY(pass.hub().prospects() != prospects);

        // Puts the unscored list back. Its histories are already known for this identity, so
        // another run must ask for nothing, and the short wait leaves room for a stray request to
        // show.
        pass.hub().setProspects(prospects);
        pass.hub().enrich(*pass.crm);
        QTest::qWait(50);
        QCOMPARE(historyRequests(pass.account.server), expected);
    }

    // Answers that arrive after a switch to another identity change nothing there.
    void staleTasksAfterASwitch()
    {
        Pass pass;
        const QString callId = pass.account.server.fixture().calls().first().id.toUpper();
        // The other identity's chat has a line for the same call, so a late quote would find a
        // place to land if it were not dropped.
        const LiveHub::Chat chatB{callLine(callId)};
        // Has to be saved before the switch, as activate is what loads it into the hub.
        pass.world.vault.save(chatB, u"tevo5-chat-"_s + sha256Hex(identityB));
        pass.account.server.setDelay("GET", website + u"/api/crm/customers"_s, 1000);
        pass.account.server.setDelay("GET", website + u"/api/v1/client/calls/"_s + callId, 1000);
        const LiveHub::Prospects prospects = prospectsOf(pass.account.server.fixture(), 12);
        pass.hub().setChat({callLine(callId)});
        pass.hub().setProspects(prospects);
        pass.account.startLogHere();

        pass.hub().enrich(*pass.crm);
        pass.hub().summarizeCall(callId, *pass.crm);
        // One history and one call detail are now under way, and both answers are held back for
        // 1000 ms.
        QTRY_COMPARE(pass.account.server.requests().size(), 2);
        pass.hub().activate(identityB, &pass.world.vault);
        // Longer than that delay, so both answers have come in while the new identity is active.
        QTest::qWait(1300);

        QCOMPARE(pass.hub().chat(), chatB);
        QVERIFY(pass.hub().prospects().isEmpty());
        // The old run ended with the history it was waiting for and did not go on to the remaining
        // nine.
        QCOMPARE(historyRequests(pass.account.server).size(), 1);

        // The new identity asks for every history again, the first one included.
        pass.account.server.clearDelays();
        pass.hub().setProspects(prospects);
        pass.hub().enrich(*pass.crm);
        // That is 1 request from before the switch and 10 after it. Index 1 is the first customer
        // once more, so what was fetched for one identity does not count as known for the next.
        QTRY_COMPARE(historyRequests(pass.account.server).size(), 11);
        QCOMPARE(historyRequests(pass.account.server).value(1), prospects.first().id);
    }

    // The times sit on the edges of the greeting: 11:59 is morning, 12:00 and 16:59 are afternoon,
    // and 17:00 is evening.
    void briefingTexts_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("blocked"); // how many of them, from the first
        QTest::addColumn<QString>("text");
        // Ends every text that has prospects; the row with none goes without it.
        const QString closing =
            u"\nThey're in Possible Customers with their scores and patterns. I never send messages "
            "myself; use Draft to copy one."_s;
        // The 12 is the number of shop customers in the client data, not a number of prospects.
        QTest::newRow("none") << QTime(11, 59) << 0 << 0
                              << u"Good morning. I checked your 12 existing customers: nobody stands out as due today. "
                                 "I'll keep watching calls and leads and post them here."_s;
        // The only prospect is on hold, so the counts read 0 and 1 and there is no bullet.
        QTest::newRow("one on hold")
            << QTime(12, 0) << 1 << 1
            << u"Good afternoon. Today's prospects: 1 existing customer look likely to come in. 0 "
               "ready to contact, 1 on hold by your contact rule."_s
                   + closing;
        // C0 is blocked and gets no bullet, leaving 4 - 1 = 3. C1 has a vehicle and a reason, C2
        // has neither and shows its service instead, and C3 has a reason but no vehicle, so the
        // brackets are left out.
        QTest::newRow("four, one on hold")
            << QTime(17, 0) << 4 << 1
            << u"Good evening. Today's prospects: 4 existing customers look likely to come "
               "in. 3 ready to contact, 1 on hold by your contact rule.\n• C1 (2019 Honda "
               "Civic) · Oil due\n• C2 · Oil change\n• C3 · Winter tires"_s
                   + closing;
        // With nobody on hold, the part about the contact rule is dropped and the sentence ends
        // after the ready count.
        QTest::newRow("two ready")
            << QTime(16, 59) << 2 << 0
            << u"Good afternoon. Today's prospects: 2 existing customers look likely to come in. 2 "
               "ready to contact.\n• C0 (2019 Honda Civic) · Oil due\n• C1 (2019 Honda Civic) · "
               "Oil due"_s
                   + closing;
    }
    void briefingTexts()
    {
        QFETCH(QTime, at);
        QFETCH(int, count);
        QFETCH(int, blocked);
        QFETCH(QString, text);
        test::HubWorld world;
        LiveHub::Prospects prospects;
        // Vehicle and first reason of each; none of them is shown as empty.
        const QList<QPair<QString, QString>> shown{{u"2019 Honda Civic"_s, u"Oil due"_s},
                                                   {u"2019 Honda Civic"_s, u"Oil due"_s},
                                                   {QString(), QString()},
                                                   {QString(), u"Winter tires"_s}};
        // shown is indexed by i, so a row can have at most four prospects.
        for (int i = 0; i < count; ++i) {
            Prospect made;
            made.id = QString::number(i);
            ShopCustomer customer;
            customer.name = u"C"_s + QString::number(i);
            made.customer = std::make_shared<const ShopCustomer>(std::move(customer));
            made.service = u"Oil change"_s;
            made.vehicle = shown[i].first;
            // Only the first reason belongs in a bullet; "Visited twice" is there to show that a
            // second one is not printed.
            if (!shown[i].second.isEmpty())
                made.reasons = {shown[i].second, u"Visited twice"_s};
            if (i < blocked)
                made.blocked = u"Contacted today"_s;
            prospects.append(made);
        }
        world.hub.setProspects(prospects);
        ClientData crm;
        crm.shopCustomers.resize(12);
        // The time is passed in as an argument, so this test needs no manual clock.
        const Instant now = Instant::fromDateTime(QDateTime(today, at, QTimeZone("America/Toronto")));
        QCOMPARE(world.hub.briefingText(crm, now), text);
    }
};

QUORVANE_TEST_MAIN(TestAutoRun)
#include "tst_autorun.moc"
