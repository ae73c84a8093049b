/*
 * Runs the free functions that word the calls page and decide its rules, and compares what they
 * return with the expected text or flag. Qt Test runs a slot once for each row of the _data slot
 * named after it; QFETCH reads the row's inputs, and QTEST compares a result with the named
 * column. No widget, model or service is built and rows share no state, so a row can be added or
 * moved without touching another. Where a rule takes a whole call, callWith builds one with just
 * the fields that matter.
 */
#include "hub/Formatters.h"
#include "support/TestMain.h"
#include "testwindow/CallsWorkspaceRules.h"

using namespace quorvane;
using namespace quorvane::callsWorkspace;
using namespace Qt::StringLiterals;

// Makes the type usable as a table column with addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(OptionalText)

namespace {

// Builds a call with a fixed id in which the fields that were not passed stay as CRMCall leaves
// them, so a row can tell an absent value from an empty one.
CRMCall callWith(OptionalText seconds, OptionalText status = std::nullopt, OptionalText consent = std::nullopt)
{
    CRMCall call;
    call.id = QStringLiteral("00000000-0000-4000-8000-000000000201");
    // The guard keeps an absent length absent: without it a Loose would be made from nullopt and
    // assigned to the field.
    if (seconds)
        call.duration_seconds = Loose(seconds);
    // Needs no guard, as the field takes the optional itself: nullopt and a present but empty text
    // both arrive unchanged.
    call.status = std::move(status);
    if (consent)
        call.consent = Loose(consent);
    return call;
}

} // namespace

// The texts and rules of the calls page and its detail sheet.
class CallsWorkspaceRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The row and the sheet show the same duration and outcome of the call as the list delivered it.
    void durationAndOutcome_data()
    {
        QTest::addColumn<OptionalText>("seconds");
        QTest::addColumn<OptionalText>("status");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("outcome");
        // 75 seconds are one full minute and 15 left over. In the row for 125 the remainder is 5,
        // which must be padded to 2:05.
        QTest::newRow("75") << OptionalText(u"75"_s) << OptionalText(u"completed"_s) << u"1:15"_s << u"completed"_s;
        QTest::newRow("0") << OptionalText(u"0"_s) << OptionalText(u"no-answer"_s) << u"0:00"_s << u"no-answer"_s;
        // Minutes do not carry into hours: 3600 / 60 gives 60 with remainder 0, hence 60:00. The
        // absent status gives Unknown.
        QTest::newRow("an hour, minutes not wrapped")
            << OptionalText(u"3600"_s) << OptionalText() << u"60:00"_s << u"Unknown"_s;
        QTest::newRow("125") << OptionalText(u"125"_s) << OptionalText(u"busy"_s) << u"2:05"_s << u"busy"_s;
        // The fraction is cut, not rounded: rounding 75.9 to 76 would show 1:16.
        QTest::newRow("decimal truncated") << OptionalText(u"75.9"_s) << OptionalText() << u"1:15"_s << u"Unknown"_s;
        // A negative number, a word and an absent value all end in the dash, while 0 above is a
        // real length and shows 0:00.
        QTest::newRow("negative is no length") << OptionalText(u"-75"_s) << OptionalText() << u"—"_s << u"Unknown"_s;
        QTest::newRow("a word") << OptionalText(u"abc"_s) << OptionalText() << u"—"_s << u"Unknown"_s;
        QTest::newRow("absent") << OptionalText() << OptionalText() << u"—"_s << u"Unknown"_s;
        // Unknown stands for an absent status alone; a status that is present but empty comes back
        // empty.
        QTest::newRow("empty status kept") << OptionalText() << OptionalText(QString()) << u"—"_s << QString();
    }
    void durationAndOutcome()
    {
        QFETCH(OptionalText, seconds);
        QFETCH(OptionalText, status);
        // The seconds go in as text, so the duration check covers both the reading in
        // durationSeconds() and the formatting in durationText().
        const CRMCall call = callWith(seconds, status);
        QTEST(durationText(call.durationSeconds()), "duration");
        QTEST(outcomeText(call), "outcome");
    }

    void speakerLabels_data()
    {
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("label");
        QTest::newRow("receptionist") << u"tevo"_s << u"Tevo"_s;
        QTest::newRow("caller") << u"caller"_s << u"Caller"_s;
        // Each word gets its own capital. The next row shows that the remaining letters are
        // lowered too, and the accented one that this is not limited to ASCII.
        QTest::newRow("two lower-case words") << u"service advisor"_s << u"Service Advisor"_s;
        QTest::newRow("upper case") << u"TECHNICIAN"_s << u"Technician"_s;
        QTest::newRow("accented") << u"émile"_s << u"Émile"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void speakerLabels()
    {
        QFETCH(QString, speaker);
        QTEST(speakerLabel(speaker), "label");
    }

    // Only the exact word names the caller's refusal.
    void consentLine_data()
    {
        QTest::addColumn<OptionalText>("consent");
        QTest::addColumn<QString>("line");
        const QString declined = u"No recording: caller declined consent."_s;
        const QString none = u"No recording available."_s;
        QTest::newRow("declined") << OptionalText(u"declined"_s) << declined;
        QTest::newRow("capital D") << OptionalText(u"Declined"_s) << none;
        // The leading blank is not trimmed away, so this falls to the general sentence, as does an
        // absent consent.
        QTest::newRow("padded") << OptionalText(u" declined"_s) << none;
        QTest::newRow("accepted") << OptionalText(u"accepted"_s) << none;
        QTest::newRow("absent") << OptionalText() << none;
    }
    void consentLine()
    {
        QFETCH(OptionalText, consent);
        QTEST(noRecordingText(callWith(std::nullopt, std::nullopt, consent)), "line");
    }

    void pellaton_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("pellaton");
        // The true rows differ in case, blanks, hyphen, digit and punctuation, so none of these
        // may count in the comparison: what must agree is the run of letters.
        QTest::newRow("as written") << u"Pellaton Auto"_s << true;
        QTest::newRow("upper case, hyphen") << u"PELLATON-AUTO"_s << true;
        QTest::newRow("a digit") << u"Pellaton Auto 2"_s << true;
        QTest::newRow("punctuation and tab") << u"pellaton\t auto!"_s << true;
        QTest::newRow("empty") << QString() << false;
        // The letters must match as a whole: extra ones in front fail here, and a mere beginning
        // of the name fails in the next row.
        QTest::newRow("more letters") << u"MOCK Pellaton Auto"_s << false;
        QTest::newRow("half the name") << u"Pellaton"_s << false;
        QTest::newRow("an accent is another letter") << u"Pëllaton Auto"_s << false;
    }
    void pellaton()
    {
        QFETCH(QString, company);
        QTEST(isPellaton(company), "pellaton");
    }

    void panelTitles_data()
    {
        QTest::addColumn<CallsAvailability>("state");
        QTest::addColumn<CallDirection>("direction");
        QTest::addColumn<QString>("title");
        // Passes outgoing on purpose: outside the ready state the direction must not change the
        // title.
        QTest::newRow("signed out") << CallsAvailability::signedOut() << CallDirection(CallDirection::outgoing)
                                    << u"Connect your call history"_s;
        QTest::newRow("loading") << CallsAvailability::loading() << CallDirection() << u"Call history"_s;
        QTest::newRow("not deployed") << CallsAvailability::notDeployed() << CallDirection()
                                      << u"Calling backend not deployed yet"_s;
        // The failure's own sentence stays out of the title, which is the same for any reason
        // given.
        QTest::newRow("failed") << CallsAvailability::failed(u"Cannot reach Quorvane: down"_s) << CallDirection()
                                << u"Call history unavailable"_s;
        // A default CallDirection counts as incoming, which this row pins down.
        QTest::newRow("ready, incoming") << CallsAvailability::ready() << CallDirection() << u"Incoming calls"_s;
        QTest::newRow("ready, outgoing") << CallsAvailability::ready() << CallDirection(CallDirection::outgoing)
                                         << u"Outgoing calls"_s;
    }
    void panelTitles()
    {
        QFETCH(CallsAvailability, state);
        QFETCH(CallDirection, direction);
        QTEST(panelTitle(state, direction), "title");
    }

    void refreshEnablement_data()
    {
        QTest::addColumn<CallsAvailability>("state");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("sample");
        QTest::addColumn<bool>("enabled");
        // Refresh needs an account or SAMPLE mode, and a state other than loading. Here both flags
        // are false, so it is off.
        QTest::newRow("signed out, SAMPLE off") << CallsAvailability::signedOut() << false << false << false;
        QTest::newRow("signed out, SAMPLE on") << CallsAvailability::ready() << false << true << true;
        QTest::newRow("signed in") << CallsAvailability::ready() << true << false << true;
        // A running load blocks refresh whichever flag is set. The failed and not deployed rows
        // below stay enabled, so the user can try again.
        QTest::newRow("loading, signed in") << CallsAvailability::loading() << true << false << false;
        QTest::newRow("loading, SAMPLE on") << CallsAvailability::loading() << false << true << false;
        QTest::newRow("failed, signed in") << CallsAvailability::failed(u"x"_s) << true << false << true;
        QTest::newRow("not deployed, signed in") << CallsAvailability::notDeployed() << true << false << true;
    }
    void refreshEnablement()
    {
        QFETCH(CallsAvailability, state);
        QFETCH(bool, signedIn);
        QFETCH(bool, sample);
        QTEST(canRefresh(state, signedIn, sample), "enabled");
    }

    void readyTexts()
    {
        // Adjacent literals are joined before the suffix applies, so the second piece needs no
        // prefix of its own and the comparison sees one sentence.
        QCOMPARE(loadedCaption(100),
                 u"Showing the newest 100 loaded calls across both directions. API v1 is limited to 100; "
                 "this is not the full archive."_s);
        QCOMPARE(unknownSourceNotice(3),
                 u"3 call(s) have an unrecognized direction and are not included in these tabs."_s);
        // A count of zero gives no notice at all instead of a sentence about 0 calls.
        QCOMPARE(unknownSourceNotice(0), QString());
        QCOMPARE(noCallsTitle(CallDirection::incoming), u"No incoming calls"_s);
        QCOMPARE(noCallsTitle(CallDirection::outgoing), u"No outgoing calls"_s);
    }

    void playTitles_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QString>("title");
        // With all three flags set, order alone decides: busy comes before playing, and playing
        // before sample. The rows below drop one flag at a time.
        QTest::newRow("fetching wins") << true << true << true << u"Loading audio…"_s;
        QTest::newRow("playing") << false << true << true << u"Stop playback"_s;
        QTest::newRow("sample") << false << false << true << u"Play SAMPLE test tone"_s;
        QTest::newRow("server") << false << false << false << u"Play recording"_s;
    }
    void playTitles()
    {
        QFETCH(bool, busy);
        QFETCH(bool, playing);
        QFETCH(bool, sample);
        QTEST(playTitle(busy, playing, sample), "title");
    }
};

// The class is defined in a .cpp file, so its moc output has to be included here, after the class,
// for the test to link.
QUORVANE_TEST_MAIN(CallsWorkspaceRulesTest)
#include "tst_callsworkspacerules.moc"
