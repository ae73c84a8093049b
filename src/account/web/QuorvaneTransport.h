#pragma once

#include <QUrl>

namespace quorvane {

// The redirect guard of a sync transfer: a redirect is followed only to a secure address on the account
// website's host. A refused redirect ends the transfer with the redirect response as its result.
class QuorvaneTransport {
public:
    bool follows(const QUrl& target) const;
};

} // namespace quorvane
