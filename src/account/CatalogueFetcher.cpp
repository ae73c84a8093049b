#include "account/CatalogueFetcher.h"

#include "account/CRMError.h"
#include "core/Error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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
// A redirect past this many hops is refused like any other.
constexpr int maxRedirects = 20;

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

// The host's addresses when every one is public; none when any is not, or none resolved.
QCoro::Task<QList<QHostAddress>> vetted(CatalogueFetcher::Resolver resolve, QUrl url)
{
    QList<QHostAddress> addresses = co_await resolve(hostOf(url));
    if (!std::all_of(addresses.begin(), addresses.end(), &CatalogueFetcher::isPublic))
        addresses.clear();
    co_return addresses;
}

// One hop's request, made to an address already vetted, so that nothing resolves the name again
// between the check and the connection. The server still sees the name: in Host, and in TLS, where
// Qt sends the verify name as the server name and checks the certificate against it.
QNetworkRequest pinnedRequest(const QUrl& url, const QHostAddress& address)
{
    QUrl target = url;
    target.setHost(address.toString());
    QNetworkRequest request(target);
    QByteArray host = QUrl::toAce(url.host());
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    request.setRawHeader("Host", host);
    request.setPeerVerifyName(url.host());
    // HTTP/2 would name the address in :authority and send no Host.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml");
    // Qt follows nothing: every hop is judged here and made a request of its own.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(idleTimeoutMs);
    return request;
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

// Where a redirect head points, relative to the address the page was asked for.
std::optional<QUrl> redirectTarget(const QNetworkReply& reply, const QUrl& from)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 300 || status > 399 || !reply.hasRawHeader("Location"))
        return std::nullopt;
    return from.resolved(QUrl::fromEncoded(reply.rawHeader("Location")));
}

// The errors of a connection that never reached the server, so that another of the host's addresses
// may still.
bool unreachable(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

// The manager goes once control is back in the event loop: the fetch resumes inside a signal of its reply.
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// The IANA special-purpose address registries (IPv4 and IPv6), each range with whether the registry
// calls it globally reachable ("N/A" counts as not). The most specific range holding an address
// decides, and an address in none is public, so a reachable range is listed only where it lies
// inside one that is not. IPv6 outside global unicast (2000::/3) is reserved by the IPv6 address
// space registry, and is refused whole: loopback, unspecified, IPv4-compatible, IPv4-translated,
// discard-only, unique-local, link-local, site-local, multicast and local-use translation. The
// IPv4-mapped, NAT64 (64:ff9b::/96) and 6to4 (2002::/16) forms are judged by their IPv4 address.
struct SpecialRange {
    const char* prefix;
    bool global;
};
constexpr SpecialRange specialRanges[] = {
    {"0.0.0.0/8", false},       // this network
    {"10.0.0.0/8", false},      // private use
    {"100.64.0.0/10", false},   // shared address space
    {"127.0.0.0/8", false},     // loopback
    {"169.254.0.0/16", false},  // link local
    {"172.16.0.0/12", false},   // private use
    {"192.0.0.0/24", false},    // IETF protocol assignments
    {"192.0.0.9/32", true},     // port control protocol anycast
    {"192.0.0.10/32", true},    // traversal using relays around NAT anycast
    {"192.0.2.0/24", false},    // documentation (TEST-NET-1)
    {"192.88.99.0/24", false},  // deprecated 6to4 relay anycast
    {"192.168.0.0/16", false},  // private use
    {"198.18.0.0/15", false},   // benchmarking
    {"198.51.100.0/24", false}, // documentation (TEST-NET-2)
    {"203.0.113.0/24", false},  // documentation (TEST-NET-3)
    {"224.0.0.0/4", false},     // multicast (a registry of its own)
    {"240.0.0.0/4", false},     // reserved, limited broadcast
    {"::/0", false},            // reserved, see above
    {"2000::/3", true},         // global unicast
    {"2001::/23", false},       // IETF protocol assignments, Teredo among them
    {"2001:1::1/128", true},    // port control protocol anycast
    {"2001:1::2/128", true},    // traversal using relays around NAT anycast
    {"2001:1::3/128", true},    // DNS-SD service registration protocol anycast
    {"2001:3::/32", true},      // AMT
    {"2001:4:112::/48", true},  // AS112-v6
    {"2001:20::/28", true},     // ORCHIDv2
    {"2001:30::/28", true},     // drone remote ID protocol entity tags
    {"2001:db8::/32", false},   // documentation
    {"3fff::/20", false},       // documentation
};

struct ParsedRange {
    std::pair<QHostAddress, int> subnet;
    bool global;
};

const QList<ParsedRange>& parsedRanges()
{
    static const QList<ParsedRange> ranges = [] {
        QList<ParsedRange> list;
        for (const SpecialRange& range : specialRanges)
            list.append({QHostAddress::parseSubnet(QString::fromLatin1(range.prefix)), range.global});
        return list;
    }();
    return ranges;
}

// The IPv4 address that an IPv4-mapped, NAT64 or 6to4 address reaches; the address itself otherwise.
QHostAddress reachedIPv4(const QHostAddress& address)
{
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    const auto ipv4At = [&bytes](int at) {
        return QHostAddress(quint32(bytes[at]) << 24 | quint32(bytes[at + 1]) << 16 | quint32(bytes[at + 2]) << 8
                            | quint32(bytes[at + 3]));
    };
    static const auto mapped = QHostAddress::parseSubnet(QStringLiteral("::ffff:0:0/96"));
    static const auto nat64 = QHostAddress::parseSubnet(QStringLiteral("64:ff9b::/96"));
    static const auto sixToFour = QHostAddress::parseSubnet(QStringLiteral("2002::/16"));
    if (address.isInSubnet(mapped) || address.isInSubnet(nat64))
        return ipv4At(12);
    if (address.isInSubnet(sixToFour))
        return ipv4At(2);
    return address;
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
    const QHostAddress reached = reachedIPv4(address);
    if (reached.protocol() != QAbstractSocket::IPv4Protocol && reached.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    int longest = -1;
    bool global = true;
    for (const ParsedRange& range : parsedRanges()) {
        if (range.subnet.second > longest && reached.isInSubnet(range.subnet)) {
            longest = range.subnet.second;
            global = range.global;
        }
    }
    return global;
}

void CatalogueFetcher::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

struct CatalogueFetcher::Hop {
    QByteArray body;
    std::optional<QUrl> redirect;
    // The connection failed before the server answered; the error's description.
    std::optional<QString> unreachable;
};

QCoro::Task<QString> CatalogueFetcher::fetch(QUrl url)
{
    if (!valid(url))
        throw RuleError::invalid(invalidAddress());
    QList<QHostAddress> addresses = co_await vetted(m_transport.resolve, url);
    if (m_cancelled)
        throw Cancelled();
    if (addresses.isEmpty())
        throw RuleError::invalid(invalidAddress());

    const std::unique_ptr<QNetworkAccessManager, LaterDeleter> manager(m_transport.manager().release());
    const QDeadlineTimer whole(wholeTimeoutMs);
    for (int hop = 0;; ++hop) {
        Hop read = co_await readAny(*manager, url, addresses, whole);
        if (!read.redirect) {
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            QString text = decoder.decode(read.body);
            if (decoder.hasError())
                throw RuleError::invalid(u"This page is not UTF-8. Add its items manually."_s);
            co_return text;
        }
        // The next hop passes the rule of the first, and goes to an address of its own host's, vetted.
        if (hop == maxRedirects || !valid(*read.redirect))
            throw RuleError::invalid(notImportable());
        addresses = co_await vetted(m_transport.resolve, *read.redirect);
        if (m_cancelled)
            throw Cancelled();
        if (addresses.isEmpty())
            throw RuleError::invalid(notImportable());
        url = *read.redirect;
    }
}

QCoro::Task<CatalogueFetcher::Hop> CatalogueFetcher::readAny(QNetworkAccessManager& manager, QUrl url,
                                                             QList<QHostAddress> addresses, QDeadlineTimer whole)
{
    Hop read;
    for (const QHostAddress& address : std::as_const(addresses)) {
        read = co_await readHop(manager, pinnedRequest(url, address), url, whole);
        if (!read.unreachable)
            co_return read;
    }
    throw TransferError(*read.unreachable);
}

QCoro::Task<CatalogueFetcher::Hop> CatalogueFetcher::readHop(QNetworkAccessManager& manager, QNetworkRequest request,
                                                             QUrl url, QDeadlineTimer whole)
{
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(manager.get(request));
    m_reply = reply.get();
    // The handlers below live as long as this hop.
    const QObject scope;
    Hop read;
    std::exception_ptr failure;
    bool headAccepted = false;
    bool timedOut = false;
    // Queued: aborting inside one of the reply's own signals would resume this hop while Qt is still
    // in that signal.
    const auto stop = [&reply] { QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection); };
    const auto fail = [&](std::exception_ptr why) {
        if (!failure)
            failure = std::move(why);
        stop();
    };
    // True once the head is accepted; a refused head ends the read before any of the body is taken,
    // and so does a redirect, whose body nobody reads.
    const auto headReady = [&] {
        if (headAccepted || failure || read.redirect)
            return headAccepted;
        if (acceptable(*reply))
            headAccepted = true;
        else if ((read.redirect = redirectTarget(*reply, url)))
            stop();
        else
            fail(std::make_exception_ptr(RuleError::invalid(notImportable())));
        return headAccepted;
    };
    const auto take = [&] {
        if (failure || !headReady())
            return;
        const QByteArray chunk = reply->readAll();
        if (read.body.size() + chunk.size() > maxBytes)
            fail(std::make_exception_ptr(RuleError::invalid(u"Page exceeds the 2 MB import limit."_s)));
        else
            read.body.append(chunk);
    };
    connect(reply.get(), &QNetworkReply::metaDataChanged, &scope, headReady);
    connect(reply.get(), &QNetworkReply::readyRead, &scope, take);
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &scope, [&] {
        timedOut = true;
        stop();
    });
    timer.start(std::max<qint64>(0, whole.remainingTime()));

    co_await reply.get();
    timer.stop();
    m_reply = nullptr;
    if (m_cancelled)
        throw Cancelled();
    if (failure)
        std::rethrow_exception(failure);
    if (read.redirect)
        co_return read;
    if (timedOut)
        throw TransferError(u"The request timed out."_s);
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        && reply->error() != QNetworkReply::NoError) {
        if (unreachable(reply->error())) {
            read.unreachable = reply->errorString();
            co_return read;
        }
        throw TransferError(reply->errorString());
    }
    take();
    if (failure)
        std::rethrow_exception(failure);
    if (read.redirect)
        co_return read;
    if (reply->error() != QNetworkReply::NoError)
        throw TransferError(reply->errorString());
    co_return read;
}

} // namespace quorvane
