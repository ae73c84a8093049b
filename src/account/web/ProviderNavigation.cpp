/*
 * Answers three questions about addresses by looking at the address alone: may a page go there, do
 * two addresses share a host, and what provenance text does a page give. Nothing is stored between
 * calls.
 */
#include "account/web/ProviderNavigation.h"

namespace quorvane {

namespace {

QString hostOf(const QUrl& address)
{
    // The fully encoded form writes an international host name in ASCII, so both sides are
    // compared in one spelling.
    return address.isValid() ? address.host(QUrl::FullyEncoded).toLower() : QString();
}

} // namespace

ProviderNavigation::Answer ProviderNavigation::decide(const QUrl& address, bool wantsNewWindow)
{
    if (address.isEmpty() || !address.isValid())
        return Answer::Cancel;
    const QString scheme = address.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("about"))
        return Answer::Cancel;
    if (!address.userName().isEmpty() || !address.password().isEmpty())
        return Answer::Cancel;
    return wantsNewWindow ? Answer::OpenHere : Answer::Allow;
}

bool ProviderNavigation::sameHost(const QUrl& page, const QUrl& connection)
{
    // Only the hosts count; scheme, port and path play no part.
    return hostOf(page) == hostOf(connection);
}

bool ProviderNavigation::sameHost(const QUrl& page, const QString& connectionAddress)
{
    return sameHost(page, parse(connectionAddress));
}

QString ProviderNavigation::origin(const QUrl& page)
{
    const QString scheme = page.scheme().isEmpty() ? QStringLiteral("https") : page.scheme();
    // A page at path /leads with the query ?t=1 gives the scheme, the host and /leads; a port is
    // dropped too.
    return scheme + QStringLiteral("://") + page.host() + page.path();
}

// Strict mode leaves a malformed address invalid, where the tolerant default would try to repair
// it.
QUrl ProviderNavigation::parse(const QString& address) { return QUrl(address, QUrl::StrictMode); }

} // namespace quorvane
