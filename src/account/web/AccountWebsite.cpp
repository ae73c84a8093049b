/*
 * Takes the account website's host from the default server address and checks other addresses
 * against it. The calendar check builds on the https and host check and also refuses user
 * information.
 */
#include "account/web/AccountWebsite.h"

#include "account/AccountHost.h"

namespace quorvane {

QString AccountWebsite::host()
{
    // Parsed on the first call and reused afterwards.
    static const QString host = QUrl(AccountHost::defaultBaseURL).host();
    return host;
}

QUrl AccountWebsite::calendarPage()
{
    QUrl page;
    page.setScheme(QStringLiteral("https"));
    page.setHost(host());
    page.setPath(QStringLiteral("/client/calendar"));
    return page;
}

bool AccountWebsite::isSecure(const QUrl& address)
{
    return address.isValid() && address.scheme() == QLatin1String("https")
           && address.host().toLower() == host().toLower();
}

bool AccountWebsite::calendarAllows(const QUrl& address)
{
    return isSecure(address) && address.userName().isEmpty() && address.password().isEmpty();
}

} // namespace quorvane
