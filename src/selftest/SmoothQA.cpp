/*
 * Signs in to the local mock, puts the store into a series of page states and saves a screen
 * picture of each. captureStates() does the work and throws at the first problem; run() keeps that
 * sentence, writes it or the success text as the status, then signs out and finishes. The status
 * is written before the sign-out, so it is already on disk if signing out takes long.
 */
#include "selftest/SmoothQA.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CRMError.h"
#include "account/Refresher.h"
#include "core/AtomicFile.h"
#include "core/Error.h"
#include "core/workspace/Store.h"
#include "platform/MockLogin.h"
#include "platform/NotificationBus.h"
#include "platform/WindowCapture.h"
#include "selftest/LaunchArguments.h"
#include "selftest/RunSteps.h"

#include <QDir>
#include <QUrl>
#include <QWidget>

#include <array>
#include <optional>

namespace quorvane {

namespace {

// One picture of the run: the file it is saved as and the page and filter the store is given first.
struct ScreenState {
    // Views into string literals, which exist as long as the program does, so the table can be
    // constexpr.
    QStringView file;
    QStringView page;
    QStringView filter;
};

// The file name need not be the page: "Customers" is the Leads page under the "Shop customers"
// filter.
constexpr std::array<ScreenState, 7> screenStates{{
    {u"Tevo", u"Tevo", u"All"},
    {u"Leads", u"Leads", u"Website leads"},
    {u"Customers", u"Leads", u"Shop customers"},
    {u"Calendar-week", u"Calendar", u"All"},
    {u"Calls", u"Calls", u"All"},
    {u"Stats", u"Stats", u"All"},
    {u"Products", u"Products & Services", u"All"},
}};

// The status is the run's last word: when even it cannot be written, nothing is left to tell.
void writeStatus(const QString& path, const QByteArray& text) noexcept
{
    try {
        writeFileAtomically(path, text);
    } catch (const std::exception&) {
    }
}

QCoro::Task<> captureStates(Store& store, CRM& crm, QStringList arguments, QString folder)
{
    const std::optional<QString> base = arg(u"--smooth-mock-base", arguments);
    // An address that fails this test never reaches the client, so no sign-in is sent to it.
    if (!base || !isLocalMock(*base, u"http"))
        throw CRMError::invalidBase();
    crm.setBaseURL(QUrl(*base, QUrl::StrictMode).toString());
    crm.session().setEmail(MockLogin::email());
    co_await crm.session().signIn(MockLogin::password());
    // Stops before the first picture: being signed in without customers would only give empty
    // pages.
    if (crm.session().phase() != CRMPhase::signedIn || crm.refresher().snapshot().customers.isEmpty())
        throw CRMError::offline(QStringLiteral("Local SAMPLE mock must be running; no screenshots captured."));

    store.setNotice(QStringLiteral("SAMPLE QA · localhost fixtures only"));
    for (const ScreenState& state : screenStates) {
        // The filter first: the page's change hook sees the state complete.
        store.setFilter(state.filter.toString());
        store.setPage(state.page.toString());
        co_await SmoothQA::capture(state.file.toString(), folder);
    }
    store.setPage(QStringLiteral("Leads"));
    // Sent after the page pictures, so the chat drawer is not in them. It is a toggle, so the
    // drawer must be closed until now to be open in this picture.
    Q_EMIT NotificationBus::instance().tevoShortcut(Shortcut::toggleChat);
    co_await SmoothQA::capture(QStringLiteral("Chat-drawer"), folder);
}

} // namespace

QCoro::Task<bool> SmoothQA::run(Store& store, CRM& crm, QStringList arguments)
{
    if (!arguments.contains(u"--smooth-qa"))
        co_return false;
    const QString status = QDir::current().absoluteFilePath(QStringLiteral("qa-smooth/after/capture-status.txt"));
    std::optional<QString> failure;
    try {
        // The folder is made inside the try, so failing to create it is reported like any other
        // failure.
        co_await captureStates(store, crm, arguments, makeOutputFolder(QStringLiteral("qa-smooth/after")));
    } catch (const std::exception& error) {
        failure = describe(error);
    }
    // A failure is its sentence alone, without a line feed.
    if (failure) {
        writeStatus(status, failure->toUtf8());
    } else {
        try {
            writeFileAtomically(status, "Captured packaged-app windows with screencapture -l. Lead/customer detail "
                                        "drawers still need interactive captures.\n");
        } catch (const FileError& error) {
            // The success text could not be written; the reason is tried at the same path and
            // dropped if that fails too.
            writeStatus(status, error.description().toUtf8());
        }
    }
    // Reached after success and failure alike, and awaited before finishRun() queues the quit.
    co_await crm.session().signOut();
    finishRun(store);
    co_return true;
}

QCoro::Task<> SmoothQA::capture(QString name, QString output)
{
    co_await pause(std::chrono::seconds(1));
    // Looked up after the wait, since a window found before it might be gone by now.
    QWidget* window = WindowCapture::firstVisibleWindow();
    if (!window)
        throw RuleError::invalid(QStringLiteral("No visible app window"));
    const QByteArray png = WindowCapture::png(WindowCapture::screenGrab(*window));
    // An empty result is the one sign of failure tested here, whether the grab or the encoding
    // gave nothing.
    if (png.isEmpty())
        throw RuleError::invalid(QStringLiteral("screencapture failed; screen recording access may be needed"));
    writeFileAtomically(QDir(output).filePath(name + QStringLiteral(".png")), png);
}

} // namespace quorvane
