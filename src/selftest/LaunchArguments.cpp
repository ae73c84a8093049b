/*
 * Reads the self-tests' launch flags and their values, claims a run's once-flag and tells a local
 * mock address from others.
 */
#include "selftest/LaunchArguments.h"

#include <QCoreApplication>
#include <QUrl>

namespace quorvane {

QStringList launchArguments() { return QCoreApplication::arguments().mid(1); }

std::optional<QString> arg(QStringView flag, const QStringList& arguments)
{
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        // The first match decides, even when the flag is repeated. The value is taken as it
        // stands, even if it looks like another flag.
        if (arguments.at(at) == flag)
            return at + 1 < arguments.size() ? std::optional(arguments.at(at + 1)) : std::nullopt;
    }
    return std::nullopt;
}

bool startOnce(bool& started, QStringView flag, const QStringList& arguments)
{
    if (started || !arguments.contains(flag))
        return false;
    started = true;
    return true;
}

bool isLocalMock(const QString& base, QStringView scheme)
{
    const QUrl url(base, QUrl::StrictMode);
    // With the default empty scheme, http and https both pass.
    if (!url.isValid() || url.scheme().isEmpty() || (!scheme.isEmpty() && url.scheme() != scheme))
        return false;
    const QString host = url.host();
    return host == u"127.0.0.1" || host == u"localhost";
}

} // namespace quorvane
