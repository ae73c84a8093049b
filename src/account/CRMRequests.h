#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace quorvane {

// How one request travels, beyond the limits every request has.
struct RequestRoute {
    // Destroying it aborts the transfer, which then throws TransferError: nobody is left to read
    // the answer.
    const QObject* abortWith = nullptr;
    // Not empty: the request goes out through a network stack of this lane's own, on a connection
    // of its own that closes with the answer, so that a server that floods or stalls one lane holds
    // no request of another and leaves nothing behind for the next.
    QString lane;
    // The end of the refresh the request is part of; the transfer ends then at the latest.
    std::optional<QDeadlineTimer> refreshEnds;
};

// How the account client reaches the server: the two interfaces' requests, the redirect rule, the
// mapping of answers to CRMError and the log of what was sent. It keeps no session of its own; it asks
// the client for the address of a path and the token, and tells it when the server ended the session.
class CRMRequests {
public:
    using TextMap = QMap<QString, QString>;

    // An answer of the server that the layer accepted (or a redirect it refused to follow).
    struct Answer {
        int status = 0;
        QByteArray body;
        QList<QNetworkReply::RawHeaderPair> headers;
        // The value of a header field, names compared without case; empty when absent.
        QByteArray header(QByteArrayView name) const;
    };

    struct Session {
        // The client-interface address of a path; throws CRMError::invalidBase.
        std::function<QUrl(const QString& path)> address;
        // The token held now: a bearer token, or "web:" and the website session cookie.
        std::function<std::optional<QString>()> token;
        // The server refused the token the request was sent with, while it was still held.
        std::function<void()> expired;
    };

    // What one request may cost. The sizes are generous for a real shop; a server that passes one
    // gets a failed transfer, not an answer.
    struct Limits {
        // No byte arriving for this long ends the transfer.
        std::chrono::milliseconds silence{60'000};
        // The whole request, redirects included, ends by then however steadily bytes arrive.
        std::chrono::milliseconds deadline{120'000};
        // A whole refresh, every source and page of it, ends by then.
        std::chrono::milliseconds refresh{120'000};
        qint64 jsonBytes = 64 * 1024 * 1024;
        qint64 recordingBytes = 100 * 1024 * 1024;
    };

    using Route = RequestRoute;

    CRMRequests(Session session, Limits limits);
    ~CRMRequests();

    const Limits& limits() const { return m_limits; }

    // A path that carries an identifier or a month, as send() and websiteRequest() take it: the segments
    // ("calls", id, "transcript") joined plain, as the address encodes them, and the query
    // percent-encoded, so no value adds a parameter of its own. Identifiers pass their UUID check first.
    static QString path(const QStringList& segments, const QUrlQuery& query = {});

    // Client interface: Accept JSON, the session's credential when authorized, the status mapped to a
    // CRMError. No request that would place or change a call is ever sent.
    QCoro::Task<Answer> send(QString method, QString path, std::optional<TextMap> json = std::nullopt,
                             TextMap headers = {}, bool authorized = true, Route route = {});
    // Website interface: Origin header and the session cookie of a website sign-in.
    QCoro::Task<Answer> websiteRequest(QString method, QString path, std::optional<TextMap> json = std::nullopt,
                                       Route route = {});

    // One entry per request sent: the method and the path without its query.
    const QStringList& log() const { return m_log; }
    // The transfers begun and not ended. A task awaiting one is resumed only when it ends, so a layer
    // destroyed with any under way leaves their tasks suspended for good.
    int transfersUnderWay() const { return m_underWay; }

private:
    QNetworkRequest jsonRequest(const QUrl& url) const;
    // Sends and waits, following only redirects the guard allows. Only a whole answer is returned: a
    // transfer that broke off, went silent, passed the deadline or passed `sizeLimit` bytes throws
    // TransferError, also when its status line had already arrived.
    QCoro::Task<Answer> transfer(QNetworkRequest request, QByteArray method, QByteArray body, qint64 sizeLimit,
                                 Route route);
    // The shared stack, or the lane's own, made on its first request.
    QNetworkAccessManager& network(const QString& lane);

    Session m_session;
    Limits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::map<QString, std::unique_ptr<QNetworkAccessManager>> m_lanes;
    QStringList m_log;
    int m_underWay = 0;
};

} // namespace quorvane
