#pragma once

#include "account/web/WebModule.h"

#include <QTimer>
#include <QWebEnginePage>

#include <chrono>
#include <memory>

class QWebEngineProfile;

namespace quorvane {

// An embedded web page that answers none of the page's own user-interface requests: permissions are
// denied, file choosers pick nothing, JavaScript dialogs are suppressed, no window or full-screen
// view ever opens, and console messages are dropped (the program writes no log). Every navigation
// passes the address rule of the subclass.
class GuardedPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit GuardedPage(QWebEngineProfile* profile,
                         std::chrono::milliseconds loadTimeout = WebPage::defaultLoadTimeout,
                         QObject* parent = nullptr);

    // A persistent profile (cookies, storage and sign-ins kept on disk under `storageName`) whose
    // downloads are all cancelled. Creating the first profile is what starts the web engine.
    static std::unique_ptr<QWebEngineProfile> persistentProfile(const QString& storageName);

    // Loads an address; a load that has not finished within the load timeout is stopped and reported.
    void open(const QUrl& address);
    // Shows markup of our own: the one load that is no address, so the one the address rule lets by.
    void showText(const QString& html, const QUrl& baseUrl = QUrl());

Q_SIGNALS:
    // The page failed to load, with the engine's description of why. A page that arrived with an
    // HTTP error status did load, and a cancelled or stopped navigation is no failure.
    void loadFailed(const QString& description);

protected:
    virtual bool allows(const QUrl& address) const = 0;

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) final;
    QWebEnginePage* createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    void loadingChangedTo(const QWebEngineLoadingInfo& info);
    void timedOut();

    bool m_ownTextPending = false;
    QTimer m_timeout;
    bool m_timeoutArmed = false;
};

} // namespace quorvane
