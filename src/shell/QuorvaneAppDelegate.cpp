/*
 * Builds the application's long-lived objects and its window when the workspace is first opened,
 * then hands references to them to the root factory that the launch mode selects. The first
 * showing of the root view fires a one-shot event filter, which starts a coroutine that awaits the
 * self-test runners one by one. At quit the store's data is removed if the launch mode asks for
 * it.
 */
#include "shell/QuorvaneAppDelegate.h"

#include "account/CRM.h"
#include "account/Refresher.h"
#include "account/web/Browser.h"
#include "core/Vault.h"
#include "core/pdf/QuotePDF.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "platform/LaunchMode.h"
#include "platform/Settings.h"
#include "shell/KeyMonitor.h"
#include "shell/MainMenu.h"
#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>

#include <utility>

namespace quorvane {

namespace {

// Starts the self-test chain once, when the root view is first shown.
class FirstShow final : public QObject {
public:
    // As a child of the view the filter is deleted with it, so the bare new in openWorkspace needs
    // no other owner.
    FirstShow(QWidget* view, std::function<void()> shown)
        : QObject(view)
        , m_shown(std::move(shown))
    {
        parent()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Show && m_shown) {
            // The callback is moved out before it runs, so a Show event that arrives meanwhile
            // finds m_shown empty. Deletion is deferred because this object is still handling an
            // event.
            std::exchange(m_shown, {})();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_shown;
};

} // namespace

// m_mode reads m_launch, not the moved-from parameter; this relies on m_launch being declared
// first.
QuorvaneAppDelegate::QuorvaneAppDelegate(Launch launch, QObject* parent)
    : QObject(parent)
    , m_launch(std::move(launch))
    , m_mode(m_launch.arguments)
{
    // Only the settings factory has a fallback; calling one of the other factories while it is
    // empty throws std::bad_function_call.
    if (!m_launch.settings)
        m_launch.settings = &Settings::standard;
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QuorvaneAppDelegate::aboutToQuit);
}

QuorvaneAppDelegate::~QuorvaneAppDelegate()
{
    // The window and its root view go first: they hold references to the objects below.
    m_window.reset();
}

void QuorvaneAppDelegate::openWorkspace()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    const QStringList& arguments = m_launch.arguments;
    m_store = std::make_unique<Store>(arguments);
    m_store->setQuoteRenderer(QuotePDF::renderer());
    CRM::Environment environment;
    environment.keychain = m_launch.keychain;
    environment.launchMode = m_mode;
    environment.audioPlayer = m_launch.audioPlayer;
    m_crm = std::make_unique<CRM>(std::move(environment), m_mode.memoryOnlySession());
    m_browser = std::make_unique<Browser>();
    m_tenant = std::make_unique<TenantStore>();
    m_calls = m_launch.callsModel(this);
    // Before the event loop runs, so the client's deferred start-up finds the cache when a token stands.
    m_crm->refresher().setCacheVault(m_store->vault());

    m_settings = m_launch.settings();
    const RootObjects objects{*m_store, *m_browser, *m_crm, *m_tenant, *m_calls, *m_settings};
    const RootFactory& factory = m_mode.testWorkspaceWindow() ? m_launch.workspaceRoot : m_launch.mainRoot;
    Root root = factory(objects);
    // The filter has to be in place before the window shows the view, or the first Show event is
    // missed. The task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    new FirstShow(root.view, [this] { runStartUp(); });

    m_window = std::make_unique<MainWindow>(*m_settings);
    m_window->setContent(root.view);
    m_window->placeOnScreen();
    installMenus(std::move(root.navigate));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void QuorvaneAppDelegate::installMenus(std::function<void(Page)> navigate)
{
    m_window->layout()->setMenuBar(new MainMenu(m_store.get(), m_window.get(), std::move(navigate)));
    m_keyMonitor = std::make_unique<KeyMonitor>();
    qApp->installEventFilter(m_keyMonitor.get());
}

QCoro::Task<> QuorvaneAppDelegate::runStartUp()
{
    if (std::exchange(m_startUpRan, true))
        co_return;
    // The delegate can be destroyed while a runner is suspended, so the guard is tested before the
    // loop reads m_launch again.
    QPointer<QuorvaneAppDelegate> self(this);
    const RootObjects objects{*m_store, *m_browser, *m_crm, *m_tenant, *m_calls, *m_settings};
    for (const Runner& runner : m_launch.runners) {
        // A runner that did its work has asked the application to quit: the rest must not start.
        if (co_await runner(objects) || !self)
            co_return;
    }
}

void QuorvaneAppDelegate::aboutToQuit()
{
    // The store is null when the application quits without having opened the workspace.
    if (m_store && m_mode.removesDataAtQuit())
        Store::removeThrowAway(m_store->vault());
}

} // namespace quorvane
