/*
 * Drives the calls page against a localhost mock server and records what it finds as lines of a
 * result file. run() claims the once-flag, checks the mock's address, gathers the shared objects
 * in a Run and awaits script(), which walks through the page's states in a fixed order. The steps
 * build on the state the earlier ones left, so they cannot be reordered freely. Changes of page
 * and model are followed by settle(), because the views react a moment later. An exception becomes
 * a failure line, after which the result is still saved and the session signed out.
 */
#include "selftest/CallsSmoke.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/RecordingPlayer.h"
#include "account/Refresher.h"
#include "core/Error.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "platform/AudioDuration.h"
#include "platform/MockLogin.h"
#include "selftest/LaunchArguments.h"
#include "selftest/NeverSent.h"
#include "selftest/PhaseOneSmoke.h"
#include "selftest/ResultFile.h"
#include "selftest/RunSteps.h"
#include "selftest/Smoke.h"
#include "testwindow/CallsDetailView.h"
#include "testwindow/CallsModel.h"
#include "testwindow/SampleCallsService.h"

#include <QDir>

#include <cmath>

namespace quorvane {

namespace {

const QString closingLine = QStringLiteral(
    "Only local MOCK API reads/login/logout. No database, provider, real calls/texts, live media/transcript "
    "access, settings writes, or audio playback. Screenshots are native view renders, not mouse automation.");

// The views react to each change of state within this time.
QCoro::Task<> settle() { return pause(std::chrono::milliseconds(800)); }

// What the steps share: the long-lived objects, the result lines, the output folder and the mode.
struct Run {
    // References, not copies: the result lives in the frame of CallsSmoke::run() and the rest
    // belongs to its caller, so a Run must not outlive that call.
    Store& store;
    CRM& crm;
    CallsModel& model;
    TenantStore& tenant;
    ResultFile& result;
    QString folder;
    bool expectReady;

    QCoro::Task<> shot(const QString& name, int height) const { return Smoke::shot(name, folder, height); }
    QCoro::Task<> sheet(const QString& name) const
    {
        return PhaseOneSmoke::captureSheet(std::make_unique<CallsDetailView>(model), name, folder);
    }
    // The first incoming call, opened in the detail sheet.
    QCoro::Task<CRMCall> openFirstIncoming(const QString& missing) const
    {
        model.setDirection(CallDirection::incoming);
        co_await settle();
        // A copy of the list, so the call returned at the end does not depend on what the model
        // does with its rows during the waits.
        const QList<CRMCall> incoming = model.rows(CallDirection::incoming);
        if (incoming.isEmpty())
            throw RuleError::invalid(missing);
        co_await model.open(incoming.first());
        co_await settle();
        co_return incoming.first();
    }
    // Leaves the model on the outgoing direction, which the callers check right afterwards;
    // openFirstIncoming() switches back by itself.
    QCoro::Task<> showOutgoing(const QString& capture) const
    {
        model.setDirection(CallDirection::outgoing);
        co_await settle();
        co_await shot(capture, 980);
    }
    qsizetype transcriptSize() const
    {
        // No open detail, a detail without a transcript and an empty transcript all count as 0, so
        // a check for at least one line covers the three cases.
        return model.detail() && model.detail()->transcript ? model.detail()->transcript->size() : 0;
    }
};

QCoro::Task<> serverCalls(const Run& run)
{
    CallsModel& model = run.model;
    ResultFile& result = run.result;
    // The mock is expected to serve three calls. The next check splits them by direction, two
    // incoming and one outgoing, which accounts for all three.
    result.check(model.state() == CallsAvailability::ready() && model.records().size() == 3,
                 QStringLiteral("native calls GET accepts website cookie session"));
    result.check(model.rows(CallDirection::incoming).size() == 2 && model.rows(CallDirection::outgoing).size() == 1,
                 QStringLiteral("incoming/outgoing lists from API source fields"));
    co_await run.shot(QStringLiteral("01-Calls-API-MOCK"), 980);
    co_await run.showOutgoing(QStringLiteral("01b-Outgoing-API-MOCK"));
    result.check(model.direction() == CallDirection::outgoing && model.rows(CallDirection::outgoing).size() == 1,
                 QStringLiteral("Outgoing tab renders its API row"));

    const CRMCall call = co_await run.openFirstIncoming(QStringLiteral("Mock incoming call missing"));
    result.check(run.transcriptSize() >= 1, QStringLiteral("API call detail and transcript read"));
    co_await run.sheet(QStringLiteral("02-Call-detail-API-MOCK"));
    // The recording's id is optional and is dereferenced below, so a call without one ends the
    // script here with a message of its own.
    if (!call.recording_id)
        throw RuleError::invalid(QStringLiteral("Mock recording missing"));
    const QByteArray recording = co_await run.crm.recordings().fetchRecording(*call.recording_id);
    // Decoding the fetched bytes to a length above 0 shows that real audio arrived, and not, say,
    // an error page, without a sound being played.
    const double seconds = co_await AudioDuration::of(recording);
    result.check(seconds > 0, QStringLiteral("authenticated API media decodes (not played)"));
    // Closes the opened call, so the SAMPLE steps that follow start with nothing selected.
    model.clearSelection();
    co_await settle();
}

// The address is taken by value, so the coroutine keeps its own copy across its waits. The Run is
// a reference and stays valid because the caller awaits this to its end.
QCoro::Task<> script(const Run& run, QString base)
{
    Store& store = run.store;
    CRM& crm = run.crm;
    CallsModel& model = run.model;
    ResultFile& result = run.result;

    // The address has to be set before the sign-in, which would otherwise go to whatever server
    // was set earlier.
    crm.setBaseURL(base);
    crm.session().setEmail(MockLogin::email());
    co_await crm.session().signIn(MockLogin::password());
    result.check(crm.session().phase() == CRMPhase::signedIn && crm.session().websiteSession(),
                 QStringLiteral("local MOCK website sign-in; native session endpoint404"));

    // For this company the not-deployed panel shows the pilot shop's receptionist line.
    crm.refresher().setCompanyName(QStringLiteral("Pellaton Auto"));
    store.setNotice(QStringLiteral("SAMPLE QA · synthetic localhost only"));
    store.setPage(QStringLiteral("Calls"));
    co_await settle();

    if (run.expectReady) {
        co_await serverCalls(run);
    } else {
        // Three conditions together: the state alone would not reveal a page that had quietly
        // filled itself with sample calls.
        result.check(model.state() == CallsAvailability::notDeployed() && model.records().isEmpty()
                         && !model.isSample(),
                     QStringLiteral("404 has honest not-deployed state without SAMPLE substitution"));
        co_await run.shot(QStringLiteral("01-Calls-not-deployed-Pellaton"), 980);
    }

    // Counted before the switch, so a request made while SAMPLE mode comes on would make the log
    // longer than this and fail the comparison below.
    const qsizetype requestsBeforeSample = crm.requestLog().size();
    model.setSampleMode(true);
    co_await settle();
    result.check(model.state() == CallsAvailability::ready() && model.isSample() && model.records().size() == 3,
                 QStringLiteral("explicit SAMPLE mode with isolated fictional data"));
    result.check(crm.requestLog().size() == requestsBeforeSample, QStringLiteral("SAMPLE mode makes no HTTP requests"));
    co_await run.shot(QStringLiteral("03-Calls-SAMPLE"), 980);
    co_await run.showOutgoing(QStringLiteral("03b-Outgoing-SAMPLE"));
    result.check(model.direction() == CallDirection::outgoing && model.rows(CallDirection::outgoing).size() == 1,
                 QStringLiteral("Outgoing tab renders SAMPLE row"));

    co_await run.openFirstIncoming(QStringLiteral("Sample incoming call missing"));
    // The sample data is fixed, so its transcript is checked for exactly 2 lines, where the
    // server's needs at least 1.
    result.check(run.transcriptSize() == 2, QStringLiteral("SAMPLE transcript detail"));
    co_await run.sheet(QStringLiteral("04-Call-detail-SAMPLE"));
    SampleCallsService samples;
    const QByteArray tone = co_await samples.recording(SampleCallsService::sampleID(401));
    const double seconds = co_await AudioDuration::of(tone);
    // A decoded length need not be exactly 0.3 s, so a difference under 0.01 s passes: 0.295 does,
    // 0.32 does not.
    result.check(std::abs(seconds - 0.3) < 0.01, QStringLiteral("SAMPLE test tone decodes without playing"));
    model.clearSelection();
    co_await settle();

    model.setSampleMode(false);
    co_await settle();
    // Leaving SAMPLE must bring back the state the run began with, which depends on the mode:
    // ready with the server's calls, not deployed without them.
    const CallsAvailability actual = run.expectReady ? CallsAvailability::ready() : CallsAvailability::notDeployed();
    result.check(!model.isSample() && model.state() == actual,
                 QStringLiteral("leaving SAMPLE restores actual API availability"));

    // The calls page goes, and with it what the model loaded.
    store.setPage(QStringLiteral("Settings"));
    // Gives the calls page time to go before the settings tab is chosen; the checks below expect
    // its records, selection and playback to be cleared.
    co_await settle();
    run.tenant.setSettingsTab(QStringLiteral("Calls"));
    co_await settle();
    co_await run.shot(QStringLiteral("05-Calls-settings-sync-disabled"), 1400);
    result.check(model.records().isEmpty() && !model.selected() && !model.playingID(),
                 QStringLiteral("leaving Calls clears data selection and playback"));
    // Looks through the log as it stands here, after the page steps and before the sign-out, whose
    // own requests are therefore not part of this check.
    result.check(neverSent(crm.requestLog(), Forbidden::callAndSettingsWrites),
                 QStringLiteral("no outbound or settings write path executed"));

    co_await crm.session().signOut();
    co_await settle();
    result.check(crm.session().phase() != CRMPhase::signedIn, QStringLiteral("MOCK session signed out and revoked"));
    result.append(closingLine);
}

} // namespace

QCoro::Task<bool> CallsSmoke::run(Store& store, CRM& crm, CallsModel& model, TenantStore& tenant)
{
    // Ends before the result file is set up, so a launch without the flag, or a second call, gets
    // false and goes no further.
    if (!startOnce(started, u"--calls-smoke"))
        co_return false;
    const bool expectReady = launchArguments().contains(u"--calls-expect-ready");
    const QString folderName = QStringLiteral("qa-calls/")
                               + (expectReady ? QStringLiteral("ready") : QStringLiteral("not-deployed"));
    // Made outside the try block so that the handler can still write the failure into it.
    ResultFile result(QDir::current().absoluteFilePath(folderName + QStringLiteral("/result.txt")),
                      ResultFile::Style::plain);
    try {
        const QString folder = makeOutputFolder(folderName);
        const std::optional<QString> base = arg(u"--calls-mock-base");
        // Refused before the script starts, so the mock login is not sent to an address that is
        // missing or not local.
        if (!base || !isLocalMock(*base))
            throw RuleError::invalid(QStringLiteral("Calls smoke requires an explicitly supplied localhost mock"));
        const Run run{store, crm, model, tenant, result, folder, expectReady};
        co_await script(run, *base);
    } catch (const std::exception& failure) {
        // Just records the failure: C++ allows no co_await inside a handler, so the sign-out waits
        // until after it.
        result.fail(describe(failure));
    }
    // Saved before the sign-out and finish, so the result does not depend on how those go.
    result.saveQuietly();
    co_await signOutAndFinish(crm, store);
    co_return true;
}

} // namespace quorvane
