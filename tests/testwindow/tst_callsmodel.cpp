/*
 * Puts a CallsModel through its loads, opens and playback against a fake service that keeps each
 * request pending until the test answers or fails it by name. An answer resumes the waiting
 * coroutine inside the call, so the tests check a task's isReady() straight after it and can stage
 * overlapping requests in a chosen order. init() gives each row a new model and service, and the
 * model's player factory notes its players in m_players. The helpers build on one another:
 * loaded() fills the list, opened() selects a call on top of that, and played() needs an opened
 * call with nothing playing.
 */
#include "account/CRM.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeCallsService.h"
#include "support/TestMain.h"
#include "testwindow/CallsModel.h"
#include "testwindow/SampleCallsService.h"

#include "account/MockAccount.h"

#include <QPointer>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
using test::await;
using test::FakeAudioPlayer;
using test::FakeCallsService;
using OptionalError = std::optional<CRMError>;

// QTest's addColumn and QFETCH find a column's type through Qt's meta-type system; the optionals
// and the call are declared for use as columns in the data tables below.
Q_DECLARE_METATYPE(OptionalError)
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(quorvane::CRMCall)

namespace QTest {
// QCOMPARE calls this to print both values when two states differ. It is a specialization of
// QTest's own template, so it has to stand in that namespace and be declared before the first
// comparison that uses it.
template <>
char* toString(const CallsAvailability& state)
{
    // The kind's numeric value indexes this array, so the names must keep the order of the kind's
    // enumerators. A kind added or moved there without a change here prints the wrong word or
    // reads past the end.
    static const char* const names[] = {"failed", "signedOut", "loading", "notDeployed", "ready"};
    const QByteArray text = QByteArray(names[int(state.kind())]) + ' ' + state.sentence().toUtf8();
    // QTest releases the text with delete[], which matches qstrdup's allocation; the QByteArray
    // itself is gone when the function returns.
    return qstrdup(text.constData());
}
} // namespace QTest

namespace {

// The sentences are spelled out here and compared in full, so a change of wording in the model
// fails the tests until it is repeated here.
const QString unlinked = QStringLiteral("Unlinked caller");
const QString noNumber = QStringLiteral("Number unavailable");
// Expected when the calls arrive but the customers request fails; the list is then still shown as
// ready.
const QString lookupSentence = QStringLiteral(
    "Customer lookup unavailable. Unlinked names and numbers are not guessed.");
// Expected for a call's detail that answers 404 or is not deployed. Other failures, such as a 500,
// show the error's own sentence.
const QString detailMissing = QStringLiteral("This call or its transcript is unavailable. Refresh the call list.");
// Expected when the detail arrived but the separate transcript request failed; the detail stays on
// show beside it.
const QString transcriptMissing = QStringLiteral(
    "Transcript unavailable. Other call details and an available recording can still be viewed.");
const QString recordingMissing = QStringLiteral("Recording unavailable or expired.");
// Stands in for the player's own error text, which the model does not pass on.
const QString unplayable = QStringLiteral("Audio playback is unavailable on this computer.");

// Pads n with zeros to the twelve digits of the last group, so uuid(401) ends in "-000000000401".
// The form matters: the model ignores a call or a recording whose identifier is not a UUID.
QString uuid(int n) { return QStringLiteral("6f9619ff-8b86-4011-b42d-%1").arg(n, 12, 10, QLatin1Char('0')); }

// Sets just the three fields the tests vary. The default source makes the call an incoming one,
// and without a recording argument there is nothing to play.
CRMCall call(const QString& id, OptionalText source = QStringLiteral("tevo_inbound"),
             OptionalText recording = std::nullopt)
{
    CRMCall call;
    call.id = id;
    call.source = std::move(source);
    call.recording_id = std::move(recording);
    return call;
}

// A call's detail with that many transcript segments; a negative count leaves the transcript out.
CRMCallDetail detailOf(const QString& id, int segments)
{
    CRMCallDetail detail;
    detail.id = id;
    if (segments >= 0) {
        // Zero segments give a transcript that is present but empty, where a negative count leaves
        // the optional unset. The model asks for the transcript apart in both cases, while one
        // segment or more spares that second request.
        detail.transcript = QList<CRMSegment>();
        for (int i = 0; i < segments; ++i)
            detail.transcript->append(
                CRMSegment{QString::number(i), QStringLiteral("caller"), QStringLiteral("Hello"), {}, {}});
    }
    return detail;
}

// The count must be zero or more: a negative one leaves the transcript unset, and this
// dereferences it.
QList<CRMSegment> segments(int count) { return *detailOf(QString(), count).transcript; }

// Every field but the id is optional, so that a row can tell an absent value from an empty one.
CRMCustomer customer(const QString& id, OptionalText source, OptionalText name, OptionalText phone)
{
    CRMCustomer customer;
    customer.id = id;
    customer.customer_source = std::move(source);
    customer.name = std::move(name);
    customer.phone = std::move(phone);
    return customer;
}

// Keeps the list's order, so comparing the result checks the order of the rows as well as which
// calls they are.
QStringList idsOf(const QList<CRMCall>& calls)
{
    QStringList ids;
    for (const CRMCall& call : calls)
        ids.append(call.id);
    return ids;
}

} // namespace

// The calls workspace's state over a service whose every answer the test gives, in any order.
class CallsModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CallsModel> m_model;
    // Shared, because load() hands the model a share of its own. resetDropsPendingAnswers gives up
    // this one to see how long the service lives without it.
    std::shared_ptr<FakeCallsService> m_service;
    // Every player the model made, in order; null once deleted.
    QList<QPointer<FakeAudioPlayer>> m_players;
    // What the next players do with the bytes.
    QString m_playerFailure;
    // Like m_playerFailure, it is copied into a player when the factory makes it, so a test sets
    // both before it starts playback; a player that exists already is not affected.
    bool m_failsAtOnce = false;

    CallsModel& model() { return *m_model; }
    FakeCallsService& service() { return *m_service; }

    // A signed-in load whose calls and customers arrived.
    bool loaded(const QList<CRMCall>& calls, const QList<CRMCustomer>& customers = {})
    {
        // The load runs up to its first request within this call. The task is kept so that
        // isReady() can show that the load has ended and not merely changed the state.
        auto loading = model().load(m_service, true, false);
        // The order of the && chain matters: the customers request does not exist until the calls
        // have been answered.
        return service().answer(QStringLiteral("calls"), calls)
               && service().answer(QStringLiteral("customers"), customers) && loading.isReady()
               && model().state() == CallsAvailability::ready();
    }

    // A loaded call with a recording, opened, its detail shown.
    bool opened(const QString& recording = uuid(401))
    {
        // The call's id is fixed at uuid(1), and tests that answer "detail" requests after
        // opened() count on it.
        const CRMCall playable = call(uuid(1), QStringLiteral("tevo_inbound"), recording);
        if (!loaded({playable}))
            return false;
        // One segment in the detail means that no transcript request follows, so the open is
        // complete after this single answer.
        auto opening = model().open(playable);
        return service().answer(QStringLiteral("detail ") + uuid(1), detailOf(uuid(1), 1)) && opening.isReady()
               && model().detail().has_value();
    }

    // Starts playing the opened call's recording with these bytes.
    bool played(const QByteArray& bytes = QByteArrayLiteral("RIFF"), const QString& recording = uuid(401))
    {
        // Needs a model that is not playing. The same action stops a running playback, and then no
        // recording request would be there to answer. True means that the bytes were delivered and
        // the task ended, not that the player accepted them.
        auto playing = model().playSelectedRecording();
        return service().answer(QStringLiteral("recording ") + recording, bytes) && playing.isReady();
    }

    // Null before the first playback and also once the newest player has been deleted, since the
    // list holds QPointers.
    FakeAudioPlayer* lastPlayer() { return m_players.isEmpty() ? nullptr : m_players.last().data(); }

    // Everything a reset empties is empty.
    void verifyNothingLoaded()
    {
        // A failed QCOMPARE or QVERIFY returns from this helper alone: the test is marked as
        // failed, but the calling function runs on after it.
        QCOMPARE(model().state(), CallsAvailability::signedOut());
        QCOMPARE(model().records(), QList<CRMCall>());
        QCOMPARE(model().selected(), std::nullopt);
        QVERIFY(!model().detail());
        QVERIFY(!model().detailBusy());
        QVERIFY(!model().audioBusy());
        QCOMPARE(model().playingID(), std::nullopt);
        QCOMPARE(model().detailIssue(), QString());
        QCOMPARE(model().audioIssue(), QString());
    }

private Q_SLOTS:
    // QTest runs this before each test function and again before each row of its data table, so no
    // row sees a model, service or player of the one before.
    void init()
    {
        m_players.clear();
        m_playerFailure.clear();
        m_failsAtOnce = false;
        m_service = std::make_shared<FakeCallsService>();
        // The model calls this factory for each playback, once the recording's bytes have arrived.
        // It reads the two failure members at that moment and not when the model is built.
        m_model = std::make_unique<CallsModel>([this] {
            auto player = std::make_unique<FakeAudioPlayer>();
            player->failure = m_playerFailure;
            player->failsAtOnce = m_failsAtOnce;
            // Noted before the pointer goes to the model, which owns the player from then on. The
            // QPointer turns null by itself when the model has the player deleted.
            m_players.append(player.get());
            return player;
        });
    }

    void cleanup()
    {
        m_model.reset();
        m_service.reset();
    }

    void classify_data()
    {
        QTest::addColumn<OptionalText>("source");
        QTest::addColumn<int>("direction"); // -1: none
        QTest::newRow("tevo_inbound") << OptionalText(u"tevo_inbound"_s) << int(CallDirection::incoming);
        QTest::newRow("tevo") << OptionalText(u"tevo"_s) << int(CallDirection::incoming);
        QTest::newRow("crm_outbound") << OptionalText(u"crm_outbound"_s) << int(CallDirection::outgoing);
        QTest::newRow("crm") << OptionalText(u"crm"_s) << int(CallDirection::outgoing);
        // The source is matched exactly as it stands. Upper case, surrounding spaces, the tab's
        // label and an empty text all give no direction, as does an absent source.
        QTest::newRow("upper case") << OptionalText(u"TEVO"_s) << -1;
        QTest::newRow("surrounding space") << OptionalText(u" crm "_s) << -1;
        QTest::newRow("the tab's own word") << OptionalText(u"Incoming"_s) << -1;
        QTest::newRow("empty") << OptionalText(u""_s) << -1;
        QTest::newRow("no source") << OptionalText() << -1;
    }

    void classify()
    {
        QFETCH(OptionalText, source);
        QFETCH(int, direction);
        // The table keeps the direction as a plain int, with -1 for none; the value has to be
        // turned back into the enum before the two optionals can be compared.
        const std::optional<CallDirection> expected =
            direction < 0 ? std::nullopt : std::optional<CallDirection>(CallDirection::Value(direction));
        QCOMPARE(CallDirection::classify(source), expected);
    }

    void directionWords()
    {
        QCOMPARE(CallDirection(CallDirection::incoming).rawValue(), QStringLiteral("Incoming"));
        QCOMPARE(CallDirection::fromRawValue(u"Outgoing"), std::optional<CallDirection>(CallDirection::outgoing));
        // Raw values are case-sensitive too: "Outgoing" is found, "outgoing" is not.
        QCOMPARE(CallDirection::fromRawValue(u"outgoing"), std::nullopt);
    }

    // The two tabs and the unknown count share out every record.
    void tabsAndUnknownCount()
    {
        // Records 1 and 5 are incoming and record 2 is outgoing. Record 3 has its source in upper
        // case and record 4 has none, so those two make up the unknown count: 2 + 1 + 2 covers the
        // five.
        QVERIFY(loaded({call(uuid(1), u"tevo_inbound"_s), call(uuid(2), u"crm"_s), call(uuid(3), u"TEVO"_s),
                        call(uuid(4), std::nullopt), call(uuid(5), u"tevo"_s)}));
        QCOMPARE(idsOf(model().rows(CallDirection::incoming)), (QStringList{uuid(1), uuid(5)}));
        QCOMPARE(idsOf(model().rows(CallDirection::outgoing)), QStringList{uuid(2)});
        QCOMPARE(model().unknownSourceCount(), 2);
    }

    void loadStates_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<OptionalError>("callsFailure");
        QTest::addColumn<bool>("customersFail");
        QTest::addColumn<CallsAvailability>("state");
        QTest::addColumn<QString>("lookupIssue");

        const OptionalError none;
        QTest::newRow("loaded") << true << none << false << CallsAvailability::ready() << QString();
        QTest::newRow("signed out") << false << none << false << CallsAvailability::signedOut() << QString();
        // A 404 means "not deployed" whether or not the answer had a body, so both forms of the
        // error have to lead to the same state.
        QTest::newRow("404 without body")
            << true << OptionalError(CRMError::notDeployed()) << false << CallsAvailability::notDeployed() << QString();
        QTest::newRow("404 with body") << true << OptionalError(CRMError::server(404, u"Not Found"_s)) << false
                                       << CallsAvailability::notDeployed() << QString();
        // A refused sign-in is shown as signed out, not as a failure with a sentence, even though
        // the load was started as signed in.
        QTest::newRow("401") << true << OptionalError(CRMError::unauthorized(QString())) << false
                             << CallsAvailability::signedOut() << QString();
        QTest::newRow("500") << true << OptionalError(CRMError::server(500, u"later"_s)) << false
                             << CallsAvailability::failed(u"Quorvane returned 500: later"_s) << QString();
        QTest::newRow("offline") << true << OptionalError(CRMError::offline(u"No HTTP response"_s)) << false
                                 << CallsAvailability::failed(u"Cannot reach Quorvane: No HTTP response"_s)
                                 << QString();
        // Losing the customers costs only the names and numbers. The calls stay listed, and the
        // problem is told through lookupIssue instead of the state.
        QTest::newRow("customers fail") << true << none << true << CallsAvailability::ready() << lookupSentence;
    }

    // Takes a load one answer at a time and checks the state between the answers as well as at the
    // end. A signed-out load has to finish within the call itself, as nothing is answered for it.
    void loadStates()
    {
        QFETCH(bool, signedIn);
        QFETCH(OptionalError, callsFailure);
        QFETCH(bool, customersFail);
        QFETCH(CallsAvailability, state);
        QFETCH(QString, lookupIssue);
        const QList<CRMCall> calls{call(uuid(1))};
        const QList<CRMCustomer> customers{customer(uuid(9), u"shop"_s, u"Dana"_s, {})};

        auto loading = model().load(m_service, signedIn, false);
        if (signedIn) {
            QCOMPARE(model().state(), CallsAvailability::loading());
            // One after the other: the customers only once the calls are in.
            QCOMPARE(service().pending(), QStringList{u"calls"_s});
            // If the calls fail, the customers are never requested. Nothing more needs an answer,
            // and the load must be ready at once.
            if (callsFailure) {
                QVERIFY(service().fail(u"calls"_s, *callsFailure));
            } else {
                QVERIFY(service().answer(u"calls"_s, calls));
                QCOMPARE(model().state(), CallsAvailability::loading());
                QCOMPARE(service().pending(), QStringList{u"customers"_s});
                QVERIFY(customersFail ? service().fail(u"customers"_s, CRMError::server(500, u"later"_s))
                                      : service().answer(u"customers"_s, customers));
            }
        }
        QVERIFY(loading.isReady());
        QCOMPARE(model().state(), state);
        QCOMPARE(model().lookupIssue(), lookupIssue);
        // Records and customers are expected in the ready state alone; with any other outcome both
        // lists must be empty.
        const bool ready = state == CallsAvailability::ready();
        QCOMPARE(model().records(), ready ? calls : QList<CRMCall>());
        QCOMPARE(model().customers(), ready && !customersFail ? customers : QList<CRMCustomer>());
        QVERIFY(!model().isSample());
        // Signed out asks nothing, failed calls stop after one request, and the remaining rows ask
        // for calls and customers. A failed customers request still counts as asked.
        QCOMPARE(service().asked.size(), !signedIn ? 0 : callsFailure ? 1 : 2);
    }

    void sampleLoads_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in") << true;
    }

    // SAMPLE shows the fixtures whatever the sign-in, and nothing reaches the service passed.
    void sampleLoads()
    {
        QFETCH(bool, signedIn);
        // The last argument chooses the samples, and it wins over the sign-in in both rows. The
        // model's own sample switch is not set here, so load() goes by what it is passed.
        await(model().load(m_service, signedIn, true));
        QCOMPARE(model().state(), CallsAvailability::ready());
        QVERIFY(model().isSample());
        QCOMPARE(model().customers().size(), 1);
        const QString first = SampleCallsService::sampleID(201);
        const QString second = SampleCallsService::sampleID(202);
        const QString third = SampleCallsService::sampleID(203);
        QCOMPARE(idsOf(model().rows(CallDirection::incoming)), (QStringList{first, third}));
        QCOMPARE(idsOf(model().rows(CallDirection::outgoing)), QStringList{second});
        QCOMPARE(model().unknownSourceCount(), 0);
        const QList<CRMCall> records = model().records();
        QCOMPARE(model().name(records.at(0)), QStringLiteral("SAMPLE Casey Morrow"));
        QCOMPARE(model().name(records.at(1)), QStringLiteral("SAMPLE Casey Morrow"));
        QCOMPARE(model().name(records.at(2)), unlinked);
        QCOMPARE(model().number(records.at(2)), noNumber);

        // The first call opens with its transcript and plays the tone.
        await(model().open(records.at(0)));
        QCOMPARE(model().detail()->transcript->size(), 2);
        await(model().playSelectedRecording());
        QCOMPARE(model().playingID(), OptionalText(SampleCallsService::sampleID(401)));
        QCOMPARE(lastPlayer()->played, QList<QByteArray>{SampleCallsService::tone()});
        // The end of playback reported by the player clears playingID without a second press.
        lastPlayer()->finish();
        QCOMPARE(model().playingID(), std::nullopt);

        // The second has no transcript in its detail; asked apart, there is none either, and no issue.
        await(model().open(records.at(1)));
        QVERIFY(!model().detailBusy());
        QCOMPARE(model().detail()->id, second);
        // The expected value is an optional that holds an empty list, not an unset one: the
        // separate request succeeded and brought no segments.
        QCOMPARE(model().detail()->transcript, std::optional<QList<CRMSegment>>(QList<CRMSegment>()));
        QCOMPARE(model().detailIssue(), QString());

        // The fake was passed to load(), yet neither the load, the two opens nor the playback may
        // have asked it for anything.
        QCOMPARE(service().asked, QStringList());
    }

    // A call finds its customer by id and, if the call names a source, by that source as well.
    // Each row gives the customers in list order, the call's two link fields and the texts
    // expected for name and number.
    void lookups_data()
    {
        QTest::addColumn<QList<CRMCustomer>>("customers");
        QTest::addColumn<OptionalText>("customerID");
        QTest::addColumn<OptionalText>("customerSource");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");

        const QString id = uuid(9);
        const CRMCustomer shop = customer(id, u"shop"_s, u"Dana Reyes"_s, u"+1 555 010 0199"_s);
        QTest::newRow("linked") << QList{shop} << OptionalText(id) << OptionalText(u"shop"_s) << "Dana Reyes"
                                << "+1 555 010 0199";
        // Without a source on the call the id alone is enough. The reverse does not hold: a
        // customer with no source is no match for a call that names one.
        QTest::newRow("call without a source") << QList{shop} << OptionalText(id) << OptionalText() << "Dana Reyes"
                                               << "+1 555 010 0199";
        QTest::newRow("source mismatch") << QList{shop} << OptionalText(id) << OptionalText(u"lead"_s) << unlinked
                                         << noNumber;
        QTest::newRow("customer without a source") << QList{customer(id, {}, u"Dana Reyes"_s, {})} << OptionalText(id)
                                                   << OptionalText(u"shop"_s) << unlinked << noNumber;
        QTest::newRow("no customer on the call")
            << QList{shop} << OptionalText() << OptionalText() << unlinked << noNumber;
        QTest::newRow("unknown customer")
            << QList{shop} << OptionalText(uuid(8)) << OptionalText(u"shop"_s) << unlinked << noNumber;
        // An empty name counts as no name and gives the placeholder, but a phone of one space is
        // shown as it is, because the texts are not trimmed.
        QTest::newRow("empty name, one-space phone") << QList{customer(id, u"shop"_s, u""_s, u" "_s)}
                                                     << OptionalText(id) << OptionalText(u"shop"_s) << unlinked << " ";
        // All three customers share the id. The lead is passed over for its source, and of the two
        // shop customers the earlier one wins, so "Twin" is never shown.
        QTest::newRow("first match in list order")
            << QList{customer(id, u"lead"_s, u"Lead Dana"_s, {}), shop, customer(id, u"shop"_s, u"Twin"_s, {})}
            << OptionalText(id) << OptionalText(u"shop"_s) << "Dana Reyes"
            << "+1 555 010 0199";
    }

    void lookups()
    {
        QFETCH(QList<CRMCustomer>, customers);
        QFETCH(OptionalText, customerID);
        QFETCH(OptionalText, customerSource);
        QFETCH(QString, name);
        QFETCH(QString, number);
        CRMCall linked = call(uuid(1));
        linked.customer_id = customerID;
        linked.customer_source = customerSource;
        // The call's own destination is never a caller's number.
        linked.destination = u"+1 555 010 0000"_s;
        QVERIFY(loaded({linked}, customers));
        QCOMPARE(model().name(linked), name);
        QCOMPARE(model().number(linked), number);
    }

    void openOutcomes_data()
    {
        QTest::addColumn<OptionalError>("detailFailure");
        QTest::addColumn<bool>("otherCall");
        QTest::addColumn<int>("embedded"); // segments in the detail; -1: no transcript
        QTest::addColumn<bool>("transcriptAsked");
        QTest::addColumn<OptionalError>("transcriptFailure");
        QTest::addColumn<int>("shown"); // segments shown; -1: no detail
        QTest::addColumn<QString>("issue");

        const OptionalError none;
        QTest::newRow("transcript in the detail") << none << false << 2 << false << none << 2 << QString();
        QTest::newRow("transcript apart") << none << false << -1 << true << none << 3 << QString();
        QTest::newRow("empty transcript asked apart") << none << false << 0 << true << none << 3 << QString();
        // The detail survives a failed transcript: 0 segments are shown, not -1, and the issue
        // says what is absent.
        QTest::newRow("transcript fails")
            << none << false << -1 << true << OptionalError(CRMError::notDeployed()) << 0 << transcriptMissing;
        QTest::newRow("not deployed") << OptionalError(CRMError::notDeployed()) << false << -1 << false << none << -1
                                      << detailMissing;
        QTest::newRow("404") << OptionalError(CRMError::server(404, u"gone"_s)) << false << -1 << false << none << -1
                             << detailMissing;
        QTest::newRow("500") << OptionalError(CRMError::server(500, u"later"_s)) << false << -1 << false << none << -1
                             << "Quorvane returned 500: later";
        // The request succeeds, but the detail has the id uuid(2) while uuid(1) was opened. The
        // model has to refuse it instead of showing one call's content under another.
        QTest::newRow("another call's detail")
            << none << true << 2 << false << none << -1 << "Invalid record identifier.";
    }

    void openOutcomes()
    {
        QFETCH(OptionalError, detailFailure);
        QFETCH(bool, otherCall);
        QFETCH(int, embedded);
        QFETCH(bool, transcriptAsked);
        QFETCH(OptionalError, transcriptFailure);
        QFETCH(int, shown);
        QFETCH(QString, issue);
        const CRMCall opened = call(uuid(1));
        QVERIFY(loaded({opened}, {customer(uuid(9), u"shop"_s, {}, {})}));

        auto opening = model().open(opened);
        // The selection and the busy flag are set before any answer arrives, so the list can mark
        // the row while the detail is on its way.
        QCOMPARE(model().selected(), std::optional<CRMCall>(opened));
        QVERIFY(model().detailBusy());
        const QString detailRequest = QStringLiteral("detail ") + opened.id;
        QVERIFY(detailFailure ? service().fail(detailRequest, *detailFailure)
                              : service().answer(detailRequest, detailOf(otherCall ? uuid(2) : opened.id, embedded)));
        // The call stays busy between the two requests. The transcript request does not exist
        // until the detail has been answered.
        if (transcriptAsked) {
            QVERIFY(model().detailBusy());
            const QString transcriptRequest = QStringLiteral("transcript ") + opened.id;
            QVERIFY(transcriptFailure ? service().fail(transcriptRequest, *transcriptFailure)
                                      : service().answer(transcriptRequest, segments(3)));
        }
        QVERIFY(opening.isReady());
        // Catches a request the row did not expect, such as a transcript asked for although the
        // detail had one.
        QCOMPARE(service().pending(), QStringList());
        QVERIFY(!model().detailBusy());
        QCOMPARE(model().detailIssue(), issue);
        QCOMPARE(model().detail().has_value(), shown >= 0);
        if (shown >= 0)
            QCOMPARE(model().detail()->transcript->size(), shown);
        // The call stays selected even when its detail failed, so that the issue has a call to
        // refer to.
        QCOMPARE(model().selected(), std::optional<CRMCall>(opened));
    }

    void openIgnored_data()
    {
        QTest::addColumn<QList<CRMCall>>("records");
        QTest::addColumn<CRMCall>("opened");
        QTest::newRow("not among the records") << QList{call(uuid(1))} << call(uuid(2));
        // This call is in the list, so its identifier is the only ground for ignoring it.
        QTest::newRow("not a UUID") << QList{call(u"abc"_s)} << call(u"abc"_s);
        QTest::newRow("nothing loaded") << QList<CRMCall>() << call(uuid(1));
    }

    void openIgnored()
    {
        QFETCH(QList<CRMCall>, records);
        QFETCH(CRMCall, opened);
        QVERIFY(loaded(records));
        // Counted after the load, whose own two requests are in the list already; the open must
        // add none.
        const qsizetype asked = service().asked.size();
        auto opening = model().open(opened);
        QVERIFY(opening.isReady());
        QCOMPARE(service().asked.size(), asked);
        QCOMPARE(model().selected(), std::nullopt);
        QVERIFY(!model().detailBusy());
    }

    void overlappingOpens_data()
    {
        QTest::addColumn<bool>("newerFirst");
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("newer answers first") << true << false;
        QTest::newRow("older answers first") << false << false;
        QTest::newRow("older fails last") << true << true;
    }

    // Only the call opened last is ever shown.
    void overlappingOpens()
    {
        QFETCH(bool, newerFirst);
        QFETCH(bool, olderFails);
        const CRMCall a = call(uuid(1));
        const CRMCall b = call(uuid(2));
        QVERIFY(loaded({a, b}));
        auto openingA = model().open(a);
        auto openingB = model().open(b);
        // The release of the older request is a lambda because it has to come after the newer
        // answer in some rows and before it in another.
        const auto releaseA = [&] {
            return olderFails ? service().fail(u"detail "_s + a.id, CRMError::server(500, u"later"_s))
                              : service().answer(u"detail "_s + a.id, detailOf(a.id, 1));
        };
        if (newerFirst) {
            QVERIFY(service().answer(u"detail "_s + b.id, detailOf(b.id, 1)));
            QVERIFY(releaseA());
        } else {
            QVERIFY(releaseA());
            // An overtaken answer may neither show its detail nor end the busy state, since the
            // request for b is still out.
            QVERIFY(!model().detail());
            QVERIFY(model().detailBusy());
            QVERIFY(service().answer(u"detail "_s + b.id, detailOf(b.id, 1)));
        }
        // The overtaken task must end as well, not stay suspended after its answer has been
        // dropped.
        QVERIFY(openingA.isReady() && openingB.isReady());
        QCOMPARE(model().selected()->id, b.id);
        QCOMPARE(model().detail()->id, b.id);
        QCOMPARE(model().detailIssue(), QString());
        QVERIFY(!model().detailBusy());
    }

    void clearedSelectionDropsTheDetail_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answer") << false;
        QTest::newRow("failure") << true;
    }

    void clearedSelectionDropsTheDetail()
    {
        QFETCH(bool, fails);
        const CRMCall a = call(uuid(1));
        QVERIFY(loaded({a}, {customer(uuid(9), u"shop"_s, {}, {})}));
        auto opening = model().open(a);
        // Clearing ends the busy state at once, though the request is still pending. Its later
        // answer or 404 must then bring back neither a detail nor an issue.
        model().clearSelection();
        QVERIFY(!model().detailBusy());
        QVERIFY(fails ? service().fail(u"detail "_s + a.id, CRMError::server(404, u"gone"_s))
                      : service().answer(u"detail "_s + a.id, detailOf(a.id, 1)));
        QVERIFY(opening.isReady());
        QCOMPARE(model().selected(), std::nullopt);
        QVERIFY(!model().detail());
        QVERIFY(!model().detailBusy());
        QCOMPARE(model().detailIssue(), QString());
        // What a clearing leaves.
        QCOMPARE(model().records().size(), 1);
        QCOMPARE(model().customers().size(), 1);
        QCOMPARE(model().state(), CallsAvailability::ready());
    }

    void overtakenLoads_data()
    {
        QTest::addColumn<bool>("olderHasCalls"); // the older load's calls arrived before the newer began
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("calls arrive late") << false << false;
        QTest::newRow("calls fail late") << false << true;
        QTest::newRow("customers arrive late") << true << false;
        QTest::newRow("customers fail late") << true << true;
    }

    void overtakenLoads()
    {
        QFETCH(bool, olderHasCalls);
        QFETCH(bool, olderFails);
        const QList<CRMCall> older{call(uuid(1))};
        const QList<CRMCall> newer{call(uuid(2)), call(uuid(3))};
        auto olderLoad = model().load(m_service, true, false);
        if (olderHasCalls)
            QVERIFY(service().answer(u"calls"_s, older));
        // Both loads use the same service. In the rows where the older one still waits for its
        // calls, two requests named "calls" are now pending, and the release below has to reach
        // the older.
        auto newerLoad = model().load(m_service, true, false);
        const QString late = olderHasCalls ? u"customers"_s : u"calls"_s;
        const bool released = olderFails ? service().fail(late, CRMError::server(500, u"later"_s))
                              : olderHasCalls
                                  ? service().answer(late, QList<CRMCustomer>{customer(uuid(9), {}, {}, {})})
                                  : service().answer(late, older);
        QVERIFY(released);
        // Ready without a customers request of its own: a load that was overtaken while waiting
        // for its calls stops there.
        QVERIFY(olderLoad.isReady());
        // The older answers leave no trace: the newer load's state stays, no record appears, and a
        // late customers failure does not set the lookup issue.
        QCOMPARE(model().state(), CallsAvailability::loading());
        QCOMPARE(model().records(), QList<CRMCall>());
        QCOMPARE(model().lookupIssue(), QString());

        QVERIFY(service().answer(u"calls"_s, newer));
        QVERIFY(service().answer(u"customers"_s, QList<CRMCustomer>()));
        QVERIFY(newerLoad.isReady());
        QCOMPARE(model().state(), CallsAvailability::ready());
        QCOMPARE(model().records(), newer);
        QCOMPARE(model().customers(), QList<CRMCustomer>());
        QCOMPARE(model().lookupIssue(), QString());
    }

    void resetDropsPendingAnswers_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::newRow("detail") << "detail";
        QTest::newRow("transcript") << "transcript";
        QTest::newRow("recording") << "recording";
    }

    // The late answer changes nothing, and its service lives until it arrives although the model let
    // it go.
    void resetDropsPendingAnswers()
    {
        QFETCH(QString, pending);
        // Taken while m_service is set, since service() would dereference a null pointer after the
        // reset below. The reference is good only as long as something still holds the service.
        FakeCallsService& fake = service();
        const std::weak_ptr<FakeCallsService> held = m_service;
        const CRMCall playable = call(uuid(1), u"tevo_inbound"_s, uuid(401));
        QVERIFY(loaded({playable}));
        auto opening = model().open(playable);
        // Optional because just the "recording" row starts a playback; the check further down
        // skips it when it is unset.
        std::optional<QCoro::Task<>> playing;
        if (pending != u"detail")
            QVERIFY(fake.answer(u"detail "_s + playable.id, detailOf(playable.id, pending == u"transcript" ? 0 : 1)));
        if (pending == u"recording") {
            playing = model().playSelectedRecording();
            QVERIFY(model().audioBusy());
        }
        QCOMPARE(fake.pending().size(), 1);

        model().reset();
        m_service.reset();
        // The model and the test have both let go, so the share that is left belongs to the
        // suspended request. Without it the answer below would go to a destroyed object.
        QVERIFY(!held.expired());
        const QString request = fake.pending().constFirst();
        QVERIFY(pending == u"recording"    ? fake.answer(request, QByteArrayLiteral("RIFF"))
                : pending == u"transcript" ? fake.answer(request, segments(2))
                                           : fake.answer(request, detailOf(playable.id, 1)));
        QVERIFY(opening.isReady() && (!playing || playing->isReady()));
        verifyNothingLoaded();
        // The recording's bytes arrived after the reset, so no player may have been made for them.
        QVERIFY(m_players.isEmpty());
        // The service goes once the late answer has been dealt with; a share kept longer, for
        // example by a finished task, would show here.
        QVERIFY(held.expired());
    }

    void resetKeepsTheSwitches()
    {
        // sampleMode() is the user's switch, while isSample() tells whether the loaded data are
        // samples. A reset empties the data and so clears the second, but leaves the switch and
        // the chosen tab alone.
        model().setSampleMode(true);
        model().setDirection(CallDirection::outgoing);
        await(model().load(m_service, false, true));
        model().reset();
        verifyNothingLoaded();
        QVERIFY(!model().isSample());
        QVERIFY(model().sampleMode());
        QCOMPARE(model().direction(), CallDirection(CallDirection::outgoing));
    }

    // The same action starts and stops, one player per play; a released player goes later.
    void playToggles()
    {
        QVERIFY(opened());
        auto playing = model().playSelectedRecording();
        QVERIFY(model().audioBusy());
        QVERIFY(service().answer(u"recording "_s + uuid(401), QByteArrayLiteral("RIFF1")));
        QVERIFY(playing.isReady());
        QCOMPARE(model().playingID(), OptionalText(uuid(401)));
        QVERIFY(!model().audioBusy());
        // Watched through a QPointer because the model gives the player up on stop and it is
        // deleted some time after.
        QPointer<FakeAudioPlayer> first = lastPlayer();
        QCOMPARE(first->played, QList<QByteArray>{"RIFF1"});

        await(model().playSelectedRecording());
        QCOMPARE(model().playingID(), std::nullopt);
        QCOMPARE(first->stops, 1);
        // Pressing again while the recording plays only stops it; the bytes are not requested a
        // second time.
        QCOMPARE(service().pending(), QStringList());

        QVERIFY(played(QByteArrayLiteral("RIFF2")));
        QCOMPARE(m_players.size(), 2);
        QCOMPARE(lastPlayer()->played, QList<QByteArray>{"RIFF2"});
        // The released player is deleted from the event loop, not within stop, so this has to
        // wait. The check after it makes sure that the newer player was not deleted along with it.
        QTRY_VERIFY(!first);
        QVERIFY(lastPlayer());

        // A newer open ends the playback.
        QPointer<FakeAudioPlayer> second = lastPlayer();
        // Opening the same call again counts as a newer open. The playback ends as soon as the
        // open starts, before the detail is answered.
        auto opening = model().open(model().records().constFirst());
        QCOMPARE(second->stops, 1);
        QCOMPARE(model().playingID(), std::nullopt);
        QVERIFY(service().answer(u"detail "_s + uuid(1), detailOf(uuid(1), 1)));
        QVERIFY(opening.isReady());
    }

    void playEnds_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("issue");
        QTest::newRow("played to the end") << false << QString();
        QTest::newRow("bytes refused") << true << unplayable;
    }

    // The held player ends the playback; one already released changes nothing.
    void playEnds()
    {
        QFETCH(bool, fails);
        QFETCH(QString, issue);
        const auto end = [&](FakeAudioPlayer* player) {
            if (fails)
                Q_EMIT player->failed(u"Could not determine type of stream."_s);
            else
                player->finish();
        };
        QVERIFY(opened());
        QVERIFY(played());
        FakeAudioPlayer* released = lastPlayer();
        await(model().playSelectedRecording()); // stops
        QVERIFY(played());
        // The stopped player reports its end while a second one plays the same recording. Both
        // have the same recording id, so the model has to tell them apart by the player, or the
        // old signal would end the new playback.
        end(released);
        QCOMPARE(model().playingID(), OptionalText(uuid(401)));
        QCOMPARE(model().audioIssue(), QString());

        end(lastPlayer());
        QCOMPARE(model().playingID(), std::nullopt);
        QVERIFY(!model().audioBusy());
        QCOMPARE(model().audioIssue(), issue);
        // The model stops the player it holds exactly once, even though this playback ended or
        // failed without a press.
        QCOMPARE(lastPlayer()->stops, 1);
    }

    void refusedBytes_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("inside play()") << true;
        QTest::newRow("after play()") << false;
    }

    // A player may refuse the bytes while play() is still running or some time later. The first
    // case matters because the signal then arrives before the model has finished starting the
    // playback.
    void refusedBytes()
    {
        QFETCH(bool, atOnce);
        m_playerFailure = u"Could not determine type of stream."_s;
        m_failsAtOnce = atOnce;
        QVERIFY(opened());
        QVERIFY(played());
        // The late refusal comes through the event loop, so the check has to wait for it; in the
        // "inside play()" row the issue is already there.
        QTRY_COMPARE(model().audioIssue(), unplayable);
        QCOMPARE(model().playingID(), std::nullopt);
        QVERIFY(!model().audioBusy());

        // Nothing stays held: the next press plays again.
        m_playerFailure.clear();
        // A new player is made for this press and reads the cleared failure. The successful start
        // must also remove the issue that the refused one left.
        QVERIFY(played());
        QCOMPARE(model().playingID(), OptionalText(uuid(401)));
        QCOMPARE(model().audioIssue(), QString());
    }

    void recordingFailures_data()
    {
        QTest::addColumn<CRMError>("failure");
        QTest::addColumn<QString>("issue");
        QTest::newRow("404") << CRMError::server(404, u"Missing"_s) << recordingMissing;
        QTest::newRow("not deployed") << CRMError::notDeployed() << recordingMissing;
        // An error that is not a 404 keeps its own sentence, even with status 200 for an answer
        // whose content was no recording.
        QTest::newRow("not audio") << CRMError::server(200, u"Recording response was not audio"_s)
                                   << "Quorvane returned 200: Recording response was not audio";
    }

    void recordingFailures()
    {
        QFETCH(CRMError, failure);
        QFETCH(QString, issue);
        QVERIFY(opened());
        auto playing = model().playSelectedRecording();
        QVERIFY(service().fail(u"recording "_s + uuid(401), failure));
        QVERIFY(playing.isReady());
        QCOMPARE(model().audioIssue(), issue);
        QVERIFY(!model().audioBusy());
        QCOMPARE(model().playingID(), std::nullopt);
        // A player is made only for bytes that arrived, so a failed request leaves none behind.
        QVERIFY(m_players.isEmpty());
    }

    void playIgnored_data()
    {
        QTest::addColumn<OptionalText>("recording");
        QTest::addColumn<bool>("withDetail");
        // The call has a valid recording, but playback has to wait until its detail is shown.
        QTest::newRow("no detail yet") << OptionalText(uuid(401)) << false;
        QTest::newRow("no recording") << OptionalText() << true;
        // A recording id that is not a UUID never becomes part of a request.
        QTest::newRow("not a UUID") << OptionalText(u"../calls"_s) << true;
    }

    void playIgnored()
    {
        QFETCH(OptionalText, recording);
        QFETCH(bool, withDetail);
        const CRMCall selected = call(uuid(1), u"tevo_inbound"_s, recording);
        QVERIFY(loaded({selected}));
        auto opening = model().open(selected);
        if (withDetail)
            QVERIFY(service().answer(u"detail "_s + uuid(1), detailOf(uuid(1), 1)));
        // Copied after the open has asked for its detail, so whatever is added from here on would
        // come from the play action.
        const QStringList asked = service().asked;
        auto playing = model().playSelectedRecording();
        QVERIFY(playing.isReady());
        QCOMPARE(service().asked, asked);
        QVERIFY(!model().audioBusy());
        // The row without a detail left the open waiting. Answering it now lets the task finish
        // before the test ends.
        if (!withDetail)
            QVERIFY(service().answer(u"detail "_s + uuid(1), detailOf(uuid(1), 1)));
        QVERIFY(opening.isReady());
    }

    // The scope is a text that differs whenever the account, the server address or the sample
    // switch does. Signed out, the account part is one fixed word.
    void scopes()
    {
        test::MockAccount mock;
        CRM& signedOut = mock.client();
        QCOMPARE(accountScope(signedOut), QStringLiteral("signed-out"));
        QCOMPARE(scope(signedOut, model()), QStringLiteral("signed-out|sample=false"));
        model().setSampleMode(true);
        QCOMPARE(scope(signedOut, model()), QStringLiteral("signed-out|sample=true"));

        CRM& crm = mock.restored(mock.nativeToken());
        QCOMPARE(accountScope(crm), mock.account() + u'|' + mock.base());
        // The sample switch was set while signed out and stays on through the sign-in, because it
        // belongs to the model and not to the account.
        QCOMPARE(scope(crm, model()), mock.account() + u'|' + mock.base() + QStringLiteral("|sample=true"));
    }
};

// The .moc file included below holds the meta-object code for the Q_OBJECT class defined in this
// source file. It has to come after the class, and without it the program does not link.
QUORVANE_TEST_MAIN(CallsModelTest)
#include "tst_callsmodel.moc"
