/*
 * Drives the in-process mock server over real HTTP and turns each answer into a plain value. A
 * blocking exchange runs from send() through start() to finish(); a test that needs the reply
 * while it is under way calls start() and can pass it to finish() later. Both sign-ins use that
 * same path with one shared login body, and reduce the answer to a header list that later requests
 * take as it is.
 */
#include "support/StubServer.h"

#include "core/json/JsonCodec.h"
#include "platform/MockLogin.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

namespace quorvane::test {

QString StubServer::Reply::errorText() const
{
    // A body that does not parse counts as having no error text, so a test may ask this of an HTML
    // page or an empty answer too.
    try {
        const json::Document document = json::Document::parse(body);
        if (!document.root().isObject())
            return {};
        const auto error = document.root().object().find("error");
        return error && error->isString() ? error->string() : QString();
    } catch (const json::DecodeError&) {
        return {};
    }
}

StubServer::StubServer(mock::MockServer::Options options)
    : m_server(options)
{
    // Port 0 means nothing was bound, so the process ends here instead of every later request
    // failing.
    if (m_server.listen() == 0)
        qFatal("The mock account server could not listen on 127.0.0.1.");
}

// The two parts are joined as text: `pathAndQuery` brings its own leading slash.
QUrl StubServer::url(const QString& pathAndQuery) const { return QUrl(m_server.baseUrl().toString() + pathAndQuery); }

StubServer::Headers StubServer::origin() const { return {{"Origin", m_server.baseUrl().toString().toLatin1()}}; }

QNetworkReply* StubServer::start(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body,
                                 const Headers& headers)
{
    QNetworkRequest request(url(pathAndQuery));
    // With redirects followed, a test would see only the last answer and not the 3xx with its
    // Location.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Set before the caller's headers, so that a Content-Type among them replaces it.
    if (!body.isEmpty())
        request.setRawHeader("Content-Type", "application/json");
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return m_network.sendCustomRequest(request, method, body);
}

StubServer::Reply StubServer::send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body,
                                   const Headers& headers)
{
    return finish(start(method, pathAndQuery, body, headers));
}

// Takes the reply over: it is deleted once control is back in the event loop, so the caller must
// not keep the pointer.
StubServer::Reply StubServer::finish(QNetworkReply* reply)
{
    // A reply that has already finished will not signal again, and the spy would wait its full ten
    // seconds. After a timeout the reply is read as it stands.
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(10000);
    }
    Reply answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    reply->deleteLater();
    return answer;
}

QByteArray StubServer::loginBody()
{
    json::Writer w;
    w.beginObject();
    w.field("email", MockLogin::email());
    w.field("password", MockLogin::password());
    w.endObject();
    return w.take();
}

StubServer::Headers StubServer::signInNative(const QString& prefix)
{
    const Reply reply = send("POST", prefix + QStringLiteral("/api/v1/client/session"), loginBody());
    if (reply.status != 200)
        return {};
    const json::Document document = json::Document::parse(reply.body);
    const auto data = document.root().object().find("data");
    if (!data)
        return {};
    const QString token = data->object().required<QString>("access_token");
    return {{"Authorization", "Bearer " + token.toLatin1()}};
}

StubServer::Headers StubServer::signInWebsite(const QString& prefix)
{
    const Reply reply = send("POST", prefix + QStringLiteral("/api/client/login"), loginBody(), origin());
    const QByteArray setCookie = reply.header("set-cookie");
    if (reply.status != 200 || !setCookie.startsWith("client_session="))
        return {};
    // Only the name and value go back to a server: `client_session=abc; Path=/` becomes
    // `client_session=abc`.
    return {{"Cookie", setCookie.left(setCookie.indexOf(';'))}};
}

} // namespace quorvane::test
