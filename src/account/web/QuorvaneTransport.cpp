/*
 * Lets AccountWebsite::isSecure() decide whether a redirect target may be followed.
 */
#include "account/web/QuorvaneTransport.h"

#include "account/web/AccountWebsite.h"

namespace quorvane {

bool QuorvaneTransport::follows(const QUrl& target) const { return AccountWebsite::isSecure(target); }

} // namespace quorvane
