#include "mock-server/MockServer.h"

#include "mock-server/Routes.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace quorvane::mock {

namespace {

QByteArray methodText(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

// Writes the answer; for a client that asked to close, says so and closes once it is sent.
void send(QHttpServerResponder& responder, const MockServer::Canned& answer, QTcpSocket* closing)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    if (!answer.contentType.isEmpty())
        responder.writeHeader("Content-Type", answer.contentType);
    for (const auto& [name, value] : answer.headers)
        responder.writeHeader(name, value);
    if (closing)
        responder.writeHeader("Connection", "close");
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(answer.body);
    if (closing)
        closing->disconnectFromHost();
}

// Counts the bytes of the request arriving on one connection, ahead of Qt's parser, which keeps a
// whole request in memory before the handler sees it. A request that declares or sends a body over
// the limit is answered 413 at once, and the rest of it is read and dropped until the connection
// has closed.
class BodyLimit final : public QObject {
    Q_OBJECT

public:
    explicit BodyLimit(QTcpSocket* socket)
        : QObject(socket)
        , m_socket(socket)
    {
        connect(socket, &QTcpSocket::readyRead, this, &BodyLimit::count);
    }

    // A whole request reached the handler; the next one starts.
    void restart()
    {
        m_received = 0;
        m_head.clear();
    }

private:
    // Room for the request line and headers on top of the body.
    static constexpr qint64 headBytes = 64 * 1024;

    void count()
    {
        // Qt's parser has read everything before this; what is available now is new.
        const qint64 fresh = m_socket->bytesAvailable();
        m_received += fresh;
        if (m_head.size() < headBytes && !m_head.contains("\r\n\r\n"))
            m_head += m_socket->peek(qMin(fresh, headBytes));
        if (declaredLength() > MockServer::bodyLimit || m_received > MockServer::bodyLimit + headBytes)
            refuse();
    }

    qint64 declaredLength() const
    {
        const qsizetype end = m_head.indexOf("\r\n\r\n");
        if (end < 0)
            return 0;
        for (const QByteArray& line : m_head.left(end).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed().toLongLong();
        }
        return 0;
    }

    void refuse()
    {
        // Qt's parser gets nothing more of this connection.
        disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        connect(m_socket, &QTcpSocket::readyRead, this, [socket = m_socket] { socket->readAll(); });
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
        m_socket->readAll();
        const QByteArray body = R"({"error":"Request body too large"})";
        m_socket->write("HTTP/1.1 413 Content Too Large\r\nContent-Type: application/json\r\nConnection: close\r\n"
                        "Content-Length: "
                        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        m_socket->disconnectFromHost();
    }

    QTcpSocket* m_socket;
    qint64 m_received = 0;
    QByteArray m_head;
};

} // namespace

// Puts a BodyLimit in front of every connection before Qt's HTTP server connects its parser.
class MockServer::Tcp final : public QTcpServer {
public:
    QTcpSocket* nextPendingConnection() override
    {
        QTcpSocket* socket = QTcpServer::nextPendingConnection();
        if (socket)
            new BodyLimit(socket);
        return socket;
    }
};

// The transport: Qt HTTP Server's low-level interface. QHttpServer's router wants fixed path patterns
// while scenario prefixes are free-form, so one handler takes every request. A delayed answer keeps
// the responder past the handler and writes it from a timer on the main thread (Qt 6.4 has no
// QHttpServerResponder::sendResponse, and its future-returning routes run on QtConcurrent's pool).
class MockServer::Http final : public QAbstractHttpServer {
public:
    explicit Http(MockServer& owner)
        : m_owner(owner)
    {
    }

    // A held answer waits on a timer of its own; restarted at 0 it is sent on the next turn.
    void releaseHeld()
    {
        for (QTimer* timer : findChildren<QTimer*>(heldAnswer, Qt::FindDirectChildrenOnly))
            if (timer->isActive())
                timer->start(0);
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        if (auto* limit = socket->findChild<BodyLimit*>(QString(), Qt::FindDirectChildrenOnly))
            limit->restart();
        Request logged;
        logged.method = methodText(request.method());
        const QUrl url = request.url();
        logged.path = url.path();
        logged.query = url.query(QUrl::FullyEncoded);
        for (const auto& [name, value] : request.headers()) {
            const QByteArray lower = name.toLower();
            const auto existing = logged.headers.constFind(lower);
            logged.headers.insert(lower, existing == logged.headers.cend() ? value : *existing + ", " + value);
        }
        logged.body = request.body();

        const bool close = logged.headers.value("connection").toLower().contains("close");

        const Canned answer = m_owner.answer(std::move(logged));
        QHttpServerResponder responder = makeResponder(request, socket);
        if (answer.delayMs <= 0) {
            send(responder, answer, close ? socket : nullptr);
            return true;
        }
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        auto* timer = new QTimer(this);
        timer->setObjectName(heldAnswer);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [timer, held, connection = QPointer<QTcpSocket>(socket), answer, close] {
            if (connection && connection->isOpen())
                send(*held, answer, close ? connection.data() : nullptr);
            timer->deleteLater();
        });
        timer->start(answer.delayMs);
        return true;
    }

    // Never reached: handleRequest takes every request.
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    static inline const QString heldAnswer = QStringLiteral("held-answer");
    MockServer& m_owner;
};

MockServer::MockServer(Options options, QObject* parent)
    : QObject(parent)
    , m_fixture(options.scale, options.today)
    , m_routes(std::make_unique<Routes>(m_fixture, options.leadsPerPage))
    , m_http(std::make_unique<Http>(*this))
{
}

MockServer::~MockServer() = default;

quint16 MockServer::listen(quint16 port)
{
    if (m_port != 0)
        return m_port;
    auto tcp = std::make_unique<Tcp>();
    if (!tcp->listen(QHostAddress(QHostAddress::LocalHost), port))
        return 0;
    m_port = tcp->serverPort();
    m_http->bind(tcp.release());
    return m_port;
}

QUrl MockServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url;
}

QUrl MockServer::scenarioUrl(const QString& prefix) const
{
    QUrl url = baseUrl();
    url.setPath(prefix);
    return url;
}

QUrl MockServer::scenarioUrl(Scenario scenario) const { return scenarioUrl(prefix(scenario)); }

QString MockServer::prefix(Scenario scenario)
{
    switch (scenario) {
    case Scenario::Plain:
        return {};
    case Scenario::NotDeployed:
        return QStringLiteral("/not-deployed");
    case Scenario::WebsiteLogin:
        return QStringLiteral("/website-login");
    case Scenario::CallsReady:
        return QStringLiteral("/calls-ready");
    case Scenario::CallsNotDeployed:
        return QStringLiteral("/calls-not-deployed");
    }
    return {};
}

QString MockServer::key(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

void MockServer::setOverride(const QByteArray& method, const QString& path, const Canned& canned, int times)
{
    m_overrides.insert(key(method, path), Override{canned, times > 0 ? times : -1});
}

void MockServer::clearOverrides() { m_overrides.clear(); }

void MockServer::setDelay(const QByteArray& method, const QString& path, int delayMs)
{
    m_delays.insert(key(method, path), delayMs);
}

void MockServer::clearDelays() { m_delays.clear(); }

void MockServer::releaseHeld()
{
    clearDelays();
    m_http->releaseHeld();
}

MockServer::Canned MockServer::answer(Request request)
{
    Request logged = request;
    if (logged.body.size() > loggedBodyBytes)
        logged.body.clear();
    m_requests.append(std::move(logged));
    if (m_requests.size() > loggedRequests)
        m_requests.removeFirst();
    const QString plain = key(request.method, request.path);
    const QString withQuery = request.query.isEmpty() ? plain : plain + QLatin1Char('?') + request.query;
    for (const QString& candidate : {withQuery, plain}) {
        const auto it = m_overrides.find(candidate);
        if (it == m_overrides.end())
            continue;
        const Canned canned = it->canned;
        if (it->left > 0 && --it->left == 0)
            m_overrides.erase(it);
        return canned;
    }
    Canned answer = m_routes->answer(request, m_port);
    answer.delayMs = m_delays.value(withQuery, m_delays.value(plain, 0));
    return answer;
}

} // namespace quorvane::mock

#include "MockServer.moc"
