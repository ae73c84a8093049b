#pragma once

#include "account/CRMPhase.h"
#include "account/ShopRecords.h"
#include "core/workspace/Navigation.h"
#include "hub/IdentityFollower.h"
#include "hub/LiveHub.h"
#include "hub/TelegramGroup.h"
#include "hub/WindowRefresh.h"
#include "platform/NotificationBus.h"
#include "shell/ShellState.h"

#include <QObject>
#include <QString>

namespace quorvane {

struct AgentPreferences;
class CRM;
class Keychain;
class Settings;
class SoundPlayer;
class Store;
class TenantStore;

// What the main window does, without drawing it: owns the hub and the Telegram link for the window's
// life, switches the stores when the signed-in identity changes, keeps the hub in step with every
// refresh, refreshes once a minute and on activation, and turns shortcuts into actions.
class RootController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool signIn READ signIn WRITE setSignIn NOTIFY signInChanged)
    Q_PROPERTY(bool addSheet READ addSheet WRITE setAddSheet NOTIFY addSheetChanged)

public:
    // Asks only while signed in; activation refreshes only when the last refresh is older than 20 seconds.
    static constexpr WindowRefresh::Policy refreshPolicy{.signedInOnly = true, .activationGap = 20.0};

    RootController(Store& store, CRM& crm, TenantStore& tenant, Settings& settings, SoundPlayer& sound,
                   Keychain& keychain, QObject* parent = nullptr);

    // The contact rules: the yearly limit of the preferences, the larger minimum gap of the preferences
    // and the server (an unreadable server gap counts as 0).
    static ProspectRules rules(const AgentPreferences& preferences, const std::optional<ShopTevoRules>& server);

    QString identity() const;
    // The page shown for the store's text; the home page for a name outside the table.
    Page page() const { return m_page; }
    void syncHub();

    // What runs when the window is first shown: the identity switch, the sign-in rule and the hub's
    // Telegram reference. Later calls do nothing.
    void start();
    // The application became active.
    void activated() { m_refresh.activated(); }
    void shortcut(Shortcut shortcut);
    // The Go menu's page items: the store's page set directly, so the sidebar's marker jumps to its
    // row; the page itself changes as on every change.
    void navigate(Page page);

    LiveHub& hub() { return m_hub; }
    ShellState& shell() { return m_shell; }
    TelegramGroup& telegram() { return m_telegram; }
    Store& store() { return m_store; }
    CRM& crm() { return m_crm; }
    TenantStore& tenant() { return m_tenant; }

    bool signIn() const { return m_signIn; }
    void setSignIn(bool value);
    bool addSheet() const { return m_addSheet; }
    void setAddSheet(bool value);

Q_SIGNALS:
    void signInChanged();
    void addSheetChanged();
    // The page shown changed; `glide` tells whether the sidebar's marker moves to its row or jumps.
    void pageChanged(bool glide);

private:
    void switchIdentity(const QString& identity);
    void phaseChanged();
    void noticeChanged(const QString& notice);

    Store& m_store;
    CRM& m_crm;
    TenantStore& m_tenant;
    TelegramGroup m_telegram;
    LiveHub m_hub;
    ShellState m_shell;
    IdentityFollower m_identity;
    WindowRefresh m_refresh;
    bool m_signIn = false;
    bool m_addSheet = false;
    CRMPhase m_phase;
    Page m_page;
    bool m_glide = true; // how the marker takes the page change under way
};

} // namespace quorvane
