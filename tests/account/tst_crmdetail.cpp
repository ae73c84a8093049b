/*
 * Runs a restored CRM session against a mock server and checks what the detail loader, the
 * recording player and the held bookings contain afterwards, and which requests went out. A test
 * sets up canned answers or delays, opens a session, awaits one or more operations and compares
 * the outcome with the fixture behind the server. Answers needed while the session is being
 * restored must be set before it is opened. Failures show up either as an issue string kept by the
 * object or as an exception from the awaited call. Overlap tests hold one unfinished task while a
 * second operation runs, then await the first to see what its late answer changes. The account is
 * rebuilt for every test and data row, so overrides and logs never carry over.
 */
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "account/RecordingPlayer.h"
#include "account/Refresher.h"
#include "support/FakeAudioPlayer.h"
#include "support/TestMain.h"

#include "MockAccount.h"

#include <QSignalSpy>
#include <QTimer>

using namespace quorvane;
using test::await;
using test::MockAccount;
using test::sentence;
using Canned = mock::MockServer::Canned;

namespace {

// Reported for identifiers refused on the client, so the tests that expect it also check that no
// request was sent.
const QString invalidIdentifier = QStringLiteral("Invalid record identifier.");
// The status is 200 because the request itself succeeded and only the type or the size of the body
// was refused.
const QString notAudio = QStringLiteral("Quorvane returned 200: Recording response was not audio");
// Well formed, so it passes the identifier check and reaches the server, which answers 404 because
// it has no such recording.
const QString unknownId = QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff");

// Gives the first call in fixture order that satisfies the predicate. The result is a reference,
// not a copy, so it must not be used after the account of the test is gone.
const mock::Fixture::Call& firstCall(const mock::Fixture& fixture,
                                     const std::function<bool(const mock::Fixture::Call&)>& wanted)
{
    for (const auto& call : fixture.calls()) {
        if (wanted(call))
            return call;
    }
    // qFatal ends the process, which is why no return follows. A fixture without the wanted call
    // leaves the test nothing to work on.
    qFatal("the fixture has no such call");
}

// The fixture's calls of one customer, in list order.
QStringList callsOf(const mock::Fixture& fixture, const QString& customerId)
{
    QStringList ids;
    for (const auto& call : fixture.calls()) {
        if (call.customerId == customerId)
            ids.append(call.id);
    }
    return ids;
}

// Reduces loaded calls to their ids so that one comparison with callsOf checks membership, count
// and order together.
QStringList idsOf(const QList<CRMCall>& calls)
{
    QStringList ids;
    for (const CRMCall& call : calls)
        ids.append(call.id);
    return ids;
}

} // namespace

// Lets canned answers travel through QVariant, which QTest::addColumn and QFETCH need. The macro
// has to stand at global scope, outside the namespaces above.
Q_DECLARE_METATYPE(quorvane::mock::MockServer::Canned)

// One call with its transcript and recording, one customer with its calls, one calendar month.
class CRMDetailTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MockAccount> m_mock;
    // Does not own the player: the unique_ptr handed out by the factory in init does. It is null
    // until the client first asks for a player, and then points to the one made last.
    test::FakeAudioPlayer* m_player = nullptr;

    MockAccount& mock() { return *m_mock; }
    const mock::Fixture& fixture() { return mock().server.fixture(); }

    // A restored session whose recordings play through the fake player.
    CRM& session(bool website = false)
    {
        // The kind of token decides what the session may ask for: monthRequests shows that a
        // session with the native token sends no calendar request.
        return mock().restored(website ? mock().websiteToken() : mock().nativeToken());
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, and again for each data row.
    void init()
    {
        m_mock = std::make_unique<MockAccount>();
        m_player = nullptr;
        // Installed before any session exists, so the client gets the fake whenever it asks for a
        // player. The lambda captures this, which is sound because the test object outlives the
        // account.
        mock().world.audioPlayer = [this] {
            auto fake = std::make_unique<test::FakeAudioPlayer>();
            // The raw pointer has to be taken here, since the return gives ownership away.
            m_player = fake.get();
            return fake;
        };
    }

    // Destroys the account while the test object lives on. m_player is not touched here; init sets
    // it to null before the next test can read it.
    void cleanup() { m_mock.reset(); }

    // The rows differ in whether the answer for the call already holds the transcript, which
    // decides between one request and two.
    void openCall_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("transcript in the detail") << true;
        QTest::newRow("transcript read apart") << false;
    }

    // The featured call brings its transcript along, while the voicemail call has to be followed
    // by a read of its transcript path. In both rows the detail ends up with as many transcript
    // entries as the fixture has.
    void openCall()
    {
        QFETCH(bool, embedded);
        const auto& call = embedded ? fixture().featuredCall()
                                    : firstCall(fixture(), [](const auto& c) { return c.status == u"voicemail"; });
        CRM& crm = session();
        await(crm.details().openCall(call.id));
        QCOMPARE(crm.details().selectedCallID(), std::optional<QString>(call.id));
        QVERIFY(crm.details().callDetail().has_value());
        QCOMPARE(crm.details().callDetail()->id, call.id);
        QCOMPARE(crm.details().callDetail()->transcript->size(), fixture().transcript(call).size());
        QVERIFY(!crm.details().callDetail()->transcript->isEmpty());
        // Log entries leave out the /api/v1/client prefix. Comparing the whole list also proves
        // the order: the call first, then its transcript, and nothing else.
        QStringList expected{QStringLiteral("GET /calls/") + call.id};
        if (!embedded)
            expected.append(QStringLiteral("GET /calls/") + call.id + QStringLiteral("/transcript"));
        QCOMPARE(mock().newLog(), expected);
        QCOMPARE(crm.details().detailIssue(), QString());
    }

    // An empty transcript array counts the same as a missing one: the loader sends the second
    // request and takes the entries from there.
    void emptyEmbeddedTranscriptIsReadApart()
    {
        const auto& call = fixture().featuredCall();
        // CALL is only a placeholder, replaced by the real id so that the answer belongs to the
        // call that was asked for.
        mock().server.setOverride("GET", QStringLiteral("/api/v1/client/calls/") + call.id,
                                  MockAccount::canned(200, "application/json",
                                                      QByteArray(R"({"data":{"id":"CALL","transcript":[]}})")
                                                          .replace("CALL", call.id.toLatin1())
                                                          .constData()));
        CRM& crm = session();
        await(crm.details().openCall(call.id));
        QCOMPARE(mock().newLog().size(), 2);
        QCOMPARE(crm.details().callDetail()->transcript->size(), fixture().transcript(call).size());
    }

    void invalidCallIdentifier()
    {
        CRM& crm = session();
        const auto& call = fixture().featuredCall();
        await(crm.details().openCall(call.id));
        // Forgets the requests of the first open, so that an empty log below speaks for the
        // invalid identifier alone.
        mock().startLogHere();
        await(crm.details().openCall(QStringLiteral("abc")));
        QCOMPARE(crm.details().detailIssue(), invalidIdentifier);
        QVERIFY(mock().newLog().isEmpty());
        // The call on show stays.
        QCOMPARE(crm.details().selectedCallID(), std::optional<QString>(call.id));
        QVERIFY(crm.details().callDetail().has_value());
    }

    // The path column is appended to the path of the call: empty overrides the call itself,
    // "/transcript" the second read. The message joins the status and the server's error text, so
    // a 500 with {"error":"later"} becomes "Quorvane returned 500: later".
    void callFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Canned>("answer");
        QTest::addColumn<QString>("issue");
        QTest::newRow("call not found") << QString()
                                        << MockAccount::canned(404, "application/json", R"({"error":"Call not found"})")
                                        << "Quorvane returned 404: Call not found";
        // An array stands where an object is expected, so the status is 200 but decoding fails,
        // and the issue still names the status.
        QTest::newRow("wrong shape") << QString() << MockAccount::canned(200, "application/json", R"({"data":[]})")
                                     << "Quorvane returned 200: Unexpected response format";
        QTest::newRow("transcript failing")
            << "/transcript" << MockAccount::canned(500, "application/json", R"({"error":"later"})")
            << "Quorvane returned 500: later";
    }

    // A failed read leaves no detail, even when the call itself was read.
    void callFailures()
    {
        QFETCH(QString, path);
        QFETCH(Canned, answer);
        QFETCH(QString, issue);
        // The voicemail call is needed for the transcript row. The featured call has its
        // transcript embedded, so the override of the second path would never be asked for.
        const auto& call = firstCall(fixture(), [](const auto& c) { return c.status == u"voicemail"; });
        mock().server.setOverride("GET", QStringLiteral("/api/v1/client/calls/") + call.id + path, answer);
        CRM& crm = session();
        await(crm.details().openCall(call.id));
        QCOMPARE(crm.details().callDetail(), std::nullopt);
        QCOMPARE(crm.details().detailIssue(), issue);
    }

    // Two selections whose answers arrive in the other order: the earlier one is dropped, its
    // failure included.
    void outOfOrderAnswers_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::newRow("first answers late") << false;
        QTest::newRow("first fails late") << true;
    }

    void outOfOrderAnswers()
    {
        QFETCH(bool, firstFails);
        const auto& first = fixture().featuredCall();
        // Any call will do as long as it is not the first one, because the test tells the two
        // selections apart by id.
        const auto& second = firstCall(fixture(), [&](const auto& c) { return c.id != first.id; });
        const QString firstPath = QStringLiteral("/api/v1/client/calls/") + first.id;
        // Both rows hold the first answer back by 300 milliseconds, either as a late 404 or as the
        // server's usual answer, so the second open can finish before it.
        if (firstFails)
            mock().server.setOverride("GET", firstPath,
                                      MockAccount::canned(404, "application/json", R"({"error":"gone"})", 300));
        else
            mock().server.setDelay("GET", firstPath, 300);
        CRM& crm = session();
        // The task is kept rather than awaited, so that the first open is already under way when
        // the second one starts.
        auto opening = crm.details().openCall(first.id);
        await(crm.details().openCall(second.id));
        // Checked while the first answer is still outstanding. The checks after the next await
        // repeat it once that answer has come in, which is where a stale result or its error would
        // show.
        QCOMPARE(crm.details().callDetail()->id, second.id);
        await(std::move(opening));
        QCOMPARE(crm.details().selectedCallID(), std::optional<QString>(second.id));
        QCOMPARE(crm.details().callDetail()->id, second.id);
        QCOMPARE(crm.details().detailIssue(), QString());
    }

    // An empty issue marks a row that must succeed. The type has to begin with lower-case "audio/"
    // and the body must not be empty. The bytes themselves are not examined: four dots sent as
    // audio/mp4 are accepted, while "RIFF" without a type is refused.
    void fetchRecording_data()
    {
        QTest::addColumn<Canned>("answer"); // status 0: the mock server's own answer
        QTest::addColumn<QString>("issue");
        // Zero is no HTTP status, so it can mark the row that installs no override and gets the
        // recording from the fixture.
        QTest::newRow("wav") << Canned{0, {}, {}, {}, 0} << QString();
        QTest::newRow("mp4 audio") << MockAccount::canned(200, "audio/mp4", "....") << QString();
        QTest::newRow("json served as 200")
            << MockAccount::canned(200, "application/json", R"({"error":"no recording"})") << notAudio;
        QTest::newRow("empty audio") << MockAccount::canned(200, "audio/mpeg", "") << notAudio;
        QTest::newRow("no content type") << MockAccount::canned(200, "", "RIFF") << notAudio;
        QTest::newRow("upper-case type") << MockAccount::canned(200, "Audio/mpeg", "ID3") << notAudio;
        // A 404 with an HTML page gets a message of its own, unlike the JSON 404 in
        // failedFetchKeepsWhatPlays, which is reported with its status and text.
        QTest::newRow("not deployed") << MockAccount::canned(
            404, "text/html",
            "<h1>") << "Not deployed yet. This Quorvane server does not have the Tevo client API (/api/v1/client) yet.";
    }

    void fetchRecording()
    {
        QFETCH(Canned, answer);
        QFETCH(QString, issue);
        const QString id = *fixture().featuredCall().recordingId;
        if (answer.status != 0)
            mock().server.setOverride(
                "GET", QStringLiteral("/api/v1/client/recordings/") + id + QStringLiteral("/media"), answer);
        CRM& crm = session();
        // fetchRecording returns the bytes or throws, so the failing rows turn the exception into
        // its sentence instead of reading audioIssue.
        if (issue.isEmpty()) {
            const QByteArray bytes = await(crm.recordings().fetchRecording(id));
            QCOMPARE(bytes, answer.status != 0 ? answer.body : fixture().recording(id));
        } else {
            QCOMPARE(sentence([&] { await(crm.recordings().fetchRecording(id)); }), issue);
        }
        // The request asks for audio/mpeg in each row, even in those where another audio type is
        // then accepted.
        QCOMPARE(mock().server.requests().constFirst().headers.value("accept"), QByteArray("audio/mpeg"));
    }

    // The identifier becomes part of a request path, and "../calls" would lead to a different one.
    // Both entry points refuse it before sending: fetchRecording throws, while playRecording
    // completes and leaves the message in audioIssue.
    void invalidRecordingIdentifier()
    {
        CRM& crm = session();
        QCOMPARE(sentence([&] { await(crm.recordings().fetchRecording(QStringLiteral("../calls"))); }),
                 invalidIdentifier);
        await(crm.recordings().playRecording(QStringLiteral("../calls")));
        QCOMPARE(crm.recordings().audioIssue(), invalidIdentifier);
        QVERIFY(mock().newLog().isEmpty());
    }

    // Play, stop, play again from the start.
    void playToggles()
    {
        CRM& crm = session();
        const QString id = *fixture().featuredCall().recordingId;
        await(crm.recordings().playRecording(id));
        QCOMPARE(crm.recordings().playingRecording(), std::optional<QString>(id));
        // The pointer is tested first because the factory runs only when the client asks for a
        // player.
        QVERIFY(m_player && m_player->playing);
        QCOMPARE(m_player->played, QList<QByteArray>{fixture().recording(id)});

        // The same id while it is playing means stop. A different id would start that recording
        // instead, as unplayableBytes relies on.
        await(crm.recordings().playRecording(id));
        QCOMPARE(crm.recordings().playingRecording(), std::nullopt);
        QVERIFY(!m_player->playing);

        await(crm.recordings().playRecording(id));
        QCOMPARE(crm.recordings().playingRecording(), std::optional<QString>(id));
        QCOMPARE(m_player->played.size(), 2);
        // Three presses make two requests: stopping sends nothing, and playing again fetches the
        // bytes anew instead of reusing the earlier ones.
        QCOMPARE(mock().newLog().size(), 2);

        // Played to its end, it is no longer playing, and the next press plays it again.
        m_player->finish();
        QCOMPARE(crm.recordings().playingRecording(), std::nullopt);
        await(crm.recordings().playRecording(id));
        QCOMPARE(crm.recordings().playingRecording(), std::optional<QString>(id));
        QCOMPARE(m_player->played.size(), 3);
    }

    // The running playback is given up only once new bytes are there. The 404 arrives before that
    // point, so the first recording goes on and the player has seen no stop.
    void failedFetchKeepsWhatPlays()
    {
        CRM& crm = session();
        const QString id = *fixture().featuredCall().recordingId;
        await(crm.recordings().playRecording(id));
        await(crm.recordings().playRecording(unknownId));
        QCOMPARE(crm.recordings().audioIssue(), QStringLiteral("Quorvane returned 404: Recording not found."));
        QCOMPARE(crm.recordings().playingRecording(), std::optional<QString>(id));
        QVERIFY(m_player->playing);
        QCOMPARE(m_player->stops, 0);
    }

    // The player can refuse bytes inside the call that starts them or some time later, and the two
    // ways reach the client at different moments.
    void unplayableBytes_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("refused while playing") << false;
        QTest::newRow("refused at once") << true;
    }

    // A refusal ends the playback, whenever it comes, so the next press plays rather than stops.
    void unplayableBytes()
    {
        QFETCH(bool, atOnce);
        CRM& crm = session();
        const QString id = *fixture().featuredCall().recordingId;
        await(crm.recordings().playRecording(id));
        m_player->failure = QStringLiteral("Could not determine type of stream.");
        m_player->failsAtOnce = atOnce;
        // It has to be a different recording with audio of its own, because pressing the one that
        // plays would stop it and never reach the refusal.
        const QString other = *firstCall(fixture(), [&](const auto& c) {
                                   return c.recordingId && *c.recordingId != id;
                               }).recordingId;
        await(crm.recordings().playRecording(other));
        // Retries because a refusal that comes while playing may arrive after playRecording has
        // completed. It needs the event loop to run before the issue is set.
        QTRY_COMPARE(crm.recordings().audioIssue(), QStringLiteral("Could not determine type of stream."));
        QCOMPARE(crm.recordings().playingRecording(), std::nullopt);

        // With the failure gone the same press must play. Had the refused recording still counted
        // as playing, this press would have stopped it.
        m_player->failure.clear();
        await(crm.recordings().playRecording(other));
        QCOMPARE(crm.recordings().playingRecording(), std::optional<QString>(other));
        // The refused attempt counts too: the first recording, the refused one and its repeat make
        // three.
        QCOMPARE(m_player->played.size(), 3);
        QCOMPARE(crm.recordings().audioIssue(), QString());
    }

    // The bytes are held back for 300 milliseconds so that signing out comes first. What arrives
    // afterwards must not start playing in a session that has ended.
    void recordingAfterSignOutIsNotPlayed()
    {
        CRM& crm = session();
        const QString id = *fixture().featuredCall().recordingId;
        mock().server.setDelay("GET", QStringLiteral("/api/v1/client/recordings/") + id + QStringLiteral("/media"),
                               300);
        auto playing = crm.recordings().playRecording(id);
        await(crm.session().signOut());
        await(std::move(playing));
        QCOMPARE(crm.recordings().playingRecording(), std::nullopt);
        // Either outcome is right: no player was ever made, or one was made and given nothing.
        QVERIFY(!m_player || m_player->played.isEmpty());
    }

    void signOutStopsPlayback()
    {
        CRM& crm = session();
        await(crm.recordings().playRecording(*fixture().featuredCall().recordingId));
        // A cheap way to leave an issue behind: the identifier is refused without a request, and
        // the playback is not disturbed.
        await(crm.details().openCall(QStringLiteral("abc")));
        await(crm.session().signOut());
        // Exactly one stop, so signing out ends the playback once and not repeatedly.
        QCOMPARE(m_player->stops, 1);
        QCOMPARE(crm.recordings().playingRecording(), std::nullopt);
        // What the clearing leaves alone.
        QCOMPARE(crm.details().detailIssue(), invalidIdentifier);
    }

    // Signing out forgets the call and the customer opened, with everything that arrived for them.
    void signOutForgetsWhatWasOpen()
    {
        CRM& crm = session();
        const auto& call = fixture().featuredCall();
        await(crm.details().openCall(call.id));
        CRMCustomer customer;
        customer.id = fixture().featuredCustomer().id;
        customer.customer_source = QStringLiteral("shop");
        await(crm.details().openCustomer(customer));
        // A reference, so that the checks after signing out read the current state and not a copy
        // made before.
        const DetailLoader& details = crm.details();
        // Everything must be filled at this point, or the checks for emptiness below would pass
        // without proving anything.
        QVERIFY(details.selectedCallID() && details.callDetail());
        QVERIFY(details.selectedCustomer() && details.customerDetail() && !details.customerCalls().isEmpty());
        await(crm.session().signOut());
        QCOMPARE(details.selectedCallID(), std::nullopt);
        QCOMPARE(details.callDetail(), std::nullopt);
        QCOMPARE(details.selectedCustomer(), std::nullopt);
        QCOMPARE(details.customerDetail(), std::nullopt);
        QVERIFY(details.customerCalls().isEmpty());
    }

    void shopDetail()
    {
        CRM& crm = session(true);
        const auto& customer = fixture().featuredCustomer();
        // Upper-case identifiers are valid and go out as written, as the query below shows, while
        // the detail returns the id in the fixture's spelling.
        const ShopDetail detail = await(crm.details().shopDetail(customer.id.toUpper()));
        QCOMPARE(detail.customer.id, customer.id);
        QCOMPARE(detail.visits.size(), fixture().visits(customer).size());
        QVERIFY(!detail.visits.isEmpty() && !detail.visits.first().lines.isEmpty());
        const auto& request = mock().server.requests().constFirst();
        QCOMPARE(request.path, QStringLiteral("/api/crm/customers"));
        QCOMPARE(request.query, QStringLiteral("portal=client&id=") + customer.id.toUpper());

        // The refusal comes before sending, so the request count stays at one.
        QCOMPARE(sentence([&] { await(crm.details().shopDetail(QStringLiteral("not-a-uuid"))); }), invalidIdentifier);
        QCOMPARE(mock().server.requests().size(), 1);

        // Replaces the answer only now, after the same path has served the good detail above.
        mock().server.setOverride("GET", QStringLiteral("/api/crm/customers"),
                                  MockAccount::canned(200, "application/json", R"({"customer":{}})"));
        // Catches by type because an undecodable answer must surface as a DecodeError, with its
        // wording checked afterwards. Any other exception would escape and fail the test.
        try {
            await(crm.details().shopDetail(customer.id));
            QFAIL("an undecodable detail was accepted");
        } catch (const json::DecodeError& error) {
            QCOMPARE(CRM::friendly(error), QStringLiteral("unexpected response format"));
        }
    }

    // Destroying the asker's handle ends the request at once: a minute-long answer is never waited for.
    void shopDetailAbortsWithItsHandle()
    {
        CRM& crm = session(true);
        mock().server.setDelay("GET", QStringLiteral("/api/crm/customers"), 60'000);
        // The request is tied to the lifetime of this object, which stands for whatever asked for
        // the detail.
        auto handle = std::make_unique<QObject>();
        auto detail = crm.details().shopDetail(fixture().featuredCustomer().id, handle.get());
        // Fires while await below runs the event loop, about 50 milliseconds into a delay of 60
        // seconds. Capturing by reference works because the handle lives until the function ends.
        QTimer::singleShot(50, [&] { handle.reset(); });
        try {
            await(std::move(detail));
            QFAIL("an aborted request gave an answer");
        } catch (const std::exception& error) {
            QCOMPARE(CRM::friendly(error), QStringLiteral("cancelled"));
        }
    }

    // Only the shape is checked: four digits, a hyphen and two digits, over the whole text.
    // "2026-13" therefore goes to the server, while "2026-3" and "2026-03-01" do not. The newline
    // row matters because a pattern ending in a plain dollar sign would also match just before a
    // final newline.
    void monthRequests_data()
    {
        QTest::addColumn<bool>("website");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("sent");
        QTest::newRow("month") << true << "2026-03" << true;
        QTest::newRow("thirteenth month is still asked") << true << "2026-13" << true;
        QTest::newRow("one-digit month") << true << "2026-3" << false;
        QTest::newRow("a day") << true << "2026-03-01" << false;
        QTest::newRow("trailing newline") << true << "2026-03\n" << false;
        // The month is well formed here, so the kind of session alone keeps the request back.
        QTest::newRow("client-interface session") << false << "2026-03" << false;
    }

    void monthRequests()
    {
        QFETCH(bool, website);
        QFETCH(QString, month);
        QFETCH(bool, sent);
        CRM& crm = session(website);
        // Taken before the call, to compare with what is held afterwards.
        const auto bookings = crm.refresher().snapshot().bookings;
        await(crm.details().loadMonth(month));
        QCOMPARE(mock().newLog(), sent ? QStringList{QStringLiteral("GET website /calendar")} : QStringList());
        if (sent)
            QCOMPARE(mock().server.requests().constFirst().query, QStringLiteral("month=") + month);
        // A valid month may bring in bookings, so that row is left out. Month 13 is asked for but
        // must change nothing, like the rows that send no request.
        if (!sent || month == u"2026-13")
            QCOMPARE(crm.refresher().snapshot().bookings, bookings);
    }

    // A month's appointments replace held bookings of the same id and join the others, in start order.
    void monthMerge()
    {
        CRM& crm = session(true);
        const auto held = crm.refresher().snapshot().bookings;
        // The booking at index 1 is going to be replaced, so there must be at least two.
        QVERIFY(held.size() >= 2);
        const QString replaced = held.at(1).id;
        // One appointment reuses a held id with a start in 1999, one is new in 2999 and one has no
        // start. In start order they take the second place, the last place and the first place.
        const QByteArray body =
            QByteArray(R"({"appointments":[{"id":"HELD","name":"moved","starts_at":"1999-01-01T09:00:00Z"},)"
                       R"({"id":"new","name":"new","starts_at":"2999-01-01T09:00:00Z"},{"id":"nostart","name":"n"}]})")
                .replace("HELD", replaced.toLatin1());
        mock().server.setOverride("GET", QStringLiteral("/api/client/calendar"),
                                  MockAccount::canned(200, "application/json", body.constData()));
        await(crm.details().loadMonth(QStringLiteral("1999-01")));
        const auto merged = crm.refresher().snapshot().bookings;
        // Three appointments arrive and one replaces a held booking, so the list grows by two:
        // five held would become seven.
        QCOMPARE(merged.size(), held.size() + 2);
        QCOMPARE(merged.at(0).id, QStringLiteral("nostart"));
        QCOMPARE(merged.at(1).id, replaced);
        QCOMPARE(merged.at(1).name, std::optional<QString>(QStringLiteral("moved")));
        QCOMPARE(merged.last().id, QStringLiteral("new"));
        // No held id may be lost, including those of bookings outside the month that was loaded.
        for (const CRMBooking& booking : held) {
            QVERIFY(
                std::any_of(merged.cbegin(), merged.cend(), [&](const CRMBooking& b) { return b.id == booking.id; }));
        }

        // An empty month keeps the same bookings.
        mock().server.setOverride("GET", QStringLiteral("/api/client/calendar"),
                                  MockAccount::canned(200, "application/json", R"({"appointments":[]})"));
        await(crm.details().loadMonth(QStringLiteral("1999-02")));
        QCOMPARE(crm.refresher().snapshot().bookings, merged);
    }

    // The month joins the bookings held when its answer arrives, so a refresh that finished while it
    // was on its way stays.
    void monthJoinsARefreshThatLandedMeanwhile()
    {
        CRM& crm = session(true);
        // The path names the month in its query, so the delay of 500 milliseconds is meant for
        // this request and leaves the refresh free to finish first.
        mock().server.setOverride(
            "GET", QStringLiteral("/api/client/calendar?month=1999-01"),
            MockAccount::canned(200, "application/json",
                                R"({"appointments":[{"id":"month","starts_at":"1999-01-05T09:00:00Z"}]})", 500));
        mock().server.setOverride(
            "GET", QStringLiteral("/api/v1/client/bookings"),
            MockAccount::canned(200, "application/json",
                                R"({"data":[{"id":"fresh","starts_at":"2026-12-01T09:00:00Z"}]})"));
        auto loading = crm.details().loadMonth(QStringLiteral("1999-01"));
        await(crm.refresher().refresh());
        const auto refreshed = crm.refresher().snapshot().bookings;
        // These two checks establish the order the test depends on: the refresh has landed and the
        // month has not. Without them the rest could pass with the answers the other way round.
        QVERIFY(
            std::any_of(refreshed.cbegin(), refreshed.cend(), [](const CRMBooking& b) { return b.id == u"fresh"; }));
        QVERIFY(
            std::none_of(refreshed.cbegin(), refreshed.cend(), [](const CRMBooking& b) { return b.id == u"month"; }));
        await(std::move(loading));
        // Merging into the list as it was when the month was requested would lose "fresh". Instead
        // the 1999 entry goes to the front and the refreshed bookings follow unchanged.
        QCOMPARE(crm.refresher().snapshot().bookings.size(), refreshed.size() + 1);
        QCOMPARE(crm.refresher().snapshot().bookings.constFirst().id, QStringLiteral("month"));
        QCOMPARE(crm.refresher().snapshot().bookings.mid(1), refreshed);
    }

    // Signing out empties the bookings, and the month that arrives 300 milliseconds late must not
    // fill them again.
    void monthAnswerAfterSignOutIsDropped()
    {
        CRM& crm = session(true);
        mock().server.setOverride(
            "GET", QStringLiteral("/api/client/calendar"),
            MockAccount::canned(200, "application/json",
                                R"({"appointments":[{"id":"late","starts_at":"2026-03-02T09:00:00Z"}]})", 300));
        auto loading = crm.details().loadMonth(QStringLiteral("2026-03"));
        await(crm.session().signOut());
        await(std::move(loading));
        QVERIFY(crm.refresher().snapshot().bookings.isEmpty());
    }

    // Only the exact lower-case word "shop" asks for a shop customer. Any other spelling in these
    // rows, and a missing source, falls back to lead.
    void openCustomerSourceWord_data()
    {
        QTest::addColumn<std::optional<QString>>("source");
        QTest::addColumn<QString>("asked");
        QTest::newRow("shop") << std::optional<QString>(QStringLiteral("shop")) << "source=shop";
        QTest::newRow("capital Shop") << std::optional<QString>(QStringLiteral("Shop")) << "source=lead";
        QTest::newRow("lead") << std::optional<QString>(QStringLiteral("lead")) << "source=lead";
        QTest::newRow("absent") << std::optional<QString>() << "source=lead";
    }

    void openCustomerSourceWord()
    {
        QFETCH(std::optional<QString>, source);
        QFETCH(QString, asked);
        CRM& crm = session();
        CRMCustomer customer;
        customer.id = fixture().featuredCustomer().id;
        customer.customer_source = source;
        await(crm.details().openCustomer(customer));
        // The source goes with the read of the customer, which is the first request. The read of
        // the calls comes after it.
        QCOMPARE(mock().server.requests().constFirst().query, asked);
    }

    void openCustomer()
    {
        CRM& crm = session();
        const auto& shop = fixture().featuredCustomer();
        CRMCustomer customer;
        customer.id = shop.id;
        customer.customer_source = QStringLiteral("shop");
        await(crm.details().openCustomer(customer));
        QCOMPARE(crm.details().selectedCustomer(), std::optional<CRMCustomer>(customer));
        QCOMPARE(crm.details().customerDetail()->name, std::optional<QString>(shop.name));
        QVERIFY(!crm.details().customerCalls().isEmpty());
        // Compares the ids in order, so a call of another customer, a missing one or a changed
        // order would each fail here.
        QCOMPARE(idsOf(crm.details().customerCalls()), callsOf(fixture(), shop.id));
        QCOMPARE(crm.details().detailIssue(), QString());
        // The customer is read first and the calls second. The failure test below depends on the
        // same order.
        QCOMPARE(mock().newLog(),
                 (QStringList{QStringLiteral("GET /customers/") + shop.id, QStringLiteral("GET /calls")}));

        // An invalid identifier changes only the issue.
        CRMCustomer invalid;
        invalid.id = QStringLiteral("42");
        await(crm.details().openCustomer(invalid));
        QCOMPARE(crm.details().detailIssue(), invalidIdentifier);
        QCOMPARE(crm.details().selectedCustomer(), std::optional<CRMCustomer>(customer));
        QVERIFY(crm.details().customerDetail().has_value());
    }

    // The two reads fail separately because they leave different things behind.
    void openCustomerFailures_data()
    {
        QTest::addColumn<bool>("callsFail");
        QTest::newRow("customer read fails") << false;
        QTest::newRow("calls read fails") << true;
    }

    void openCustomerFailures()
    {
        QFETCH(bool, callsFail);
        const auto& shop = fixture().featuredCustomer();
        mock().server.setOverride("GET",
                                  callsFail ? QStringLiteral("/api/v1/client/calls")
                                            : QStringLiteral("/api/v1/client/customers/") + shop.id,
                                  MockAccount::canned(500, "application/json", R"({"error":"busy"})"));
        CRM& crm = session();
        CRMCustomer customer;
        customer.id = shop.id;
        customer.customer_source = QStringLiteral("shop");
        await(crm.details().openCustomer(customer));
        QCOMPARE(crm.details().detailIssue(), QStringLiteral("Quorvane returned 500: busy"));
        // When only the calls fail, the customer already read stays on show. This differs from
        // openCall, where a failed transcript read discards the call as well.
        QCOMPARE(crm.details().customerDetail().has_value(), callsFail);
        QVERIFY(crm.details().customerCalls().isEmpty());
        // A failed customer read ends the operation, so the calls are never asked for and one
        // request is logged instead of two.
        QCOMPARE(mock().newLog().size(), callsFail ? 2 : 1);
    }

    void openCustomerSignedOut()
    {
        // Takes the client without restoring a session. It has to settle first, so that start-up
        // work does not mix with the open under test.
        CRM& crm = mock().client();
        QVERIFY(mock().settle());
        CRMCustomer customer;
        customer.id = fixture().featuredCustomer().id;
        await(crm.details().openCustomer(customer));
        // The identifier is valid, so this message comes from the missing session and not from the
        // identifier check.
        QCOMPARE(crm.details().detailIssue(), QStringLiteral("Please sign in."));
        QVERIFY(crm.requestLog().isEmpty());
    }

    // Two opens overlap: the customer opened last is the one shown, whatever answers last.
    void overlappingOpens()
    {
        const auto& first = fixture().featuredCustomer();
        const auto& second = fixture().shopCustomers().at(1);
        // Delays only the customer read of the first open, so its answer comes after the second
        // open has been awaited.
        mock().server.setDelay("GET", QStringLiteral("/api/v1/client/customers/") + first.id, 300);
        CRM& crm = session();
        CRMCustomer a;
        a.id = first.id;
        a.customer_source = QStringLiteral("shop");
        CRMCustomer b;
        b.id = second.id;
        b.customer_source = QStringLiteral("shop");
        auto opening = crm.details().openCustomer(a);
        await(crm.details().openCustomer(b));
        await(std::move(opening));
        QCOMPARE(crm.details().selectedCustomer()->id, second.id);
        QCOMPARE(crm.details().customerDetail()->id, second.id);
        QCOMPARE(idsOf(crm.details().customerCalls()), callsOf(fixture(), second.id));
        // The comparison above looks at the ids of the calls only. This one makes sure that each
        // call also names the second customer as its own.
        for (const CRMCall& call : crm.details().customerCalls())
            QCOMPARE(call.customer_id, std::optional<QString>(second.id));
    }

    // An answer that arrives after signing out is dropped without a trace: no detail appears, and
    // the interrupted open is not reported as an issue either.
    void customerAnswerAfterSignOutIsDropped()
    {
        const auto& shop = fixture().featuredCustomer();
        mock().server.setDelay("GET", QStringLiteral("/api/v1/client/customers/") + shop.id, 300);
        CRM& crm = session();
        CRMCustomer customer;
        customer.id = shop.id;
        auto opening = crm.details().openCustomer(customer);
        await(crm.session().signOut());
        await(std::move(opening));
        QCOMPARE(crm.details().customerDetail(), std::nullopt);
        QCOMPARE(crm.details().detailIssue(), QString());
    }

    void nameForCustomer()
    {
        // Must be set before the session is opened, because the customers are read while it is
        // being restored and this test asks for no refresh.
        mock().server.setOverride(
            "GET", QStringLiteral("/api/client/workspace"),
            MockAccount::canned(200, "application/json",
                                R"({"company":{"name":"S"},"total":3,"leads":[{"id":"a","name":""},{"id":"b"},)"
                                R"({"id":"a","name":"second"},{"id":"c","name":"Cy"}]})"));
        CRM& crm = session(true);
        // Both entries with the id "a" are kept, and the list follows the leads, not the stated
        // total of 3.
        QCOMPARE(crm.refresher().snapshot().customers.size(), 4);
        QCOMPARE(crm.refresher().snapshot().nameForCustomer(std::nullopt), QStringLiteral("Unknown caller"));
        QCOMPARE(crm.refresher().snapshot().nameForCustomer(QStringLiteral("unknown")), QStringLiteral("Customer"));
        // The first entry decides, even with an empty name.
        QCOMPARE(crm.refresher().snapshot().nameForCustomer(QStringLiteral("a")), QString());
        // A customer that is present but has no name gets the same word as an unknown id, unlike
        // the empty name of "a", which is returned as it is.
        QCOMPARE(crm.refresher().snapshot().nameForCustomer(QStringLiteral("b")), QStringLiteral("Customer"));
        QCOMPARE(crm.refresher().snapshot().nameForCustomer(QStringLiteral("c")), QStringLiteral("Cy"));
        // Ids are compared with case, so "C" does not find "Cy".
        QCOMPARE(crm.refresher().snapshot().nameForCustomer(QStringLiteral("C")), QStringLiteral("Customer"));
    }
};

// Supplies the main function for this test class. The moc file has to be included after it because
// a class with Q_OBJECT is defined in a source file here and not in a header.
QUORVANE_TEST_MAIN(CRMDetailTest)
#include "tst_crmdetail.moc"
