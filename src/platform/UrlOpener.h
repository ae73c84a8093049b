#pragma once

#include <QUrl>

namespace quorvane {

// Hands an address to the system's handler for it (the browser, the Telegram app) and returns at once.
// The application passes the system's opener (DesktopUrlOpener), tests one that records.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;

protected:
    UrlOpener() = default;
};

} // namespace quorvane
