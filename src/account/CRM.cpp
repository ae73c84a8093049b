#include "account/CRM.h"

#include "account/AccountHost.h"
#include "account/CacheQueue.h"
#include "account/OffMainThread.h"
#include "core/json/JsonCodec.h"
#include "platform/AudioPlayer.h"
#include "platform/MockLogin.h"

#include <QRegularExpression>
#include <QTimer>

#include <stdexcept>

namespace quorvane {

namespace {

const QString standardService = QStringLiteral("com.quorvane.desktop.crm");
const QString isolatedService = QStringLiteral("com.quorvane.desktop.crm.smoke");

// The current month in the shop's time zone, "yyyy-MM".
QString currentShopMonth()
{
    return Instant::now().toDateTime().toTimeZone(shopTimeZone()).toString(QStringLiteral("yyyy-MM"));
}

template <class T>
T&& required(T&& part, const char* what)
{
    // Refused here, in every build: a missing part would otherwise be dereferenced on first use.
    if (!part)
        throw std::invalid_argument(std::string("The account client needs ") + what + '.');
    return std::forward<T>(part);
}

// The isolated run's suite, the standard one when that cannot be opened.
std::unique_ptr<Settings> openSettings(const CRM::Environment& environment, bool isolated)
{
    std::unique_ptr<Settings> settings;
    if (isolated)
        settings = environment.selfTestSettings();
    return settings ? std::move(settings) : environment.standardSettings();
}

} // namespace

CRM::CRM(Environment environment, bool memoryOnly, QObject* parent)
    : QObject(parent)
    , m_bookingMonth(currentShopMonth())
    , m_snapshot(std::make_shared<const CRMSnapshot>())
    , m_makePlayer(required(std::move(environment.audioPlayer), "an audio player"))
    , m_keychain(*required(environment.keychain, "a keychain"))
    , m_launchMode(environment.launchMode)
    , m_memoryOnly(memoryOnly)
    , m_isolated(memoryOnly || m_launchMode.isolatedStorage())
    , m_settings(openSettings(environment, m_isolated))
    , m_keychainService(m_isolated ? isolatedService : standardService)
    , m_requests(
          {[this](const QString& path) { return apiURL(path); }, [this] { return m_token; }, [this] { expire(); }},
          environment.requestLimits)
    , m_cacheQueue(std::make_unique<CacheQueue>())
{
    m_baseURL = m_settings.baseURL();
    m_email = m_settings.email();
    m_clickToCall = m_settings.clickToCall();
    m_keepSignedIn = m_settings.keepSignedIn();
    loadReception();

    if (m_launchMode.qaMock()) {
        setBaseURL(MockLogin::address());
        setEmail(MockLogin::email());
    }
    // At most one start-up action, once the event loop runs, so that whoever created the client has
    // connected to it and handed it the cache vault first.
    if (m_launchMode.qaMock() || (!m_isolated && !m_email.isEmpty()))
        QTimer::singleShot(0, this, [this] { startUp(); });
}

CRM::~CRM() = default;

template <class T>
QCoro::Task<T> CRM::get(QString path, Route route)
{
    const Answer answer = co_await send(QStringLiteral("GET"), std::move(path), std::nullopt, {}, true,
                                        std::move(route));
    std::optional<T> data;
    try {
        auto decoding = decodeAway<CRMEnvelope<T>>(answer.body);
        CRMEnvelope<T> envelope = co_await std::move(decoding);
        data.emplace(std::move(envelope.data));
    } catch (const json::DecodeError&) {
        throw CRMError::server(200, QStringLiteral("Unexpected response format"));
    }
    co_return std::move(*data);
}

template QCoro::Task<QList<CRMCustomer>> CRM::get(QString, Route);
template QCoro::Task<QList<CRMCall>> CRM::get(QString, Route);
template QCoro::Task<QList<CRMBooking>> CRM::get(QString, Route);
template QCoro::Task<QList<CRMSegment>> CRM::get(QString, Route);
template QCoro::Task<CRMCustomer> CRM::get(QString, Route);
template QCoro::Task<CRMCallDetail> CRM::get(QString, Route);

void CRM::setBaseURL(const QString& value)
{
    publish(m_baseURL, value, &CRM::baseURLChanged);
    m_settings.setBaseURL(value);
}

void CRM::setEmail(const QString& value)
{
    publish(m_email, value, &CRM::emailChanged);
    m_settings.setEmail(value);
}

void CRM::setClickToCall(bool value)
{
    publish(m_clickToCall, value, &CRM::clickToCallChanged);
    m_settings.setClickToCall(value);
}

void CRM::setReception(const ReceptionSettings& value)
{
    publish(m_reception, value, &CRM::receptionChanged);
    saveReception();
}

void CRM::setCompanyName(const QString& value)
{
    changeSnapshot([&](CRMSnapshot& next) { next.companyName = value; });
}

void CRM::publishSnapshot(std::shared_ptr<const CRMSnapshot> next)
{
    std::shared_ptr<const CRMSnapshot> previous = std::exchange(m_snapshot, std::move(next));
    Q_EMIT snapshotChanged();
    releaseAway(std::move(previous));
}

void CRM::changeSnapshot(const std::function<void(CRMSnapshot&)>& change)
{
    auto next = std::make_shared<CRMSnapshot>(*m_snapshot);
    change(*next);
    if (*next != *m_snapshot)
        publishSnapshot(std::move(next));
}

bool CRM::isMonth(const QString& text)
{
    static const QRegularExpression month(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}")));
    return month.match(text).hasMatch();
}

void CRM::setBookingMonth(const QString& value)
{
    // The month goes into the calendar request of every refresh.
    if (!isMonth(value))
        return;
    publish(m_bookingMonth, value, &CRM::bookingMonthChanged);
}

void CRM::setKeepSignedIn(bool value)
{
    publish(m_keepSignedIn, value, &CRM::keepSignedInChanged);
    m_settings.setKeepSignedIn(value);
    if (!value && !m_memoryOnly)
        m_keychain.remove(m_keychainService + QStringLiteral(".login"), account());
}

QString CRM::account() const
{
    const auto base = AccountHost::checkedBase(m_baseURL);
    return (base ? base->host() : QString()) + u'|' + AccountHost::trimSpacesAndTabs(m_email.toLower());
}

QString CRM::host() const
{
    const auto base = AccountHost::checkedBase(m_baseURL);
    return base ? base->host() : m_baseURL;
}

QUrl CRM::apiURL(const QString& path) const
{
    auto base = AccountHost::checkedBase(m_baseURL);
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

void CRM::loadReception() { setReception(m_settings.reception(account())); }

void CRM::saveReception() { m_settings.setReception(account(), m_reception); }

QString CRM::friendly(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const CRMError*>(&error)) {
        switch (failure->kind()) {
        case CRMError::Kind::unauthorized:
            return QStringLiteral("session ended");
        case CRMError::Kind::server:
            if (failure->status() == 403)
                return QStringLiteral("not allowed for this login");
            return QStringLiteral("server error ") + QString::number(failure->status())
                   + (failure->message().isEmpty() ? QString() : QStringLiteral(" · ") + failure->message());
        case CRMError::Kind::offline:
            return QStringLiteral("offline");
        case CRMError::Kind::notDeployed:
            return QStringLiteral("not available on the server yet");
        default:
            return failure->description();
        }
    }
    if (dynamic_cast<const json::DecodeError*>(&error))
        return QStringLiteral("unexpected response format");
    return sentenceOf(error);
}

} // namespace quorvane
