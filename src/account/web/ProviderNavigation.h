#pragma once

#include <QString>
#include <QUrl>

namespace quorvane {

// Where a provider page may go, and which pages may be read for a connection.
class ProviderNavigation {
public:
    enum class Answer {
        Allow,
        Cancel,
        OpenHere, // a new-window request: load it in the same view instead
    };

    // Secure pages (and "about:" pages) only, on any host; never an address carrying a user name or a
    // password. A request for a new window opens in the view that asked for it.
    static Answer decide(const QUrl& address, bool wantsNewWindow);

    // Whether the page shown belongs to the connection: equal hosts, compared lower-cased, where an
    // absent host (no page, an address that does not parse or has none) equals only an absent host.
    static bool sameHost(const QUrl& page, const QUrl& connection);
    static bool sameHost(const QUrl& page, const QString& connectionAddress);

    // The provenance written into imported leads: scheme ("https" when unknown) + "://" + host + path,
    // without query or fragment, so no token in the address is ever copied.
    static QString origin(const QUrl& page);

    // A connection's stored address as a URL; invalid when the text does not parse.
    static QUrl parse(const QString& address);
};

} // namespace quorvane
