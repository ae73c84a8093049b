#include "support/HostileServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <sys/socket.h>

namespace quorvane::test {

namespace {

// What the body falls short of its declared length.
constexpr int missing = 5000;
constexpr qsizetype block = 64 * 1024;
constexpr qint64 streamed = 4 * 1024 * 1024;

// Writes blocks of spaces whenever the socket has sent the last one: `total` bytes, or for ever
// when it is negative, each block as a chunk when `chunked`. A finite stream ends by closing.
void pump(QTcpSocket* socket, bool chunked, qint64 total)
{
    auto written = std::make_shared<qint64>(0);
    const auto next = [socket, chunked, total, written] {
        if (socket->bytesToWrite() > 0)
            return;
        if (total >= 0 && *written >= total) {
            socket->disconnectFromHost();
            return;
        }
        const QByteArray spaces(block, ' ');
        socket->write(chunked ? QByteArray::number(block, 16) + "\r\n" + spaces + "\r\n" : spaces);
        *written += block;
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, next);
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
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The request's head is read up to its blank line; a body it carries is ignored.
            auto received = std::make_shared<QByteArray>();
            auto answered = std::make_shared<bool>(false);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, answered] {
                if (*answered)
                    return;
                received->append(socket->readAll());
                if (!received->contains("\r\n\r\n"))
                    return;
                const QList<QByteArray> requestLine = received->left(received->indexOf("\r\n")).split(' ');
                *answered = true;
                ++m_requests;
                serve(socket, QString::fromLatin1(requestLine.value(1).split('?').value(0)));
            });
        }
    });
}

QUrl HostileServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

QByteArray HostileServer::head(const QByteArray& framing) const
{
    return "HTTP/1.1 " + QByteArray::number(m_status) + " Hostile\r\nContent-Type: " + m_contentType + "\r\n" + framing
           + "\r\n";
}

void HostileServer::serve(QTcpSocket* socket, const QString& path)
{
    const QByteArray body = m_bodies.value(path, "{}");
    const QByteArray overstated = "Content-Length: " + QByteArray::number(body.size() + missing) + "\r\n";
    switch (m_fault) {
    case Fault::ShortBody:
        socket->write(head(overstated) + body);
        socket->disconnectFromHost();
        break;
    case Fault::ResetMidBody:
        socket->write(head(overstated) + body);
        socket->flush();
        // Later, so the client has read what came before the reset.
        QTimer::singleShot(200, socket, [socket] {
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
        pump(socket, true, -1);
        break;
    case Fault::OversizedDeclared:
        socket->write(head("Content-Length: 1073741824\r\n") + body);
        break;
    case Fault::OversizedStreamed:
        socket->write(head("Connection: close\r\n"));
        pump(socket, false, streamed);
        break;
    case Fault::SlowDrip: {
        socket->write(head(overstated));
        auto* drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        drip->start(50);
        break;
    }
    }
}

} // namespace quorvane::test
