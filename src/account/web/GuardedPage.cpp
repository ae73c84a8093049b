/*
 * Wraps a web engine page so that requests needing a user's answer are refused at once and each
 * navigation goes through allows(). The constructor connects the refusals and the load clock;
 * open() arms that clock, the load's start sets it running and the load's end stops it. showText()
 * raises a flag that acceptNavigationRequest() uses up, which lets one load past the address rule.
 * Failures from the engine and from the clock both leave through loadFailed().
 */
#include "account/web/GuardedPage.h"

#include <QWebEngineClientCertificateSelection>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

#include <utility>

namespace quorvane {

GuardedPage::GuardedPage(QWebEngineProfile* profile, std::chrono::milliseconds loadTimeout, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::selectClientCertificate, this,
            [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
    // Unanswered sign-in prompts (authenticationRequired) and certificate errors are cancelled and
    // rejected by the engine itself.

    m_timeout.setSingleShot(true);
    // The clock runs once per start, so one slow load is reported as timed out at most once.
    m_timeout.setInterval(loadTimeout);
    connect(&m_timeout, &QTimer::timeout, this, &GuardedPage::timedOut);
    connect(this, &QWebEnginePage::loadingChanged, this, &GuardedPage::loadingChangedTo);
}

std::unique_ptr<QWebEngineProfile> GuardedPage::persistentProfile(const QString& storageName)
{
    auto profile = std::make_unique<QWebEngineProfile>(storageName);
    // The handler sits on the profile, so it covers the downloads of each page that uses it, and
    // the connection ends with the profile.
    QObject::connect(profile.get(), &QWebEngineProfile::downloadRequested, profile.get(),
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}

void GuardedPage::open(const QUrl& address)
{
    // The clock starts with this load itself, after any earlier load has ended.
    m_timeoutArmed = true;
    load(QWebEngineHttpRequest(address));
}

void GuardedPage::showText(const QString& html, const QUrl& baseUrl)
{
    // Raised before setHtml(), because the navigation request that call causes is what looks for
    // it.
    m_ownTextPending = true;
    setHtml(html, baseUrl);
}

bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Our own markup arrives as a typed data: load; a page cannot start one of those in the main frame.
    if (m_ownTextPending && isMainFrame && type == NavigationTypeTyped && url.scheme() == QLatin1String("data")) {
        // The exemption is spent here, so a later data: load needs the permission of allows() like
        // any other address.
        m_ownTextPending = false;
        return true;
    }
    return allows(url);
}

void GuardedPage::loadingChangedTo(const QWebEngineLoadingInfo& info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        // Only the first load to start after open() is timed: the flag is read and cleared in one
        // step, so a link followed later starts no clock.
        if (std::exchange(m_timeoutArmed, false))
            m_timeout.start();
        return;
    }
    // Success, failure and a stopped load all end up here, so the clock cannot fire for a load
    // that is over.
    m_timeout.stop();
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
        && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
        Q_EMIT loadFailed(info.errorString());
}

void GuardedPage::timedOut()
{
    // The load may have ended while the timer's signal was on its way; there is then nothing to
    // stop or report.
    if (!isLoading())
        return;
    // A stopped load is not reported by loadingChangedTo(), so the timeout has to be announced
    // here.
    triggerAction(Stop);
    Q_EMIT loadFailed(QStringLiteral("net::ERR_TIMED_OUT"));
}

QWebEnginePage* GuardedPage::createWindow(WebWindowType) { return nullptr; }

QStringList GuardedPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) { return {}; }

void GuardedPage::javaScriptAlert(const QUrl&, const QString&) {}

bool GuardedPage::javaScriptConfirm(const QUrl&, const QString&) { return false; }

// False tells the script that the prompt was cancelled, so the result string is left unset.
bool GuardedPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) { return false; }

void GuardedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {}

} // namespace quorvane
