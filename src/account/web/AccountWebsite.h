#pragma once

#include <QString>
#include <QUrl>

namespace quorvane {

// The maker's account website, pinned to the host of the default server address: a configured base
// address never widens where the embedded calendar page or a sync transfer may go.
class AccountWebsite {
public:
    static QString host();
    // The website's own calendar page.
    static QUrl calendarPage();
    // Secure pages of the account website only, never with a user name or password in the address.
    static bool calendarAllows(const QUrl& address);
    // An https address on the account website's host, whatever its port, path and user information.
    static bool isSecure(const QUrl& address);
};

} // namespace quorvane
