#include "account/web/ProviderPage.h"

#include "account/web/ProviderNavigation.h"

#include <QWebEngineNewWindowRequest>

namespace quorvane {

ProviderPage::ProviderPage(QWebEngineProfile* profile, std::chrono::milliseconds loadTimeout, QObject* parent)
    : GuardedPage(profile, loadTimeout, parent)
{
    connect(this, &QWebEnginePage::newWindowRequested, this, &ProviderPage::loadInThisPage);
}

bool ProviderPage::allows(const QUrl& address) const
{
    return ProviderNavigation::decide(address, false) == ProviderNavigation::Answer::Allow;
}

void ProviderPage::loadInThisPage(QWebEngineNewWindowRequest& request)
{
    // Leaving the request unanswered opens no window; the address then passes the rule again here.
    const QUrl address = request.requestedUrl();
    if (ProviderNavigation::decide(address, true) == ProviderNavigation::Answer::OpenHere)
        load(address);
}

} // namespace quorvane
