#include "account/CatalogueFetcher.h"

#include "account/CRMError.h"
#include "core/Error.h"

#include <QCoreApplication>
#include <QFuture>
#include <QHostInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStringDecoder>
#include <QTimer>

#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <algorithm>

namespace quorvane {

namespace {

using namespace Qt::StringLiterals;

constexpr qint64 maxBytes = 2'000'000;
constexpr int idleTimeoutMs = 20'000;
constexpr int wholeTimeoutMs = 30'000;

QString invalidAddress() { return u"Use a public HTTPS website without a username or password in its address."_s; }

QString notImportable()
{
    return u"This page could not be imported. Use a public HTML page under 2 MB; sign-in pages and PDFs are not supported."_s;
}

// Lower case, without the one trailing dot that would otherwise let "localhost." pass as dotted.
QString hostOf(const QUrl& url)
{
    QString host = url.host().toLower();
    if (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

QCoro::Task<QList<QHostAddress>> lookUp(QString host)
{
    auto promise = std::make_shared<QPromise<QHostInfo>>();
    QFuture<QHostInfo> future = promise->future();
    promise->start();
    QHostInfo::lookupHost(host, QCoreApplication::instance(), [promise](const QHostInfo& info) {
        promise->addResult(info);
        promise->finish();
    });
    const QHostInfo info = co_await future;
    if (info.error() != QHostInfo::NoError)
        throw TransferError(info.errorString());
    co_return info.addresses();
}

// The resolver is taken by value so that a hop still being judged keeps it alive.
QCoro::Task<bool> resolvesPublic(CatalogueFetcher::Resolver resolve, QUrl url)
{
    const QList<QHostAddress> addresses = co_await resolve(hostOf(url));
    co_return !addresses.isEmpty() && std::all_of(addresses.begin(), addresses.end(), &CatalogueFetcher::isPublic);
}

// A response head worth reading the body of: HTTP 2xx, HTML, not declared too long.
bool acceptable(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299)
        return false;
    const QString type = reply.header(QNetworkRequest::ContentTypeHeader).toString().section(u';', 0, 0).trimmed();
    if (type != u"text/html" && type != u"application/xhtml+xml")
        return false;
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    return !length.isValid() || length.toLongLong() <= maxBytes;
}

// A redirect head: the hop itself is judged when the reply announces it, just after this head (whose
// redirection target is not set yet).
bool redirecting(const QNetworkReply& reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status <= 399 && reply.hasRawHeader("Location");
}

// What one fetch has gathered; shared with the hops still being judged.
struct Reading {
    QByteArray body;
    std::exception_ptr failure;
    bool headAccepted = false;
    bool timedOut = false;
};

void fail(Reading& reading, QNetworkReply& reply, std::exception_ptr failure)
{
    if (!reading.failure)
        reading.failure = std::move(failure);
    reply.abort();
}

QCoro::Task<> judgeRedirect(CatalogueFetcher::Resolver resolve, std::shared_ptr<Reading> reading,
                            QPointer<QNetworkReply> reply, QUrl to)
{
    bool allowed = false;
    std::exception_ptr failure;
    try {
        allowed = CatalogueFetcher::valid(to) && co_await resolvesPublic(std::move(resolve), to);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!reply || reply->isFinished())
        co_return;
    if (allowed) {
        Q_EMIT reply->redirectAllowed();
        co_return;
    }
    fail(*reading, *reply, failure ? failure : std::make_exception_ptr(RuleError::invalid(notImportable())));
}

// The manager goes once control is back in the event loop: the fetch resumes inside a signal of its reply.
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

const QList<std::pair<QHostAddress, int>>& refusedSubnets()
{
    static const QList<std::pair<QHostAddress, int>> subnets = [] {
        QList<std::pair<QHostAddress, int>> list;
        for (const char* subnet : {
                 "0.0.0.0/8",      // this network, unspecified
                 "10.0.0.0/8",     // private
                 "100.64.0.0/10",  // shared carrier-grade NAT
                 "127.0.0.0/8",    // loopback
                 "169.254.0.0/16", // link-local
                 "172.16.0.0/12",  // private
                 "192.168.0.0/16", // private
                 "224.0.0.0/4",    // multicast
                 "240.0.0.0/4",    // reserved, broadcast
                 "::/128",         // unspecified
                 "::1/128",        // loopback
                 "fc00::/7",       // unique local
                 "fe80::/10",      // link-local
                 "ff00::/8",       // multicast
             })
            list.append(QHostAddress::parseSubnet(QString::fromLatin1(subnet)));
        return list;
    }();
    return subnets;
}

} // namespace

CatalogueFetcher::Transport CatalogueFetcher::Transport::system()
{
    return {[] { return std::make_unique<QNetworkAccessManager>(); }, &lookUp};
}

CatalogueFetcher::CatalogueFetcher(Transport transport, QObject* parent)
    : QObject(parent)
    , m_transport(std::move(transport))
{
}

bool CatalogueFetcher::valid(const QUrl& url)
{
    if (url.scheme() != u"https")
        return false;
    const QString host = hostOf(url);
    if (host.isEmpty())
        return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        return false;
    if (url.port() != -1 && url.port() != 443)
        return false;
    if (!host.contains(u'.') || host.endsWith(u".local") || host.endsWith(u".localhost"))
        return false;
    if (host.contains(u':'))
        return false;
    const bool named = std::any_of(host.begin(), host.end(), [](QChar c) { return !c.isNumber() && c != u'.'; });
    return named && host != u"localhost";
}

bool CatalogueFetcher::isPublic(const QHostAddress& address)
{
    QHostAddress plain = address;
    if (plain.protocol() == QAbstractSocket::IPv6Protocol) {
        bool mapped = false;
        const quint32 ipv4 = plain.toIPv4Address(&mapped);
        if (mapped)
            plain = QHostAddress(ipv4);
    }
    if (plain.protocol() != QAbstractSocket::IPv4Protocol && plain.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    const auto& subnets = refusedSubnets();
    return std::none_of(subnets.begin(), subnets.end(),
                        [&](const std::pair<QHostAddress, int>& subnet) { return plain.isInSubnet(subnet); });
}

void CatalogueFetcher::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

QCoro::Task<QString> CatalogueFetcher::fetch(QUrl url)
{
    if (!valid(url))
        throw RuleError::invalid(invalidAddress());
    const bool admitted = co_await resolvesPublic(m_transport.resolve, url);
    if (m_cancelled)
        throw Cancelled();
    if (!admitted)
        throw RuleError::invalid(invalidAddress());

    const std::unique_ptr<QNetworkAccessManager, LaterDeleter> manager(m_transport.manager().release());
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(idleTimeoutMs);

    QNetworkReply* reply = manager->get(request);
    m_reply = reply;
    auto reading = std::make_shared<Reading>();

    // True once the head is accepted; a refused head ends the read before any of the body is taken.
    const auto headReady = [reading, reply] {
        if (reading->headAccepted || reading->failure)
            return reading->headAccepted;
        if (acceptable(*reply))
            reading->headAccepted = true;
        else if (!redirecting(*reply))
            fail(*reading, *reply, std::make_exception_ptr(RuleError::invalid(notImportable())));
        return reading->headAccepted;
    };
    const auto take = [reading, reply, headReady] {
        if (!headReady())
            return;
        const QByteArray chunk = reply->readAll();
        if (reading->body.size() + chunk.size() > maxBytes)
            fail(*reading, *reply,
                 std::make_exception_ptr(RuleError::invalid(u"Page exceeds the 2 MB import limit."_s)));
        else
            reading->body.append(chunk);
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, headReady);
    connect(reply, &QNetworkReply::readyRead, reply, take);
    connect(reply, &QNetworkReply::redirected, reply, [resolve = m_transport.resolve, reading, reply](const QUrl& to) {
        judgeRedirect(resolve, reading, reply, to);
    });
    QTimer whole;
    whole.setSingleShot(true);
    connect(&whole, &QTimer::timeout, reply, [reading, reply] {
        reading->timedOut = true;
        reply->abort();
    });
    whole.start(wholeTimeoutMs);

    co_await reply;
    whole.stop();
    m_reply = nullptr;
    if (m_cancelled)
        throw Cancelled();
    if (reading->failure)
        std::rethrow_exception(reading->failure);
    if (reading->timedOut)
        throw TransferError(u"The request timed out."_s);
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (reply->error() != QNetworkReply::NoError && !answered)
        throw TransferError(reply->errorString());
    if (!reading->headAccepted && !acceptable(*reply))
        throw RuleError::invalid(notImportable());
    reading->headAccepted = true;
    take();
    if (reading->failure)
        std::rethrow_exception(reading->failure);
    if (reply->error() != QNetworkReply::NoError)
        throw TransferError(reply->errorString());

    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(reading->body);
    if (decoder.hasError())
        throw RuleError::invalid(u"This page is not UTF-8. Add its items manually."_s);
    co_return text;
}

} // namespace quorvane
