#pragma once

#include "core/workspace/Navigation.h"
#include "hub/IdentityFollower.h"
#include "hub/WindowRefresh.h"
#include "platform/NotificationBus.h"
#include "testwindow/NoticeClearer.h"
#include "testwindow/SmoothAssistant.h"

#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QTimer>

#include <chrono>

namespace quorvane {

class CRM;
class Store;
class TenantStore;

// What the test workspace window does, without drawing it: owns the window's assistant, keeps both
// stores and the assistant on the signed-in identity, refreshes once a minute and on every activation,
// clears notices, and turns shortcuts, sidebar, palette and account presses into state changes.
class WorkspaceController final : public QObject {
    Q_OBJECT
public:
    // Asks on every tick and every activation.
    static constexpr WindowRefresh::Policy refreshPolicy{.signedInOnly = false, .activationGap = std::nullopt};
    // Lets the page or the dock be shown before a focus request arrives.
    static constexpr std::chrono::milliseconds focusDelay{100};

    WorkspaceController(Store& store, CRM& crm, TenantStore& tenant,
                        std::chrono::milliseconds noticeDelay = NoticeClearer::standardDelay,
                        QObject* parent = nullptr);

    QString activeIdentity() const { return m_identity.active(); }
    // Whether the account store has switched to the identity shown.
    bool tenantReady() const;
    // The zone of the window's date texts: the preferences' zone, else the system zone.
    QTimeZone zone() const;

    // The first show: switches to the identity and starts the minute timer. Later calls do nothing.
    void start();
    void shortcut(Shortcut shortcut);
    // The Escape key: closes the dock and the palette together.
    void escape();
    // A sidebar press: the page, with search and filter reset.
    void choosePage(Page page);
    // A palette page button: only the page; search and filter stay.
    void openPage(Page page);
    // Return in the palette: asks, then closes the palette and opens the dock.
    void submit(const QString& text);
    // The bar's "Account" / "Sign in" button: the settings page on its account tab.
    void openAccount();

    SmoothAssistant& assistant() { return m_assistant; }
    Store& store() { return m_store; }
    CRM& crm() { return m_crm; }
    TenantStore& tenant() { return m_tenant; }

Q_SIGNALS:
    // The identity or the page changed, or the account store caught up: the page area is due again.
    void pageKeyChanged();
    // Where the cursor goes: the chat's input, the page's search field, the add-service field.
    void chatFocusRequested();
    void searchFocusRequested();
    void addFocusRequested();

private:
    void switchIdentity(const QString& identity);
    QCoro::Task<> refreshAndTell();

    Store& m_store;
    CRM& m_crm;
    TenantStore& m_tenant;
    SmoothAssistant m_assistant;
    NoticeClearer m_localNotice;
    NoticeClearer m_accountNotice;
    IdentityFollower m_identity;
    WindowRefresh m_refresh;
};

} // namespace quorvane
