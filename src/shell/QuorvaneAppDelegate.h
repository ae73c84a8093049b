#pragma once

#include "core/workspace/Navigation.h"
#include "platform/LaunchMode.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace quorvane {

class AudioPlayer;
class Browser;
class CallsModel;
class CRM;
class KeyMonitor;
class Keychain;
class MainWindow;
class Settings;
class Store;
class TenantStore;

// The long-lived objects every root view is built over.
struct RootObjects {
    Store& store;
    Browser& browser;
    CRM& crm;
    TenantStore& tenant;
    CallsModel& calls;
    Settings& settings; // the user's settings
};

// Builds the long-lived objects and the one window exactly once. The application hands in what the
// shell must not link itself: the root views, the calls model and the self-test runners.
class QuorvaneAppDelegate final : public QObject {
    Q_OBJECT
public:
    // A root view, and how it takes a page from the Go menu; without one the menu sets the store's page.
    struct Root {
        QWidget* view = nullptr;
        std::function<void(Page)> navigate = {};
    };
    using RootFactory = std::function<Root(const RootObjects&)>;
    // True when the runner did its work (it has asked the application to quit by then).
    using Runner = std::function<QCoro::Task<bool>(const RootObjects&)>;

    struct Launch {
        QStringList arguments;
        Keychain* keychain = nullptr; // outlives the delegate
        std::function<std::unique_ptr<AudioPlayer>()> audioPlayer;
        std::function<CallsModel*(QObject* parent)> callsModel;
        RootFactory mainRoot;        // the owner's window
        RootFactory workspaceRoot;   // the test workspace window
        std::vector<Runner> runners; // awaited in this order once the root view is first shown
        std::function<std::unique_ptr<Settings>()> settings;
    };

    explicit QuorvaneAppDelegate(Launch launch, QObject* parent = nullptr);
    ~QuorvaneAppDelegate() override;

    // Builds everything on the first call; later calls only bring the window to the front.
    void openWorkspace();

    MainWindow* window() const { return m_window.get(); }
    Store* store() const { return m_store.get(); }
    CRM* crm() const { return m_crm.get(); }
    Browser* browser() const { return m_browser.get(); }
    TenantStore* tenant() const { return m_tenant.get(); }
    CallsModel* calls() const { return m_calls; }

private:
    void installMenus(std::function<void(Page)> navigate);
    void aboutToQuit();
    QCoro::Task<> runStartUp();

    Launch m_launch;
    LaunchMode m_mode;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<CRM> m_crm;
    std::unique_ptr<Browser> m_browser;
    std::unique_ptr<TenantStore> m_tenant;
    CallsModel* m_calls = nullptr; // a child of the delegate
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<KeyMonitor> m_keyMonitor;
    bool m_startUpRan = false;
};

} // namespace quorvane
