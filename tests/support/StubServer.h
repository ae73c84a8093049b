#pragma once

#include "mock-server/MockServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace quorvane::test {

// The mock account server started in process on a free port of 127.0.0.1, with a plain HTTP client
// for tests that look at the wire itself (no cookie jar, no redirects followed).
class StubServer {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Reply {
        int status = 0; // 0: no HTTP answer arrived
        QByteArray body;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        bool isJson() const { return header("content-type").contains("json"); }
        // The "error" text of a JSON error body; empty when the body is not one.
        QString errorText() const;
    };

    explicit StubServer(mock::MockServer::Options options = {});

    mock::MockServer& server() { return m_server; }
    const mock::Fixture& fixture() const { return m_server.fixture(); }
    QUrl url(const QString& pathAndQuery) const;
    // The Origin header the website interface expects on its posts.
    Headers origin() const;

    // Starts a request; the caller owns the reply.
    QNetworkReply* start(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
                         const Headers& headers = {});
    // Sends a request and waits for its answer (10 seconds at most).
    Reply send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
               const Headers& headers = {});
    static Reply finish(QNetworkReply* reply);

    // The mock login's body for either sign-in request.
    static QByteArray loginBody();
    // Signs in and returns the header that authorises later requests ("Authorization: Bearer …" or
    // "Cookie: client_session=…"); empty when the sign-in was refused.
    Headers signInNative(const QString& prefix = {});
    Headers signInWebsite(const QString& prefix = {});

private:
    mock::MockServer m_server;
    QNetworkAccessManager m_network;
};

} // namespace quorvane::test
