/*
 * Feeds hand-built calls and settings to the functions in the calls namespace and compares the
 * texts, tints and states they return. A test with a table has a twin slot ending in _data: Qt
 * Test runs that first, then runs the test once for each row, and QFETCH reads the columns by name
 * and type. Calls start from callWith, which sets just an id and a source, so a test adds only the
 * fields its rule reads. Nothing is shared between tests but the two constant ids, so they can run
 * in any order.
 */
#include "account/CRM.h"
#include "hub/Formatters.h"
#include "pages/calls/CallsRules.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
using calls::Card;
using calls::Transcript;

namespace {

// Both ids are upper-case UUIDs. linkedCall relies on that, as it looks the second one up again in
// lower case and expects no match.
const QString callId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString otherId = QStringLiteral("0E984725-C51C-4BF4-9960-E1C80E27ABA0");

// Leaves the other fields as CRMCall sets them by default. Several tests count on that blank
// state, for example for a call without chips or with an empty consent field.
CRMCall callWith(std::optional<QString> source)
{
    CRMCall call;
    call.id = callId;
    call.source = std::move(source);
    return call;
}

// The id and text are fixed because the tests look only at the speaker and at how many segments
// there are.
CRMSegment segment(const QString& speaker)
{
    return CRMSegment{QStringLiteral("s1"), speaker, QStringLiteral("Hello"), {}, {}};
}

} // namespace

// QTest::addColumn and QFETCH pass values through the meta-type system, so the column types are
// declared here. The macro specialises a Qt template and therefore has to stand outside any
// namespace, which is why the types are written with their full names.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(quorvane::CRMPhase)
Q_DECLARE_METATYPE(quorvane::calls::Card::Kind)
Q_DECLARE_METATYPE(quorvane::calls::Transcript::Kind)

// The Calls page's and call drawer's rules, without a window.
class CallsRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the exact words crm and crm_outbound count as outgoing. Whatever else a call carries,
    // an unknown word or no source at all, falls back to incoming, so no call is left without a
    // direction.
    void direction_data()
    {
        QTest::addColumn<std::optional<QString>>("source");
        QTest::addColumn<bool>("outgoing");
        QTest::newRow("tevo_inbound") << std::optional<QString>(QStringLiteral("tevo_inbound")) << false;
        QTest::newRow("tevo") << std::optional<QString>(QStringLiteral("tevo")) << false;
        QTest::newRow("crm_outbound") << std::optional<QString>(QStringLiteral("crm_outbound")) << true;
        QTest::newRow("crm") << std::optional<QString>(QStringLiteral("crm")) << true;
        // The match is case-sensitive, so CRM is treated like an unknown word and lands under
        // incoming.
        QTest::newRow("upper-case CRM is no outgoing word") << std::optional<QString>(QStringLiteral("CRM")) << false;
        QTest::newRow("unknown word") << std::optional<QString>(QStringLiteral("website")) << false;
        QTest::newRow("no source") << std::optional<QString>() << false;
    }
    void direction()
    {
        QFETCH(std::optional<QString>, source);
        QFETCH(bool, outgoing);
        const CRMCall call = callWith(source);
        // The comparison yields a bool to match the column, so a row that expects false passes
        // only if the direction is something other than outgoing.
        QCOMPARE(calls::direction(call) == CallDirection::outgoing, outgoing);
        QCOMPARE(calls::directionSymbol(calls::direction(call)),
                 outgoing ? QStringLiteral("phone.arrow.up.right.fill") : QStringLiteral("phone.arrow.down.left.fill"));
    }

    // Of the four calls only crm is outgoing. The call from tevo, the one without a source and the
    // one with an unknown source are the three incoming ones, and 3 + 1 accounts for the whole
    // list.
    void everyCallIsCountedUnderOneTab()
    {
        const QList<CRMCall> list{callWith(QStringLiteral("tevo")), callWith(QStringLiteral("crm")),
                                  callWith(std::nullopt), callWith(QStringLiteral("other"))};
        const calls::Counts counts = calls::counts(list);
        QCOMPARE(counts.incoming, 3);
        QCOMPARE(counts.outgoing, 1);
        // The title has two spaces between the word and the number, and a count of zero is still
        // written out.
        QCOMPARE(calls::tabTitle(CallDirection::incoming, counts.incoming), QStringLiteral("Incoming  3"));
        QCOMPARE(calls::tabTitle(CallDirection::outgoing, 0), QStringLiteral("Outgoing  0"));
    }

    // The rows pin down which state wins when several apply. Being signed in comes first, then an
    // issue with the calls, and only after these do the refresh state and the list decide. noCalls
    // speaks of calls in either direction, listEmpty of the chosen tab alone.
    void card_data()
    {
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<QString>("issueKey");
        QTest::addColumn<bool>("noCalls");
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<bool>("listEmpty");
        QTest::addColumn<CallDirection>("tab");
        QTest::addColumn<Card::Kind>("kind");
        const CallDirection in = CallDirection::incoming;
        const CallDirection out = CallDirection::outgoing;
        // Rows are held and an issue is present, yet the sign-in card is expected, so the phase
        // has to be tested before the issues.
        QTest::newRow("signed out beats an issue")
            << CRMPhase::signedOut << "Calls" << false << true << false << in << Card::signIn;
        QTest::newRow("working") << CRMPhase::working << "" << true << false << true << in << Card::signIn;
        QTest::newRow("not deployed") << CRMPhase::notDeployed << "" << true << false << true << in << Card::signIn;
        QTest::newRow("website issue hides held rows")
            << CRMPhase::signedIn << "Calls" << false << true << false << in << Card::unavailable;
        // The issue key appears as Calls or as calls depending on the source, and both spellings
        // have to hide the rows. An issue under another key, such as Products below, leaves them
        // in place.
        QTest::newRow("native issue too")
            << CRMPhase::signedIn << "calls" << false << true << false << in << Card::unavailable;
        QTest::newRow("another source's issue")
            << CRMPhase::signedIn << "Products" << false << true << false << in << Card::rows;
        // Without calls and without a refresh time, nobody can tell yet whether the list is really
        // empty, so the card says loading. With a refresh time, as in the next row, the same empty
        // list is a known result and gets the empty panel.
        QTest::newRow("no refresh yet") << CRMPhase::signedIn << "" << true << false << true << in << Card::loading;
        QTest::newRow("cached refresh time, no calls")
            << CRMPhase::signedIn << "" << true << true << true << in << Card::noIncoming;
        // There are calls, but none in this tab, so the panel is chosen by direction and not by
        // the total.
        QTest::newRow("empty outgoing tab")
            << CRMPhase::signedIn << "" << false << true << true << out << Card::noOutgoing;
        // Calls already held are shown even though no refresh has happened; the loading state
        // needs both conditions.
        QTest::newRow("rows") << CRMPhase::signedIn << "" << false << false << false << out << Card::rows;
    }
    void card()
    {
        QFETCH(CRMPhase, phase);
        QFETCH(QString, issueKey);
        QFETCH(bool, noCalls);
        QFETCH(bool, refreshed);
        QFETCH(bool, listEmpty);
        QFETCH(CallDirection, tab);
        QFETCH(Card::Kind, kind);
        CRMSnapshot::Issues issues;
        // An empty key stands for no issue at all. Inserting it would give the rule a map with one
        // entry instead of an empty one.
        if (!issueKey.isEmpty())
            issues.insert(issueKey, QStringLiteral("offline"));
        QCOMPARE(calls::card(phase, issues, noCalls, refreshed, listEmpty, tab).kind, kind);
    }

    // The issue text has to travel from the map through the card into the panel's message. Here
    // server error 502 ends up between the fixed opening and the closing sentence, with a full
    // stop added after it.
    void unavailablePanelQuotesTheIssue()
    {
        const Card card = calls::card(CRMPhase::signedIn,
                                      {{QStringLiteral("Calls"), QStringLiteral("server error 502")}}, false, true,
                                      false, CallDirection::incoming);
        const auto panel = calls::panel(card);
        QVERIFY(panel);
        QCOMPARE(panel->icon, QStringLiteral("phone.badge.waveform"));
        QCOMPARE(panel->title, QStringLiteral("Call history isn't available right now"));
        QCOMPARE(panel->message, QStringLiteral("Quorvane said: server error 502. I'll keep checking every minute."));
        // These two kinds have no panel, so the result is empty and a caller must test it before
        // reading the icon or title.
        QVERIFY(!calls::panel({Card::rows, {}}));
        QVERIFY(!calls::panel({Card::loading, {}}));
    }

    // The same value is shown in two places that differ when it can't be read: the list row shows
    // a dash, the drawer field stays empty.
    void duration_data()
    {
        QTest::addColumn<std::optional<QString>>("seconds");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("field");
        QTest::newRow("65") << std::optional<QString>(QStringLiteral("65")) << "1:05"
                            << "1:05";
        // Minutes are not carried over into hours: 3725 is 62 times 60 plus 5, which gives 62:05.
        QTest::newRow("3725 keeps minutes past the hour") << std::optional<QString>(QStringLiteral("3725")) << "62:05"
                                                          << "62:05";
        QTest::newRow("605") << std::optional<QString>(QStringLiteral("605")) << "10:05"
                             << "10:05";
        // The fraction is dropped and not rounded, so 42.9 gives 0:42 and not 0:43.
        QTest::newRow("42.9 is cut") << std::optional<QString>(QStringLiteral("42.9")) << "0:42"
                                     << "0:42";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "—"
                               << "";
        QTest::newRow("negative") << std::optional<QString>(QStringLiteral("-5")) << "—"
                                  << "";
        QTest::newRow("a word") << std::optional<QString>(QStringLiteral("long")) << "—"
                                << "";
        QTest::newRow("missing") << std::optional<QString>() << "—"
                                 << "";
    }
    void duration()
    {
        QFETCH(std::optional<QString>, seconds);
        QFETCH(QString, row);
        QFETCH(QString, field);
        CRMCall call = callWith(std::nullopt);
        // A missing duration leaves the field unset, while the empty row sets it to an empty text.
        // Both have to end in the same output, so the two cases are kept apart here.
        if (seconds)
            call.duration_seconds = Loose(seconds);
        QCOMPARE(durationText(call.durationSeconds()), row);
        // The drawer's fields are read by position, and the label check makes a changed order show
        // up as such. The date is read at 0 and the consent at 3 in other tests.
        QCOMPARE(calls::drawerFields(call).at(2).label, QStringLiteral("Duration"));
        QCOMPARE(calls::drawerFields(call).at(2).value, field);
    }

    // The chips come in a fixed order, and the whole list is compared, so adding, dropping or
    // moving one breaks each row. The limit is shown as minutes and seconds: 75 becomes 1:15.
    void settingsChips_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("flags");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("defaults") << qint64(120) << false
                                  << QStringList{u"Max 2:00"_s, u"Prices shared"_s, u"Explains services"_s,
                                                 u"Books appointments"_s, u"Outbound off"_s};
        QTest::newRow("75 seconds, flags turned")
            << qint64(75) << true
            << QStringList{u"Max 1:15"_s, u"Prices hidden"_s, u"No service details"_s, u"No booking"_s,
                           u"Outbound off"_s};
        QTest::newRow("600 seconds") << qint64(600) << false
                                     << QStringList{u"Max 10:00"_s, u"Prices shared"_s, u"Explains services"_s,
                                                    u"Books appointments"_s, u"Outbound off"_s};
    }
    void settingsChips()
    {
        QFETCH(qint64, seconds);
        QFETCH(bool, flags);
        QFETCH(QStringList, texts);
        AgentPreferences preferences;
        preferences.maxCallSeconds = seconds;
        // One flag turns three preferences at once. Prices are stored as hidden while the other
        // two are stored as allowed, so the flag goes in plain here and negated below.
        preferences.hidePrices = flags;
        preferences.explainServices = !flags;
        preferences.bookAppointments = !flags;
        // Outbound calling is off in this version, whatever the preference says.
        preferences.outboundCalling = true;
        QStringList shown;
        for (const calls::Chip& chip : calls::settingsChips(preferences))
            shown.append(chip.text);
        QCOMPARE(shown, texts);
        // Position 1 is the price chip, the one after the time limit. Hidden prices make it
        // orange, shared ones green.
        QCOMPARE(calls::settingsChips(preferences).at(1).tint, flags ? Tint::Orange : Tint::Green);
    }

    // Both spellings of the number, with country code and spaces or as ten bare digits, have to
    // give the same formatted text.
    void rowTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("destination");
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("red");
        QTest::newRow("busy") << std::optional<QString>(QStringLiteral("+1 416 555 0199"))
                              << std::optional<QString>(QStringLiteral("Busy")) << "(416) 555-0199 · Busy" << true;
        QTest::newRow("completed") << std::optional<QString>(QStringLiteral("4165550199"))
                                   << std::optional<QString>(QStringLiteral("completed"))
                                   << "(416) 555-0199 · Completed" << false;
        // The status is brought to one capital followed by small letters, so NO-ANSWER reads
        // No-answer. Without a number the separator goes too. The bad ending is still recognised
        // from the upper-case word.
        QTest::newRow("no-answer, no number")
            << std::optional<QString>() << std::optional<QString>(QStringLiteral("NO-ANSWER")) << "No-answer" << true;
        // With neither part the line is empty, with no stray separator, and a missing status does
        // not count as a bad ending.
        QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>() << "" << false;
    }
    void rowTexts()
    {
        QFETCH(std::optional<QString>, destination);
        QFETCH(std::optional<QString>, status);
        QFETCH(QString, detail);
        QFETCH(bool, red);
        CRMCall call = callWith(std::nullopt);
        call.destination = destination;
        call.status = status;
        QCOMPARE(calls::detailLine(call), detail);
        QCOMPARE(calls::endedBadly(call), red);
    }

    // The three chips follow different tests: the transcript needs its flag to be true, the
    // recording only needs an id to be present, and the booking chip appears here for the id b1.
    void rowChipsFollowWhatTheCallHas()
    {
        CRMCall call = callWith(std::nullopt);
        QVERIFY(calls::rowChips(call).isEmpty());
        call.transcript_available = false;
        call.recording_id = QString(); // present, even empty
        call.booking_id = QStringLiteral("b1");
        QCOMPARE(calls::rowChips(call),
                 (QList<calls::Chip>{{u"Recording"_s, Tint::Purple}, {u"Booked"_s, Tint::Green}}));
        // Once available, the transcript chip goes in front of the other two, so its place is
        // checked along with its text.
        call.transcript_available = true;
        QCOMPARE(calls::rowChips(call).first(), (calls::Chip{u"Transcript"_s, Tint::Blue}));
    }

    // A stamp that can't be parsed gives no start at all, and both texts built from it are then
    // empty instead of repeating the raw word.
    void unreadableStartShowsNoDate()
    {
        CRMCall call = callWith(std::nullopt);
        call.created_at = QStringLiteral("yesterday");
        QVERIFY(!calls::start(call));
        QCOMPARE(calls::startText(call), QString());
        QCOMPARE(calls::drawerFields(call).at(0).value, QString());
        // The stamp is in UTC, and 14:30 is expected back as 2:30 PM, so the formatting must not
        // shift it to another zone while this test runs. The row uses the short form and the
        // drawer adds the weekday.
        call.created_at = QStringLiteral("2026-03-05T14:30:00Z");
        QCOMPARE(calls::startText(call), QStringLiteral("Mar 5, 2026, 2:30 PM"));
        QCOMPARE(calls::drawerFields(call).at(0).value, QStringLiteral("Thursday, March 5, 2026, 2:30 PM"));
    }

    // The consent is free text and is not read as a yes or no: the word is kept and only its first
    // letter is raised, so true becomes True and not Yes.
    void consentIsCapitalised()
    {
        CRMCall call = callWith(std::nullopt);
        QCOMPARE(calls::drawerFields(call).at(3).value, QString());
        call.consent = Loose(QStringLiteral("yes"));
        QCOMPARE(calls::drawerFields(call).at(3).label, QStringLiteral("Recording consent"));
        QCOMPARE(calls::drawerFields(call).at(3).value, QStringLiteral("Yes"));
        call.consent = Loose(QStringLiteral("true"));
        QCOMPARE(calls::drawerFields(call).at(3).value, QStringLiteral("True"));
    }

    // A link is the prefix call: followed by the id. The second call in the list is the one
    // sought, so returning simply the first would fail.
    void linkedCall()
    {
        CRMCall outgoing = callWith(QStringLiteral("crm_outbound"));
        outgoing.id = otherId;
        const QList<CRMCall> list{callWith(QStringLiteral("tevo")), outgoing};
        // The sources of the two calls differ, so comparing them shows which call was found.
        QCOMPARE(calls::linkedCall(QStringLiteral("call:") + otherId, list)->source, outgoing.source);
        // The id is compared by case, so the same UUID in small letters finds nothing.
        QVERIFY(!calls::linkedCall(QStringLiteral("call:") + otherId.toLower(), list));
        QVERIFY(!calls::linkedCall(QStringLiteral("booking:") + otherId, list));
        // This check looks at the prefix only; x is no valid id, and whether such a call exists is
        // left to linkedCall.
        QVERIFY(calls::isCallLink(QStringLiteral("call:x")));
        QVERIFY(!calls::isCallLink(QStringLiteral("booking:x")));
        QVERIFY(!calls::isCallLink(std::nullopt));
    }

    // Three things may belong to different calls: the one shown, the one selected in the loader
    // and the loaded detail. The rows make sure that a detail or an issue is used only if it
    // belongs to the call shown, and that otherwise the state is loading.
    void transcript_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<int>("segments"); // -1: no detail, -2: a detail without transcript
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("issue");
        QTest::addColumn<Transcript::Kind>("kind");
        QTest::addColumn<QString>("text");
        const std::optional<QString> own(callId);
        const std::optional<QString> other(otherId);
        // Segments that are there win over the flag, which is false here.
        QTest::newRow("own segments") << callId << own << 2 << false << "" << Transcript::segments << "";
        // An empty transcript with the flag set means the text is still to come. Without a
        // transcript and without the flag, as in the next row, the note says there is none.
        QTest::newRow("still processing")
            << callId << own << 0 << true << "" << Transcript::note << "Transcript is still processing.";
        QTest::newRow("no transcript list")
            << callId << own << -2 << false << "" << Transcript::note << "No transcript for this call.";
        QTest::newRow("another call's detail") << callId << other << 2 << false << "" << Transcript::loading << "";
        QTest::newRow("loading") << callId << own << -1 << false << "" << Transcript::loading << "";
        // The issue is ignored because nothing is selected, so it can't be about this call.
        QTest::newRow("nothing selected")
            << callId << std::optional<QString>() << -1 << false << "offline" << Transcript::loading << "";
        QTest::newRow("own failure") << callId << own << -1 << false << "Cannot reach Quorvane: timed out"
                                     << Transcript::failed
                                     << "Couldn't load the transcript (Cannot reach Quorvane: timed out).";
        QTest::newRow("another call's failure")
            << callId << other << -1 << false << "offline" << Transcript::loading << "";
        // An id that is no UUID fails at once, without an issue and although another call is
        // selected. Waiting for a load would otherwise leave the state at loading.
        QTest::newRow("id that is no UUID") << "abc" << other << -1 << false << "" << Transcript::failed
                                            << "Couldn't load the transcript (Invalid record identifier.).";
    }
    void transcript()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, selected);
        QFETCH(int, segments);
        QFETCH(bool, available);
        QFETCH(QString, issue);
        QFETCH(Transcript::Kind, kind);
        QFETCH(QString, text);
        CRMCall call = callWith(std::nullopt);
        call.id = id;
        call.transcript_available = available;
        std::optional<CRMCallDetail> detail;
        // Decodes the column: -1 leaves the detail unset, -2 creates one whose transcript stays
        // unset, and 0 or more creates one with that many equal segments.
        if (segments >= -2 && segments != -1) {
            detail = CRMCallDetail{};
            // The detail takes the selected id, not the shown one. That is how a row gets a detail
            // that belongs to another call.
            detail->id = selected.value_or(QString());
            if (segments >= 0)
                detail->transcript = QList<CRMSegment>(segments, segment(QStringLiteral("tevo")));
        }
        const Transcript shown = calls::transcript(call, selected, detail, issue);
        QCOMPARE(shown.kind, kind);
        QCOMPARE(shown.text, text);
        // Lines are filled only for the segments kind. In the row with another call's detail, two
        // segments are present and none may come through.
        QCOMPARE(shown.lines.size(), kind == Transcript::segments ? segments : 0);
    }

    // Four words, taken without regard to case, name the agent. Anything else is labelled Caller,
    // including unknown words such as bot.
    void speakers_data()
    {
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("label");
        QTest::newRow("Tevo") << "Tevo"
                              << "Tevo";
        QTest::newRow("AI") << "AI"
                            << "Tevo";
        QTest::newRow("Agent") << "Agent"
                               << "Tevo";
        QTest::newRow("assistant") << "assistant"
                                   << "Tevo";
        QTest::newRow("customer") << "customer"
                                  << "Caller";
        QTest::newRow("caller") << "caller"
                                << "Caller";
        QTest::newRow("bot") << "bot"
                             << "Caller";
        // The word is not trimmed before it is compared, so the trailing space makes it an unknown
        // speaker.
        QTest::newRow("tevo with a space") << "tevo "
                                           << "Caller";
        QTest::newRow("empty") << ""
                               << "Caller";
    }
    void speakers()
    {
        QFETCH(QString, speaker);
        QFETCH(QString, label);
        QCOMPARE(calls::speakerLabel(segment(speaker)), label);
        // The agent check and the label have to agree on each speaker, or a line could carry one
        // side's name and the other's look.
        QCOMPARE(calls::isAgent(segment(speaker)), label == u"Tevo");
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it, as the next line does.
QUORVANE_TEST_MAIN(CallsRulesTest)
#include "tst_callsrules.moc"
