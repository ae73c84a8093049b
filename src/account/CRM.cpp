#include "account/CRM.h"

#include "core/json/JsonCodec.h"
#include "platform/MockLogin.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTimer>

namespace quorvane {

namespace {

const QString keyBaseURL = QStringLiteral("crm.baseURL");
const QString keyEmail = QStringLiteral("crm.email");
const QString keyClickToCall = QStringLiteral("crm.clickToCall");
const QString keyKeepSignedIn = QStringLiteral("crm.keepSignedIn");
const QString keyReceptionPrefix = QStringLiteral("crm.reception.");

const QString standardService = QStringLiteral("com.quorvane.desktop.crm");
const QString isolatedService = QStringLiteral("com.quorvane.desktop.crm.smoke");

// Launch flags of the self-test runs: they never touch the user's settings or keychain items.
bool isIsolated(const QStringList& arguments, bool memoryOnly)
{
    static const QStringList flags = {QStringLiteral("--qa-mock"),     QStringLiteral("--calls-smoke"),
                                      QStringLiteral("--phase1-ui"),   QStringLiteral("--phase1-smoke"),
                                      QStringLiteral("--crm-smoke"),   QStringLiteral("--smoke")};
    if (memoryOnly)
        return true;
    for (const QString& flag : flags) {
        if (arguments.contains(flag))
            return true;
    }
    return false;
}

bool isLoopback(const QString& host)
{
    return host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
}

// A jar that keeps nothing: the only cookie the client uses is the session cookie, which it reads from
// the login answer itself and sends explicitly.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The current month in the shop's time zone, "yyyy-MM".
QString currentShopMonth()
{
    return Instant::now().toDateTime().toTimeZone(shopTimeZone()).toString(QStringLiteral("yyyy-MM"));
}

} // namespace

CRM::CRM(Environment environment, bool memoryOnly, QObject* parent)
    : QObject(parent)
    , m_bookingMonth(currentShopMonth())
    , m_keychain((Q_ASSERT(environment.keychain), *environment.keychain))
    , m_memoryOnly(memoryOnly)
    , m_arguments(environment.arguments)
{
    m_makePlayer = std::move(environment.audioPlayer);
    const bool isolated = isIsolated(m_arguments, memoryOnly);
    if (isolated)
        m_settings = environment.selfTestSettings();
    if (!m_settings)
        m_settings = environment.standardSettings();
    m_keychainService = isolated ? isolatedService : standardService;

    m_network = new QNetworkAccessManager(this);
    m_network->setCookieJar(new NoCookies(m_network));
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_network->setTransferTimeout(20'000);

    m_baseURL = m_settings->value(keyBaseURL, defaultBaseURL).toString();
    m_email = m_settings->value(keyEmail).toString();
    m_clickToCall = m_settings->value(keyClickToCall, false).toBool();
    const QVariant keep = m_settings->value(keyKeepSignedIn);
    m_keepSignedIn = keep.typeId() == QMetaType::Bool ? keep.toBool()
        : keep.toString() == u"false"                 ? false
                                                      : true;
    loadReception();

    if (m_arguments.contains(QStringLiteral("--qa-mock"))) {
        setBaseURL(QStringLiteral("http://127.0.0.1:8787"));
        setEmail(MockLogin::email());
    }
    // At most one start-up action, once the event loop runs, so that whoever created the client has
    // connected to it and handed it the cache vault first.
    if (m_arguments.contains(QStringLiteral("--qa-mock")) || (!isolated && !m_email.isEmpty()))
        QTimer::singleShot(0, this, [this] { startUp(); });
}

CRM::~CRM() = default;

QString CRM::trimSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

void CRM::setBaseURL(const QString& value)
{
    publish(m_baseURL, value, &CRM::baseURLChanged);
    m_settings->setValue(keyBaseURL, value);
}

void CRM::setEmail(const QString& value)
{
    publish(m_email, value, &CRM::emailChanged);
    m_settings->setValue(keyEmail, value);
}

void CRM::setClickToCall(bool value)
{
    publish(m_clickToCall, value, &CRM::clickToCallChanged);
    m_settings->setValue(keyClickToCall, value);
}

void CRM::setReception(const ReceptionSettings& value)
{
    publish(m_reception, value, &CRM::receptionChanged);
    saveReception();
}

void CRM::setBookingMonth(const QString& value)
{
    publish(m_bookingMonth, value, &CRM::bookingMonthChanged);
}

void CRM::setKeepSignedIn(bool value)
{
    publish(m_keepSignedIn, value, &CRM::keepSignedInChanged);
    m_settings->setValue(keyKeepSignedIn, value);
    if (!value && !m_memoryOnly)
        m_keychain.remove(m_keychainService + QStringLiteral(".login"), account());
}

std::optional<QUrl> CRM::checkedBase() const
{
    const QUrl url(trimSpacesAndTabs(m_baseURL), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme == u"https" || (scheme == u"http" && isLoopback(url.host())))
        return url;
    return std::nullopt;
}

QString CRM::account() const
{
    const auto base = checkedBase();
    return (base ? base->host() : QString()) + u'|' + trimSpacesAndTabs(m_email.toLower());
}

QString CRM::host() const
{
    const auto base = checkedBase();
    return base ? base->host() : m_baseURL;
}

QUrl CRM::apiURL(const QString& path) const
{
    auto base = checkedBase();
    if (!base)
        throw CRMError::invalidBase();
    QUrl url = *base;
    QString basePath = url.path(QUrl::FullyDecoded);
    if (basePath.endsWith(u'/'))
        basePath.chop(1);

    // The path, then an optional query after the first "?"; empty halves are dropped.
    QStringList halves;
    const qsizetype mark = path.indexOf(u'?');
    for (const QString& half : {mark < 0 ? path : path.left(mark), mark < 0 ? QString() : path.mid(mark + 1)}) {
        if (!half.isEmpty())
            halves.append(half);
    }
    url.setPath(basePath + QStringLiteral("/api/v1/client") + halves.value(0), QUrl::DecodedMode);
    if (halves.size() > 1)
        url.setQuery(halves[1], QUrl::StrictMode);
    if (!url.isValid())
        throw CRMError::invalidBase();
    return url;
}

void CRM::loadReception()
{
    ReceptionSettings loaded;
    const QByteArray stored = m_settings->value(keyReceptionPrefix + account()).toByteArray();
    if (!stored.isEmpty()) {
        try {
            loaded = json::decode<ReceptionSettings>(stored);
        } catch (const json::DecodeError&) {
            loaded = ReceptionSettings();
        }
    }
    setReception(loaded);
}

void CRM::saveReception()
{
    try {
        m_settings->setValue(keyReceptionPrefix + account(), json::encode(m_reception));
    } catch (const EncodeError&) {
        // Nothing is stored; the previous value stays.
    }
}

} // namespace quorvane
