#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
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
// typed address cannot reach this computer or its network. No cookies, no cache, HTML only, at most
// 2,000,000 bytes, strict UTF-8. One manager per fetch, gone on every way out.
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
    // False for loopback, private, shared, link-local, unique-local, multicast, unspecified, broadcast
    // and reserved addresses; an IPv4-mapped IPv6 address counts as its IPv4 address.
    static bool isPublic(const QHostAddress& address);

private:
    Transport m_transport;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
};

} // namespace quorvane
