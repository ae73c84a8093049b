#pragma once

#include <QUrl>

namespace quorvane {

// Which redirects the account client follows: only hops that stay on the same scheme, host and port.
// A redirect elsewhere would carry the session's Bearer header or cookie to another server.
class CRMRedirectGuard {
public:
    // Both addresses present, equal schemes and hosts (hosts compared without case), and equal ports,
    // where an absent port equals only an absent port.
    static bool allows(const QUrl& from, const QUrl& to);
};

} // namespace quorvane
