/*
 * Wires the account client together and turns the stored base address into what the rest relies
 * on: request URLs, the account key and the host name. The constructor opens the settings, then
 * builds the session, refresher, player and detail loader around one request layer, and last lets
 * the session schedule its start-up. Requests get their address and token through callbacks into
 * this object, and a decoded GET passes through get(). Reception settings are stored per account,
 * so a change of login needs loadReception() before they are edited.
 */
#include "account/CRM.h"

#include "account/AccountHost.h"
#include "account/AccountSession.h"
#include "account/CRMRecords.h"
#include "account/CRMSettings.h"
#include "account/DetailLoader.h"
#include "account/OffMainThread.h"
#include "account/RecordingPlayer.h"
#include "account/Refresher.h"
#include "core/json/JsonCodec.h"
#include "platform/MockLogin.h"

#include <stdexcept>

namespace quorvane {

namespace {

Keychain* required(Keychain* keychain)
{
    // Refused here, in every build: a missing keychain would otherwise be dereferenced on first use.
    if (!keychain)
        throw std::invalid_argument("The account client needs a keychain.");
    return keychain;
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

// The callbacks look m_session up when they run, not here: the request layer is initialised while
// that pointer is still null, so nothing may be sent before the body has created the session.
CRM::CRM(Environment environment, bool memoryOnly, QObject* parent)
    : QObject(parent)
    , m_requests({[this](const QString& path) { return apiURL(path); }, [this] { return m_session->token(); },
                  [this] { m_session->expire(); }},
                 environment.requestLimits)
{
    Keychain& keychain = *required(environment.keychain);
    const LaunchMode launchMode = environment.launchMode;
    // Isolated runs keep their settings and keychain items apart from the user's.
    const bool isolated = memoryOnly || launchMode.isolatedStorage();
    m_settings = std::make_unique<CRMSettings>(openSettings(environment, isolated));
    // Needs the settings first, because the session reads the e-mail and the keep-signed-in choice
    // from them as it is built. The two lambdas may name m_refresher before it exists, since they
    // run only once a session opens.
    m_session = std::make_unique<AccountSession>(*this, *m_settings, keychain, launchMode, memoryOnly, isolated,
                                                 AccountSession::Opening{[this] { return m_refresher->restoreCache(); },
                                                                         [this] { return m_refresher->refresh(); }});
    m_refresher = std::make_unique<Refresher>(*this, *m_session, m_requests.limits().refresh);
    m_recordings = std::make_unique<RecordingPlayer>(*this, std::move(environment.audioPlayer));
    m_details = std::make_unique<DetailLoader>(*this, *m_recordings);

    // Assigned directly, so that loading neither signals nor writes back. Both the address and the
    // session must be in place before loadReception(), which builds its key from them.
    m_baseURL = m_settings->baseURL();
    m_clickToCall = m_settings->clickToCall();
    loadReception();

    if (launchMode.qaMock()) {
        setBaseURL(MockLogin::address());
        m_session->setEmail(MockLogin::email());
    }
    m_session->startUpLater();
}

CRM::~CRM() = default;

// Failures of send() pass through unchanged; only an unreadable body is turned into a CRMError
// here.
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

// The template's body is visible in this file alone, so a further record type needs a line here or
// its callers will not link.
template QCoro::Task<QList<CRMCustomer>> CRM::get(QString, Route);
template QCoro::Task<QList<CRMCall>> CRM::get(QString, Route);
template QCoro::Task<QList<CRMBooking>> CRM::get(QString, Route);
template QCoro::Task<QList<CRMSegment>> CRM::get(QString, Route);
template QCoro::Task<CRMCustomer> CRM::get(QString, Route);
template QCoro::Task<CRMCallDetail> CRM::get(QString, Route);

void CRM::setBaseURL(const QString& value)
{
    // Kept as typed, even when unusable; the check comes each time the address is used.
    publish(m_baseURL, value, &CRM::baseURLChanged);
    m_settings->setBaseURL(value);
}

void CRM::setClickToCall(bool value)
{
    publish(m_clickToCall, value, &CRM::clickToCallChanged);
    m_settings->setClickToCall(value);
}

void CRM::setReception(const ReceptionSettings& value)
{
    publish(m_reception, value, &CRM::receptionChanged);
    saveReception();
}

QString CRM::account() const
{
    const auto base = AccountHost::checkedBase(m_baseURL);
    return (base ? base->host() : QString()) + u'|' + AccountHost::trimSpacesAndTabs(m_session->email().toLower());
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
    // The path is taken as plain text, so a "%" in it is itself escaped, while the query must
    // arrive already encoded: a malformed one makes the URL invalid and ends in the throw below.
    url.setPath(basePath + QStringLiteral("/api/v1/client") + halves.value(0), QUrl::DecodedMode);
    if (halves.size() > 1)
        url.setQuery(halves[1], QUrl::StrictMode);
    if (!url.isValid())
        throw CRMError::invalidBase();
    return url;
}

// Goes through setReception(), so the loaded values are also signalled and written back under the
// same account.
void CRM::loadReception() { setReception(m_settings->reception(account())); }

void CRM::saveReception() { m_settings->setReception(account(), m_reception); }

void CRM::clear() { Q_EMIT cleared(); }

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
    // Reached by callers that decode for themselves, as get() has already replaced its own
    // DecodeError.
    if (dynamic_cast<const json::DecodeError*>(&error))
        return QStringLiteral("unexpected response format");
    return sentenceOf(error);
}

} // namespace quorvane
