/*
 * Opens, paces and ends the self-test runs. The wait and the sign-out are coroutines, so the event
 * loop keeps turning while they are suspended, and finishRun() has to come last because it deletes
 * the storage and queues the quit.
 */
#include "selftest/RunSteps.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "core/Error.h"
#include "core/workspace/Store.h"
#include "platform/WindowCapture.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDir>
#include <QTimer>
#include <QWidget>

namespace quorvane {

QString makeOutputFolder(const QString& name)
{
    const QString folder = QDir::current().absoluteFilePath(name);
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Cannot create the folder “%1”.").arg(folder));
    return folder;
}

void bringToFront()
{
    if (QWidget* window = WindowCapture::firstVisibleWindow()) {
        window->raise();
        window->activateWindow();
    }
}

QCoro::Task<> pause(std::chrono::milliseconds duration)
{
    // The timer lives in the coroutine's frame and so outlasts the suspension below.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QString describe(const std::exception& failure)
{
    if (const auto* own = dynamic_cast<const Error*>(&failure))
        return own->description();
    // Other exceptions offer only what(), which is read as UTF-8.
    return QString::fromUtf8(failure.what());
}

void finishRun(const Store& store)
{
    Store::removeThrowAway(store.vault());
    // Queued: a run that fails at once ends before the application's event loop has started, and a
    // quit() made then would be lost.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

QCoro::Task<> signOutAndFinish(CRM& crm, const Store& store)
{
    // Awaited before the quit is queued, so that the application does not end in the middle of the
    // sign-out.
    if (crm.session().phase() == CRMPhase::signedIn)
        co_await crm.session().signOut();
    finishRun(store);
}

} // namespace quorvane
