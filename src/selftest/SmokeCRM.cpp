/*
 * Walks the account client through a refused and a real sign-in, its lists, details and recording,
 * then a missing server interface and the sign-out. script() does the steps in a fixed order, each
 * relying on the session and data left by those before, and adds a line to the shared ResultFile
 * per check; the first failure throws. runCRM() owns that file and the page trace, and after
 * success or failure it clears the keychain, saves the lines and finishes the run.
 */
#include "selftest/Smoke.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "account/RecordingPlayer.h"
#include "account/Refresher.h"
#include "core/Error.h"
#include "core/workspace/Store.h"
#include "hub/NegativeKeywords.h"
#include "hub/TevoActions.h"
#include "platform/AudioDuration.h"
#include "selftest/LaunchArguments.h"
#include "selftest/NeverSent.h"
#include "selftest/ResultFile.h"
#include "selftest/RunSteps.h"
#include "selftest/SessionItems.h"

#include <QDir>

namespace quorvane {

namespace {

// Three of the four terms are flagged: two for research intent, one for spending without converting.
const QString searchTerms = QStringLiteral("search term,clicks,cost,conversions\n"
                                           "free oil change coupon,12,18.40,0\n"
                                           "oil change windsor,30,45.00,3\n"
                                           "mechanic jobs,8,11.20,0\n"
                                           "brake repair cost,9,22.00,0");

// What the steps share: the long-lived objects, the result lines and the output folder.
struct Run {
    // References to what runCRM() holds or was given; they have to outlive script(), which
    // runCRM() awaits to its end.
    Store& store;
    CRM& crm;
    ResultFile& result;
    QString folder;
    // Every assignment of the store's page since the run began, repeats included.
    const QStringList& pages;

    // Shows the page and captures the window.
    QCoro::Task<> shot(const QString& page, const QString& name, int height)
    {
        // Not a coroutine itself: the page is set during the call, and Smoke::shot() takes its own
        // copies of name and folder, so the reference parameters need not outlive this function.
        store.setPage(page);
        return Smoke::shot(name, folder, height);
    }
};

// Returns a copy, which stays valid when a later refresh replaces the snapshot. Without a shop
// customer the result is empty and the callers skip their customer step.
std::optional<CRMCustomer> firstShopCustomer(const CRM& crm)
{
    for (const CRMCustomer& customer : crm.refresher().snapshot().customers)
        if (customer.customer_source == u"shop")
            return customer;
    return std::nullopt;
}

QCoro::Task<> script(Run& run, QString base, QString email, QString password)
{
    Store& store = run.store;
    CRM& crm = run.crm;
    ResultFile& result = run.result;

    store.change([](Workspace& workspace) { workspace.business.name = QStringLiteral("MOCK DATA · Demo Auto Shop"); });
    // Both defaults are read before the script has touched any client setting.
    result.check(!crm.clickToCall(), QStringLiteral("click-to-call defaults OFF"));
    result.check(!crm.reception().autoAnswer, QStringLiteral("call reception auto-answer defaults OFF"));

    // Address and email have to be in place before the first sign-in uses them.
    crm.setBaseURL(base);
    crm.session().setEmail(email);
    co_await crm.session().signIn(QStringLiteral("bad-entrycode-xq-trial7"));
    const bool storedAfterRefusal = co_await sessionStored(crm);
    // The refusal is judged by its effects: the phase must not be signed in and the keychain must
    // hold no session item.
    result.check(crm.session().phase() != CRMPhase::signedIn && !storedAfterRefusal,
                 QStringLiteral("wrong password rejected, nothing stored (%1)").arg(crm.session().message()));

    co_await crm.session().signIn(password);
    result.check(crm.session().phase() == CRMPhase::signedIn, QStringLiteral("client login -> bearer session"));
    const bool stored = co_await sessionStored(crm);
    result.check(stored, QStringLiteral("session token stored in macOS Keychain"));
    // No refresh is asked for here, so the sign-in itself must have filled the lists by the time
    // it returns. An issue noted for a list fails the check even when all three have entries.
    result.check(!crm.refresher().snapshot().customers.isEmpty() && !crm.refresher().snapshot().calls.isEmpty()
                     && !crm.refresher().snapshot().bookings.isEmpty() && crm.refresher().snapshot().issues.isEmpty(),
                 QStringLiteral("lists loaded: %1 customers, %2 calls, %3 bookings")
                     .arg(crm.refresher().snapshot().customers.size())
                     .arg(crm.refresher().snapshot().calls.size())
                     .arg(crm.refresher().snapshot().bookings.size()));

    std::optional<CRMCall> call;
    for (const CRMCall& listed : crm.refresher().snapshot().calls) {
        // Both are needed later: the transcript is counted and the recording's id is dereferenced
        // without another test.
        if (listed.transcript_available == true && listed.recording_id) {
            call = listed;
            break;
        }
    }
    // Thrown directly rather than through check(), so the sentence appears once in the result
    // file.
    if (!call)
        throw RuleError::invalid(QStringLiteral("mock call with recording missing"));

    co_await crm.details().openCall(call->id);
    // A missing detail or transcript counts as 0 segments, which fails the check instead of
    // dereferencing an empty value.
    const qsizetype segments = crm.details().callDetail() && crm.details().callDetail()->transcript
                                   ? crm.details().callDetail()->transcript->size()
                                   : 0;
    result.check(segments > 1, QStringLiteral("call detail with %1 transcript segments").arg(segments));
    // Asks the transcript's own address as well, independently of the detail that openCall()
    // loaded.
    const QList<CRMSegment> transcript = co_await crm.get<QList<CRMSegment>>(
        QStringLiteral("/calls/%1/transcript").arg(call->id));
    result.check(transcript.size() > 1, QStringLiteral("GET /calls/{id}/transcript"));

    const QByteArray recording = co_await crm.recordings().fetchRecording(*call->recording_id);
    const double seconds = co_await AudioDuration::of(recording);
    // Size and length must both exceed their limits: exactly 1000 bytes or exactly 0.5 seconds
    // fails.
    result.check(recording.size() > 1000 && seconds > 0.5,
                 QStringLiteral("recording media fetched with bearer auth (%1 bytes, %2 s, decodable)")
                     .arg(recording.size())
                     .arg(QString::asprintf("%.1f", seconds)));

    if (const std::optional<CRMCustomer> shop = firstShopCustomer(crm)) {
        co_await crm.details().openCustomer(*shop);
        result.check(crm.details().customerDetail() && !crm.details().customerCalls().isEmpty(),
                     QStringLiteral("customer detail + filtered calls (%1)").arg(crm.details().customerCalls().size()));
    }

    // A sentence the handler does not take gives an empty reply, which cannot contain "calls" and
    // so fails the check.
    const QString reply = TevoActions::handle(QStringLiteral("show my calls"), store, crm).value_or(QString());
    result.check(store.page() == u"Calls" && reply.contains(u"calls"),
                 QStringLiteral("chat action routes to Call reception: ") + reply);

    const qsizetype findings = NegativeKeywords::analyse(searchTerms, 10).size();
    // The count must match exactly: flagging all 4 terms fails just as flagging 2 does.
    result.check(findings == 3, QStringLiteral("negative-keyword finder flagged %1 of 4 sample terms").arg(findings));

    co_await run.shot(QStringLiteral("Dashboard"), QStringLiteral("01-Dashboard-Tevo-home"), 1500);

    store.setPage(QStringLiteral("TEVO"));
    store.answer(QStringLiteral("What does Oil change cost?"));
    // Adds the reply obtained earlier under its question. Asking again here would move the store
    // to the Calls page just before the chat is captured.
    store.change([&reply](Workspace& workspace) {
        workspace.messages.append(Message(QStringLiteral("You"), QStringLiteral("show my calls")));
        workspace.messages.append(Message(QStringLiteral("TEVO"), reply));
    });
    co_await Smoke::shot(QStringLiteral("02-Tevo-chat"), run.folder, 1500);

    co_await run.shot(QStringLiteral("Ads"), QStringLiteral("03-Ads"), 1500);

    // Opens the call again so that its detail is loaded for the picture.
    co_await crm.details().openCall(call->id);
    co_await run.shot(QStringLiteral("Calls"), QStringLiteral("04-Call-reception"), 1300);

    if (const std::optional<CRMCustomer> shop = firstShopCustomer(crm))
        co_await crm.details().openCustomer(*shop);
    // Taken even without a shop customer; the picture then shows the page with no customer opened
    // by this step.
    co_await run.shot(QStringLiteral("Customers"), QStringLiteral("05-Customer-sync"), 1300);
    co_await run.shot(QStringLiteral("Settings"), QStringLiteral("06-Settings-account"), 980);

    // Kept as the client holds it, which need not be spelled like the argument.
    const QString remembered = crm.baseURL();
    crm.setBaseURL(base + QStringLiteral("/not-deployed"));
    // The issues belong to the last refresh, so the changed address shows up in them only after a
    // new one.
    co_await crm.refresher().refresh();
    result.check(crm.refresher().snapshot().issues.value(QStringLiteral("calls")).startsWith(u"Not deployed yet"),
                 QStringLiteral("HTML 404 shows 'Not deployed yet'"));
    co_await run.shot(QStringLiteral("Calls"), QStringLiteral("07-Calls-not-deployed"), 980);

    // Put back before the sign-out, which would otherwise go to the address that is not deployed.
    crm.setBaseURL(remembered);
    co_await crm.session().signOut();
    const bool storedAfterSignOut = co_await sessionStored(crm);
    result.check(crm.session().phase() != CRMPhase::signedIn && !storedAfterSignOut,
                 QStringLiteral("sign-out revokes session and deletes Keychain item"));
    co_await run.shot(QStringLiteral("Customers"), QStringLiteral("08-Customers-signed-out-fallback"), 980);

    // Checked after the sign-out, so that the log covers the requests of all steps above.
    result.check(neverSent(crm.requestLog(), Forbidden::callWrites),
                 QStringLiteral("click-to-call (POST /calls) never sent"));
    result.append(QStringLiteral("Pages: ") + run.pages.join(QStringLiteral(" > ")));
    result.append(QStringLiteral("Requests: ") + crm.requestLog().join(QStringLiteral(", ")));
}

} // namespace

QCoro::Task<bool> Smoke::runCRM(Store& store, CRM& crm)
{
    if (!startOnce(started, u"--crm-smoke"))
        co_return false;
    QStringList pages;
    // The slot writes to a local list by reference, so it must be disconnected before this
    // coroutine ends.
    const QMetaObject::Connection tracing = QObject::connect(&store, &Store::pageAssigned, &store,
                                                             [&pages](const QString& page) { pages.append(page); });
    bringToFront();
    const QString folderName = QStringLiteral("screens");
    // Made before the try, so the lines of the checks that passed are kept and a failure is added
    // below them.
    ResultFile result(QDir::current().absoluteFilePath(folderName + QStringLiteral("/crm-smoke-result.txt")),
                      ResultFile::Style::colon);
    try {
        const QString folder = makeOutputFolder(folderName);
        const std::optional<QString> base = arg(u"--crm-base");
        const std::optional<QString> email = arg(u"--crm-email");
        const std::optional<QString> password = arg(u"--crm-password");
        // Tested before the client is given the address, so a refused one gets no request from the
        // script. The missing values are ruled out first, which makes the dereference valid.
        if (!base || !email || !password || !isLocalMock(*base))
            throw RuleError::invalid(QStringLiteral("Smoke needs a localhost mock server"));
        Run run{store, crm, result, folder, pages};
        co_await script(run, *base, *email, *password);
    } catch (const std::exception& failure) {
        result.fail(describe(failure));
    }
    // Whatever happened, no session of the run stays in the keychain.
    co_await forgetSession(crm);
    QObject::disconnect(tracing);
    // One save for both outcomes; the folder may be missing if creating it was what failed.
    result.saveQuietly();
    finishRun(store);
    co_return true;
}

} // namespace quorvane
