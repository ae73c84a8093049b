/*
 * Compares addresses part by part; port() gives -1 when none is written, so an explicit 443
 * differs from none.
 */
#include "account/CRMRedirectGuard.h"

namespace quorvane {

bool CRMRedirectGuard::allows(const QUrl& from, const QUrl& to)
{
    if (from.isEmpty() || to.isEmpty() || !from.isValid() || !to.isValid())
        return false;
    return from.scheme() == to.scheme() && from.host().toLower() == to.host().toLower() && from.port() == to.port();
}

} // namespace quorvane
