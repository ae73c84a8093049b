/*
 * Answers HTTP requests over raw loopback sockets with replies that are broken in a chosen way.
 * Each connection collects bytes until the request's head is complete, then serve() picks the
 * fault and body by path and writes the answer once. Large or endless answers go through pump(),
 * which is driven by the socket's own progress. Everything runs from Qt signals and timers, so the
 * thread's event loop must turn for an answer to leave.
 */
#include "support/HostileServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <sys/socket.h>

namespace quorvane::test {

namespace {

// What the body falls short of its declared length.
constexpr int missing = 5000;
constexpr qsizetype blockSize = 64 * 1024;
// A whole number of blocks, here 1024 and below 64; pump() would round another total up to the
// next block.
constexpr qint64 hugeHeader = 64 * 1024 * 1024;
constexpr qint64 streamed = 4 * 1024 * 1024;

// Writes blocks of `filler` whenever the socket has sent the last one: `total` bytes, then `done`
// (by default the connection closes), or for ever when `total` is negative; each block as a chunk
// when `chunked`.
void pump(QTcpSocket* socket, bool chunked, qint64 total, char filler = ' ', std::function<void()> done = {})
{
    if (!done)
        done = [socket] { socket->disconnectFromHost(); };
    // Shared, because the connection keeps its own copy of `next` and both must count together. -1
    // marks the end.
    auto written = std::make_shared<qint64>(0);
    const auto next = [socket, chunked, total, filler, done, written] {
        // bytesWritten also comes after partial writes; waiting for an empty queue keeps at most
        // one block in memory, even in an endless answer.
        if (socket->bytesToWrite() > 0 || *written < 0)
            return;
        if (total >= 0 && *written >= total) {
            *written = -1;
            // Marked as ended first, since `done` may write more, and the bytesWritten from that
            // calls `next` again.
            done();
            return;
        }
        const QByteArray block(blockSize, filler);
        // A chunk is its size in hex, here 10000 for 65536 bytes, then the data, each followed by
        // a line break.
        socket->write(chunked ? QByteArray::number(blockSize, 16) + "\r\n" + block + "\r\n" : block);
        *written += blockSize;
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, next);
    // If the head is still queued this does nothing, and the head's own bytesWritten brings the
    // first block.
    next();
}

} // namespace

HostileServer::HostileServer(Fault fault, int status, QByteArray contentType)
    : m_fault(fault)
    , m_status(status)
    , m_contentType(std::move(contentType))
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("the hostile server could not listen on 127.0.0.1");
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        // One signal may stand for several waiting connections.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The request's head is read up to its blank line; a body it carries is ignored.
            auto received = std::make_shared<QByteArray>();
            auto answered = std::make_shared<bool>(false);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, answered] {
                if (*answered)
                    return;
                // The head may arrive in pieces, so the search runs over all bytes so far and
                // finds a blank line split between two reads.
                received->append(socket->readAll());
                if (!received->contains("\r\n\r\n"))
                    return;
                // "GET /a?x=1 HTTP/1.1" gives "/a". value() yields an empty path for a malformed
                // line instead of failing.
                const QList<QByteArray> requestLine = received->left(received->indexOf("\r\n")).split(' ');
                *answered = true;
                // Counted before the fault is chosen, so a request that gets no answer counts too.
                ++m_requests;
                serve(socket, QString::fromLatin1(requestLine.value(1).split('?').value(0)));
            });
        }
    });
}

QUrl HostileServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

// `framing` must be whole header lines, each with its line break; the blank line that ends the
// head is added here.
QByteArray HostileServer::head(const QByteArray& framing) const
{
    return "HTTP/1.1 " + QByteArray::number(m_status) + " Hostile\r\nContent-Type: " + m_contentType + "\r\n" + framing
           + "\r\n";
}

void HostileServer::serve(QTcpSocket* socket, const QString& path)
{
    const QByteArray body = m_bodies.value(path, "{}");
    // For the default body "{}" this declares 5002 bytes, and `exact` declares 2.
    const QByteArray overstated = "Content-Length: " + QByteArray::number(body.size() + missing) + "\r\n";
    const QByteArray exact = "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    switch (m_faults.value(path, m_fault)) {
    case Fault::None:
        socket->write(head(exact) + body);
        // Closes only after the queued bytes are sent, so the answer is not cut off.
        socket->disconnectFromHost();
        break;
    case Fault::ShortBody:
        socket->write(head(overstated) + body);
        socket->disconnectFromHost();
        break;
    case Fault::ResetMidBody:
        socket->write(head(overstated) + body);
        socket->flush();
        // Later, so the client has read what came before the reset.
        QTimer::singleShot(200, socket, [socket] {
            // Lingering switched on with zero seconds makes the close send a reset instead of an
            // orderly end.
            const linger reset{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            socket->abort();
        });
        break;
    case Fault::StallAfterHeaders:
        socket->write(head(overstated));
        break;
    case Fault::EndlessChunked:
        socket->write(head("Transfer-Encoding: chunked\r\n"));
        // Ends only when the client leaves and the socket is deleted.
        pump(socket, true, -1);
        break;
    case Fault::OversizedDeclared:
        socket->write(head("Content-Length: 1073741824\r\n") + body);
        break;
    case Fault::OversizedStreamed:
        // With neither length nor chunks, the close at the end of pump() is what ends the body.
        socket->write(head("Connection: close\r\n"));
        pump(socket, false, streamed);
        break;
    case Fault::SlowDrip: {
        socket->write(head(overstated));
        // A child of the socket, so the dripping stops when the connection is gone.
        auto* drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        drip->start(50);
        break;
    }
    case Fault::HugeHeader: {
        const QByteArray whole = head(exact);
        // The status line, then the padding field, then the rest of the head and the body.
        const qsizetype statusLine = whole.indexOf("\r\n") + 2;
        socket->write(whole.left(statusLine) + "X-Padding: ");
        // The leading line break ends the padding field; the remaining fields follow as usual.
        pump(socket, false, hugeHeader, 'a', [socket, rest = "\r\n" + whole.mid(statusLine) + body] {
            socket->write(rest);
            socket->disconnectFromHost();
        });
        break;
    }
    case Fault::Silent:
        break;
    }
}

} // namespace quorvane::test
