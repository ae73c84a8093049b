#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>
#include <QStringList>

namespace quorvane::test {

// An HTTPS server on 127.0.0.1 with a certificate of its own making for the host names it is given,
// answering by the Host header and path of each request, one request per connection: for tests of a
// client that connects to an address while it asks for, and verifies, a name.
class TlsPageServer {
public:
    struct Page {
        int status = 200;
        QByteArray location; // sent when not empty
        QByteArray body;
    };
    struct Request {
        QByteArray host;
        QString path;
    };

    explicit TlsPageServer(const QStringList& names);

    // The page at `path` of the host `name`; anything else is answered 404.
    void setPage(const QString& name, const QString& path, const Page& page) { m_pages.insert(name + path, page); }
    quint16 port() const { return m_server.serverPort(); }
    // The certificate a client must trust to talk to the server.
    const QSslCertificate& certificate() const { return m_certificate; }
    const QList<Request>& requests() const { return m_requests; }

private:
    void serve(QSslSocket* socket, const QByteArray& head);

    QSslCertificate m_certificate;
    QSslServer m_server;
    QHash<QString, Page> m_pages;
    QList<Request> m_requests;
};

} // namespace quorvane::test
