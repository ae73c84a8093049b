#pragma once

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

class QNetworkReply;

namespace quorvane {

// Reads one public web page of the business for the price import. Only https on a public, dotted
// host name (no local names, no IP literals, no credentials, no port but 443); every redirect hop must
// pass the same rule, and every host, first and redirected, must resolve to public addresses only, so a
// typed address cannot reach this computer or its network. Each hop connects to the addresses vetted
// for it, never to what a second lookup of the name might give. No cookies, no cache, HTML only, at
// most 2,000,000 bytes, strict UTF-8. One manager per fetch, gone on every way out.
class CatalogueFetcher final : public QObject {
    Q_OBJECT

public:
    // Host name → its addresses; throws TransferError when the name does not resolve.
    using Resolver = std::function<QCoro::Task<QList<QHostAddress>>(QString host)>;

    // Where a fetch goes out: a fresh manager per fetch and the host resolver. Tests script both.
    struct Transport {
        std::function<std::unique_ptr<QNetworkAccessManager>()> manager;
        Resolver resolve;
        // A plain manager and the system's name lookup.
        static Transport system();
    };

    // The read was cancelled through cancel(); no sentence, the caller just stops.
    class Cancelled final : public std::exception {
    public:
        const char* what() const noexcept override { return "cancelled"; }
    };

    explicit CatalogueFetcher(Transport transport, QObject* parent = nullptr);

    // The page text. Throws RuleError with the sentence of a refused address, response, size or
    // encoding, TransferError with the network stack's own description, or Cancelled.
    QCoro::Task<QString> fetch(QUrl url);
    // Stops the running fetch, which then ends with Cancelled.
    void cancel();

    // The public-address rule for typed addresses and every redirect hop.
    static bool valid(const QUrl& url);
    // False for every range of the IANA special-purpose address registries that is not globally
    // reachable (loopback, private, shared, link-local, documentation, benchmarking, translation,
    // Teredo, …), for multicast and for IPv6 outside global unicast; an IPv4-mapped, NAT64 or 6to4
    // address counts as the IPv4 address it carries.
    static bool isPublic(const QHostAddress& address);

private:
    // What one hop gave: the page's bytes or where it redirects to.
    struct Hop;
    // The hop from the first of the addresses that can be reached.
    QCoro::Task<Hop> readAny(QNetworkAccessManager& manager, QUrl url, QList<QHostAddress> addresses,
                             QDeadlineTimer whole);
    QCoro::Task<Hop> readHop(QNetworkAccessManager& manager, QNetworkRequest request, QUrl url, QDeadlineTimer whole);

    Transport m_transport;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
};

} // namespace quorvane
