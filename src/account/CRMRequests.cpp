#include "account/CRMRequests.h"

#include "account/CRMError.h"
#include "account/CRMRedirectGuard.h"
#include "core/json/JsonCodec.h"

#include <QCoroNetworkReply>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace quorvane {

namespace {

// A redirect loop ends here; the last redirect answer then stands as the result.
constexpr int maxRedirects = 16;

// The most of an answer Qt holds for this thread to take at once.
constexpr qint64 readPiece = 256 * 1024;

const QString websiteLoginPath = QStringLiteral("/login");

// A jar that keeps nothing: the only cookie the client uses is the session cookie, which it reads from
// the login answer itself and sends explicitly.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// The body's "error" text when the body is a JSON object whose optional "error" member is text.
struct ErrorBody {
    std::optional<QString> error;
    static ErrorBody read(const json::Object& object) { return {object.optional<QString>("error")}; }
};

std::optional<QString> errorText(const QByteArray& body)
{
    try {
        return json::decode<ErrorBody>(body).error;
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Standard reason phrases; HTTP/2 answers carry none of their own.
QString reasonPhrase(int status)
{
    static const QMap<int, const char*> phrases = {
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Content Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Content"},
        {423, "Locked"},
        {424, "Failed Dependency"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {506, "Variant Also Negotiates"},
        {507, "Insufficient Storage"},
        {508, "Loop Detected"},
        {511, "Network Authentication Required"},
    };
    if (const auto it = phrases.constFind(status); it != phrases.cend())
        return QString::fromLatin1(*it);
    switch (status / 100) {
    case 1:
        return QStringLiteral("Informational");
    case 2:
        return QStringLiteral("Success");
    case 3:
        return QStringLiteral("Redirection");
    case 4:
        return QStringLiteral("Client Error");
    default:
        return QStringLiteral("Server Error");
    }
}

// The error Qt gives a whole answer of this status (QNetworkAccessManager's own mapping).
QNetworkReply::NetworkError statusError(int status)
{
    using E = QNetworkReply::NetworkError;
    static const QMap<int, E> errors = {
        {400, E::ProtocolInvalidOperationError},
        {401, E::AuthenticationRequiredError},
        {403, E::ContentAccessDenied},
        {404, E::ContentNotFoundError},
        {405, E::ContentOperationNotPermittedError},
        {407, E::ProxyAuthenticationRequiredError},
        {409, E::ContentConflictError},
        {410, E::ContentGoneError},
        {418, E::ProtocolInvalidOperationError},
        {500, E::InternalServerError},
        {501, E::OperationNotImplementedError},
        {503, E::ServiceUnavailableError},
    };
    if (const auto it = errors.constFind(status); it != errors.cend())
        return *it;
    if (status > 500)
        return E::UnknownServerError;
    return status >= 400 ? E::UnknownContentError : E::NoError;
}

QString sizeText(qint64 limit)
{
    return QStringLiteral("The answer is larger than %1.")
        .arg(QLocale::c().formattedDataSize(limit, 0, QLocale::DataSizeTraditionalFormat));
}

QString seconds(std::chrono::milliseconds span) { return QString::number(double(span.count()) / 1000.0); }

QString deadlineText(std::chrono::milliseconds deadline)
{
    return QStringLiteral("The answer took longer than %1 seconds.").arg(seconds(deadline));
}

QString refreshText(std::chrono::milliseconds refresh)
{
    return QStringLiteral("The refresh took longer than %1 seconds.").arg(seconds(refresh));
}

QString shortText(qint64 received, qint64 declared)
{
    return QStringLiteral("The answer ended after %1 of its %2 bytes.").arg(received).arg(declared);
}

QString withoutQuery(const QString& path)
{
    const qsizetype mark = path.indexOf(u'?');
    return mark < 0 ? path : path.left(mark);
}

void addSessionCookie(QNetworkRequest& request, const QString& token)
{
    request.setRawHeader("Cookie", "client_session=" + token.mid(4).toUtf8());
}

bool isWebsiteToken(const std::optional<QString>& token) { return token && token->startsWith(u"web:"); }

// A network stack that keeps no cookies and follows no redirect by itself.
std::unique_ptr<QNetworkAccessManager> makeNetwork()
{
    auto network = std::make_unique<QNetworkAccessManager>();
    network->setCookieJar(new NoCookies(network.get()));
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return network;
}

} // namespace

CRMRequests::CRMRequests(Session session, Limits limits)
    : m_session(std::move(session))
    , m_limits(limits)
    , m_network(makeNetwork())
{
}

CRMRequests::~CRMRequests() = default;

QNetworkAccessManager& CRMRequests::network(const QString& lane)
{
    if (lane.isEmpty())
        return *m_network;
    std::unique_ptr<QNetworkAccessManager>& stack = m_lanes[lane];
    if (!stack)
        stack = makeNetwork();
    return *stack;
}

QString CRMRequests::path(const QStringList& segments, const QUrlQuery& query)
{
    QUrl url;
    url.setPath(u'/' + segments.join(u'/'));
    url.setQuery(query);
    return url.path() + (url.hasQuery() ? u'?' + url.query(QUrl::FullyEncoded) : QString());
}

QByteArray CRMRequests::Answer::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QNetworkRequest CRMRequests::jsonRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    return request;
}

QCoro::Task<CRMRequests::Answer> CRMRequests::transfer(QNetworkRequest request, QByteArray method, QByteArray body,
                                                       qint64 sizeLimit, Route route)
{
    ++m_underWay;
    const auto ended = qScopeGuard([this] { --m_underWay; });
    QNetworkAccessManager& network = this->network(route.lane);
    // A connection of the lane's own: HTTP/2 would carry every request of the stack on one.
    if (!route.lane.isEmpty()) {
        request.setRawHeader("Connection", "close");
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    }
    // Why this side ended the transfer; set once, and it is then the failure whatever Qt reports.
    QString refused;
    QNetworkReply* current = nullptr;
    // The abort is queued: aborting inside one of the reply's own signals would resume this task, and
    // end its frame, while Qt is still in that signal.
    const auto refuse = [&](QString why) {
        if (!refused.isEmpty())
            return;
        refused = std::move(why);
        QMetaObject::invokeMethod(current, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // The request's own deadline, or the refresh's when that comes first.
    std::chrono::milliseconds allowed = m_limits.deadline;
    QString late = deadlineText(m_limits.deadline);
    if (route.refreshEnds && route.refreshEnds->remainingTimeAsDuration() < allowed) {
        allowed = std::chrono::duration_cast<std::chrono::milliseconds>(route.refreshEnds->remainingTimeAsDuration());
        late = refreshText(m_limits.refresh);
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &deadline, [&] { refuse(late); });
    deadline.start(allowed);
    // The asker went away: nobody is left to read the answer.
    if (route.abortWith)
        QObject::connect(route.abortWith, &QObject::destroyed, &deadline, [&] { refuse(QStringLiteral("cancelled")); });

    request.setTransferTimeout(int(m_limits.silence.count()));
    for (int hop = 0;; ++hop) {
        const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network.sendCustomRequest(request, method, body));
        current = reply.get();
        // The body is taken as it arrives, a bounded piece at a time: read whole at the end, or in the
        // pieces Qt gathers while this thread is busy, an answer of megabytes would be copied (and its
        // pages touched) in one go here.
        reply->setReadBufferSize(readPiece);
        QByteArray received;
        // Refused as soon as the declared length or the bytes received pass the limit, so an endless
        // body never fills the memory.
        const auto checkSize = [&, reply = reply.get()] {
            const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
            if (!declared.isValid())
                return;
            if (declared.toLongLong() > sizeLimit)
                refuse(sizeText(sizeLimit));
            else
                received.reserve(qsizetype(declared.toLongLong())); // room taken, not touched, till it fills
        };
        const auto take = [&, reply = reply.get()] {
            if (!refused.isEmpty())
                return;
            const qint64 available = reply->bytesAvailable();
            if (received.size() + available > sizeLimit) {
                refuse(sizeText(sizeLimit));
                return;
            }
            // Straight into the body: a piece read into a buffer of its own is a fresh mapping, touched page
            // by page, copied and unmapped again, on the main thread.
            const qsizetype at = received.size();
            received.resize(at + qsizetype(available));
            const qint64 read = reply->read(received.data() + at, available);
            received.truncate(at + qsizetype(std::max<qint64>(read, 0)));
        };
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), checkSize);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
        co_await reply.get();
        current = nullptr;
        if (!refused.isEmpty())
            throw TransferError(refused);

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Qt reports an error status as an error too; only an error of another kind means the
        // transfer itself failed, whether or not a status line had arrived before.
        if (reply->error() != QNetworkReply::NoError
            && (!status.isValid() || reply->error() != statusError(status.toInt())))
            throw TransferError(reply->errorString());
        if (!status.isValid())
            co_return Answer{};
        take();
        if (!refused.isEmpty())
            throw TransferError(refused);
        Answer answer{status.toInt(), std::move(received), reply->rawHeaderPairs()};
        // A connection closed early can look like a finished answer; the declared length tells. (Qt
        // drops the header when it decompresses, as it then counts other bytes.)
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() != answer.body.size())
            throw TransferError(shortText(answer.body.size(), declared.toLongLong()));

        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!isRedirect(answer.status) || !target.isValid() || hop == maxRedirects)
            co_return answer;
        // Only a hop that stays on this server is followed; any other becomes the answer itself, so
        // the credential never travels to another server.
        const QUrl next = reply->url().resolved(target);
        if (!CRMRedirectGuard::allows(reply->url(), next))
            co_return answer;
        request.setUrl(next);
        if (answer.status == 303 || ((answer.status == 301 || answer.status == 302) && method == "POST")) {
            method = "GET";
            body.clear();
            request.setRawHeader("Content-Type", QByteArray());
        }
    }
}

QCoro::Task<CRMRequests::Answer> CRMRequests::send(QString method, QString path, std::optional<TextMap> json,
                                                   TextMap headers, bool authorized, Route route)
{
    // Nothing that would place or change a call ever leaves the application.
    if (method != u"GET" && path.startsWith(u"/calls"))
        throw CRMError::disabled();
    QNetworkRequest request = jsonRequest(m_session.address(path));
    QByteArray body;
    if (json) {
        body = json::encode(*json);
        request.setRawHeader("Content-Type", "application/json");
    }
    const std::optional<QString> sentWith = m_session.token();
    if (authorized) {
        if (!sentWith)
            throw CRMError::unauthorized(QStringLiteral("Please sign in."));
        if (isWebsiteToken(sentWith))
            addSessionCookie(request, *sentWith);
        else
            request.setRawHeader("Authorization", "Bearer " + sentWith->toUtf8());
    }
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    // A recording is the one answer that is not JSON, and the one that may be larger.
    const qint64 sizeLimit = request.rawHeader("Accept").startsWith("audio/") ? m_limits.recordingBytes
                                                                              : m_limits.jsonBytes;

    m_log.append(method + u' ' + withoutQuery(path));
    Answer answer;
    try {
        answer = co_await transfer(std::move(request), method.toUtf8(), std::move(body), sizeLimit, std::move(route));
    } catch (const TransferError& error) {
        throw CRMError::offline(error.description());
    }
    if (answer.status == 0)
        throw CRMError::offline(QStringLiteral("No HTTP response"));
    if (isSuccess(answer.status))
        co_return answer;

    const QString text = errorText(answer.body).value_or(QString());
    if (answer.status == 404 && (!answer.header("Content-Type").contains("json") || text.isEmpty()))
        throw CRMError::notDeployed();
    if (answer.status == 401) {
        // A 401 to a request made with an older token belongs to a session that is already gone.
        if (authorized && m_session.token() == sentWith)
            m_session.expired();
        throw CRMError::unauthorized(text);
    }
    throw CRMError::server(answer.status, text.isEmpty() ? reasonPhrase(answer.status) : text);
}

QCoro::Task<CRMRequests::Answer> CRMRequests::websiteRequest(QString method, QString path, std::optional<TextMap> json,
                                                             Route route)
{
    QUrl url = m_session.address(path);
    QString rewritten = url.path(QUrl::FullyDecoded);
    if (path.startsWith(u"/crm/"))
        rewritten.replace(QStringLiteral("/api/v1/client/crm/"), QStringLiteral("/api/crm/"));
    else
        rewritten.replace(QStringLiteral("/api/v1/client"), QStringLiteral("/api/client"));
    url.setPath(rewritten, QUrl::DecodedMode);
    if (!url.isValid())
        throw CRMError::invalidBase();

    QNetworkRequest request = jsonRequest(url);
    const QUrl origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                     | QUrl::RemoveUserInfo);
    request.setRawHeader("Origin", origin.toString(QUrl::FullyEncoded).toUtf8());
    const std::optional<QString> sentWith = m_session.token();
    if (isWebsiteToken(sentWith))
        addSessionCookie(request, *sentWith);
    QByteArray body;
    if (json) {
        body = json::encode(*json);
        request.setRawHeader("Content-Type", "application/json");
    }

    m_log.append(method + QStringLiteral(" website ") + withoutQuery(path));
    const Answer answer = co_await transfer(std::move(request), method.toUtf8(), std::move(body), m_limits.jsonBytes,
                                            std::move(route));
    if (answer.status == 0)
        throw CRMError::offline(QStringLiteral("No response"));
    if (answer.status == 401) {
        if (path != websiteLoginPath && m_session.token() == sentWith)
            m_session.expired();
        throw CRMError::unauthorized(
            QStringLiteral("Email/password is incorrect or your session ended. Please sign in."));
    }
    if (answer.status == 404)
        throw CRMError::notDeployed();
    if (isSuccess(answer.status))
        co_return answer;
    throw CRMError::server(answer.status,
                           errorText(answer.body).value_or(QStringLiteral("Request could not be completed")));
}

} // namespace quorvane
