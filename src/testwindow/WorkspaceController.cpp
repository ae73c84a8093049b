/*
 * Turns signals from the two stores, the refresher and the notification bus into state changes,
 * without touching a widget. Once started, the identity follower calls switchIdentity, which moves
 * the account store and the assistant over together. Page and identity changes both leave through
 * pageKeyChanged, on which the view rebuilds its page. Commands write to a store or to the
 * assistant, and the view follows the signals those raise, so nothing here needs a pointer back to
 * it.
 */
#include "testwindow/WorkspaceController.h"

#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "platform/ReduceMotion.h"
#include "testwindow/WorkspaceRules.h"

#include <QPointer>

namespace quorvane {

WorkspaceController::WorkspaceController(Store& store, CRM& crm, TenantStore& tenant,
                                         std::chrono::milliseconds noticeDelay, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_crm(crm)
    , m_tenant(tenant)
    , m_localNotice([&store] { store.setNotice(QString()); }, noticeDelay)
    , m_accountNotice([&tenant] { tenant.setNotice(QString()); }, noticeDelay)
    , m_identity(crm, store, [this](const QString& identity) { switchIdentity(identity); })
    , m_refresh(crm, refreshPolicy)
{
    connect(&crm.refresher(), &Refresher::lastRefreshChanged, this, [this] { m_assistant.refreshed(m_crm); });

    connect(&store, &Store::pageChanged, this, &WorkspaceController::pageKeyChanged);
    connect(&tenant, &TenantStore::identityChanged, this, &WorkspaceController::pageKeyChanged);
    connect(&store, &Store::noticeChanged, &m_localNotice, &NoticeClearer::follow);
    connect(&tenant, &TenantStore::noticeChanged, &m_accountNotice, &NoticeClearer::follow);
    connect(&NotificationBus::instance(), &NotificationBus::tevoShortcut, this, &WorkspaceController::shortcut);
}

// False between the follower taking a new identity and the account store reporting the same one;
// the view shows placeholder rows in that time.
bool WorkspaceController::tenantReady() const { return m_tenant.identity() == activeIdentity(); }

QTimeZone WorkspaceController::zone() const { return workspace::zone(m_tenant.data().preferences.timezone); }

void WorkspaceController::start()
{
    if (m_identity.start())
        m_refresh.start();
}

void WorkspaceController::switchIdentity(const QString& identity)
{
    // Both are switched before the signal goes out, because its receiver reads the account store
    // and builds pages over the assistant at once.
    m_tenant.activate(identity, m_store.vault());
    m_assistant.activate(identity, m_store.vault());
    m_crm.setClickToCall(false);
    Q_EMIT pageKeyChanged();
}

QCoro::Task<> WorkspaceController::refreshAndTell()
{
    // The window can be closed while the refresh is awaited. The guard is a local of the
    // coroutine, so it can be tested after resuming without reading a member of a deleted
    // controller.
    QPointer<WorkspaceController> self(this);
    co_await m_crm.refresher().refresh();
    if (self)
        m_store.setNotice(QStringLiteral("Refresh finished. Check Data status for availability."));
}

void WorkspaceController::shortcut(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::commandPalette:
        m_assistant.setPalette(true);
        return;
    case Shortcut::toggleChat:
        m_assistant.setDock(!m_assistant.dock());
        return;
    case Shortcut::refresh:
        // The task is dropped on purpose: the coroutine has already started, and it runs on by
        // itself after its first suspension.
        refreshAndTell();
        return;
    case Shortcut::addService:
        m_store.setPage(pageName(Page::productsAndServices));
        QTimer::singleShot(focusDelay, this, &WorkspaceController::addFocusRequested);
        return;
    case Shortcut::focusSearch:
        Q_EMIT searchFocusRequested();
        return;
    case Shortcut::focusChat:
        m_assistant.setDock(true);
        QTimer::singleShot(focusDelay, this, &WorkspaceController::chatFocusRequested);
        return;
    }
}

void WorkspaceController::escape()
{
    m_assistant.setDock(false);
    m_assistant.setPalette(false);
}

void WorkspaceController::choosePage(Page page)
{
    m_store.setPage(pageName(page));
    m_store.setSearch(QString());
    m_store.setFilter(QStringLiteral("All"));
}

void WorkspaceController::openPage(Page page)
{
    m_store.setPage(pageName(page));
    m_assistant.setPalette(false);
}

void WorkspaceController::submit(const QString& text)
{
    m_assistant.ask(text, m_crm, &m_store, ReduceMotion::instance().enabled());
    m_assistant.setPalette(false);
    m_assistant.setDock(true);
}

void WorkspaceController::openAccount()
{
    // The tab is set first, so a settings page built by the page change finds it already chosen.
    m_tenant.setSettingsTab(QStringLiteral("Account"));
    m_store.setPage(pageName(Page::settings));
}

} // namespace quorvane
