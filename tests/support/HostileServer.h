#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace quorvane::test {

// A server on 127.0.0.1 that answers every request with the same fault (or one path with a fault of
// its own), for tests of what a client makes of an answer that is not whole. It speaks raw HTTP/1.1
// on its sockets, since a real HTTP server cannot misbehave on purpose. Each connection gets one
// answer.
class HostileServer {
public:
    enum class Fault {
        None,              // a whole answer, then the connection closes
        ShortBody,         // declares 5,000 bytes more than the body it sends, then closes
        ResetMidBody,      // declares 5,000 bytes more, sends the body, then resets the connection
        StallAfterHeaders, // sends the headers and nothing more
        EndlessChunked,    // sends chunks for ever
        OversizedDeclared, // declares a gigabyte, sends the body, then waits
        OversizedStreamed, // no declared length: streams 4 MiB, then closes
        SlowDrip,          // declares 5,000 bytes more, then sends one byte every 50 ms
        HugeHeader,        // a header field of 64 MiB, then a whole answer
        Silent,            // reads the request and never answers
    };

    explicit HostileServer(Fault fault, int status = 200, QByteArray contentType = "application/json");

    // The body sent (as far as the fault lets it) for a path, without its query; other paths get "{}".
    void setBody(const QString& path, const QByteArray& body) { m_bodies.insert(path, body); }
    // The fault of one path, without its query; other paths keep the server's.
    void setFault(const QString& path, Fault fault) { m_faults.insert(path, fault); }

    QUrl baseUrl() const;
    // Requests whose headers arrived so far.
    int requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket, const QString& path);
    QByteArray head(const QByteArray& framing) const;

    Fault m_fault;
    QHash<QString, Fault> m_faults;
    int m_status;
    QByteArray m_contentType;
    QHash<QString, QByteArray> m_bodies;
    QTcpServer m_server;
    int m_requests = 0;
};

} // namespace quorvane::test
