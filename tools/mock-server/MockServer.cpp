#include "mock-server/MockServer.h"

#include "mock-server/Routes.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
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

void send(QHttpServerResponder& responder, const MockServer::Canned& answer)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    if (!answer.contentType.isEmpty())
        responder.writeHeader("Content-Type", answer.contentType);
    for (const auto& [name, value] : answer.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(answer.body);
}

} // namespace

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

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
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

        const Canned answer = m_owner.answer(logged);
        QHttpServerResponder responder = makeResponder(request, socket);
        if (answer.delayMs <= 0) {
            send(responder, answer);
            return true;
        }
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        QTimer::singleShot(answer.delayMs, this, [held, connection = QPointer<QTcpSocket>(socket), answer] {
            if (connection && connection->isOpen())
                send(*held, answer);
        });
        return true;
    }

    // Never reached: handleRequest takes every request.
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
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
    if (m_port == 0)
        m_port = m_http->listen(QHostAddress(QHostAddress::LocalHost), port);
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

QUrl MockServer::scenarioUrl(Scenario scenario) const
{
    return scenarioUrl(prefix(scenario));
}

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

void MockServer::setOverride(const QByteArray& method, const QString& path, const Canned& canned)
{
    m_overrides.insert(key(method, path), canned);
}

void MockServer::clearOverrides()
{
    m_overrides.clear();
}

void MockServer::setDelay(const QByteArray& method, const QString& path, int delayMs)
{
    m_delays.insert(key(method, path), delayMs);
}

void MockServer::clearDelays()
{
    m_delays.clear();
}

MockServer::Canned MockServer::answer(const Request& request)
{
    m_requests.append(request);
    const QString plain = key(request.method, request.path);
    const QString withQuery = request.query.isEmpty() ? plain : plain + QLatin1Char('?') + request.query;
    for (const QString& candidate : {withQuery, plain}) {
        const auto it = m_overrides.constFind(candidate);
        if (it != m_overrides.cend())
            return *it;
    }
    Canned answer = m_routes->answer(request, m_port);
    answer.delayMs = m_delays.value(withQuery, m_delays.value(plain, 0));
    return answer;
}

} // namespace quorvane::mock
