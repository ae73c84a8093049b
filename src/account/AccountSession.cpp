#include "account/AccountSession.h"

#include "account/AccountHost.h"
#include "account/CRM.h"
#include "account/CRMError.h"
#include "account/CRMRecords.h"
#include "account/CRMSettings.h"
#include "core/json/JsonCodec.h"
#include "platform/MockLogin.h"

#include <QNetworkCookie>
#include <QRegularExpression>
#include <QTimer>

namespace quorvane {

namespace {

const QString sessionEnded = QStringLiteral("Your session ended. Sign in again.");
const QString invalidSession = QStringLiteral("The CRM did not return a valid client session.");
const QString loginSuffix = QStringLiteral(".login");
const QString standardService = QStringLiteral("com.quorvane.desktop.crm");
const QString isolatedService = QStringLiteral("com.quorvane.desktop.crm.smoke");

// The first "client_session" cookie of a login answer, when it is 64 lower-case hex digits.
std::optional<QString> sessionCookie(const CRMRequests::Answer& answer)
{
    static const QRegularExpression valid(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    for (const auto& [name, value] : answer.headers) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(value)) {
            if (cookie.name() != "client_session")
                continue;
            // Only the first cookie of that name counts, valid or not.
            const QString text = QString::fromLatin1(cookie.value());
            if (!valid.match(text).hasMatch())
                return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}

} // namespace

AccountSession::AccountSession(CRM& client, CRMSettings& settings, Keychain& keychain, LaunchMode launchMode,
                               bool memoryOnly, bool isolated, Opening opening)
    : m_client(client)
    , m_settings(settings)
    , m_opening(std::move(opening))
    , m_email(settings.email())
    , m_keepSignedIn(settings.keepSignedIn())
    , m_keychain(keychain)
    , m_launchMode(launchMode)
    , m_memoryOnly(memoryOnly)
    , m_isolated(isolated)
    , m_keychainService(isolated ? isolatedService : standardService)
{
}

void AccountSession::setEmail(const QString& value)
{
    publish(m_email, value, &AccountSession::emailChanged);
    m_settings.setEmail(value);
}

void AccountSession::setKeepSignedIn(bool value)
{
    publish(m_keepSignedIn, value, &AccountSession::keepSignedInChanged);
    m_settings.setKeepSignedIn(value);
    if (!value && !m_memoryOnly)
        m_keychain.remove(m_keychainService + loginSuffix, m_client.account());
}

QMap<QString, QString> AccountSession::loginBody(const QString& password) const
{
    return {{QStringLiteral("email"), AccountHost::trimSpacesAndTabs(m_email)}, {QStringLiteral("password"), password}};
}

void AccountSession::startUpLater()
{
    // Once the event loop runs, so that whoever created the client has connected to it and handed it
    // the cache vault first.
    if (m_launchMode.qaMock() || (!m_isolated && !m_email.isEmpty()))
        QTimer::singleShot(0, this, [this] { startUp(); });
}

QCoro::Task<> AccountSession::signIn(QString password)
{
    ++m_sessionChoice;
    m_renewalUnconfirmed = false;
    m_client.clear();
    m_token.reset();
    setMessage({});
    setPhase(CRMPhase::working);

    // The maker's public server (and the mock) get the website interface first, unless the client
    // interface has answered a sign-in on that host before.
    const bool websiteFirst = (AccountHost::isPublic(m_client.host()) || m_launchMode.qaMock())
                              && !m_settings.nativeDeployed(m_client.host());
    std::exception_ptr failure;
    bool fallBack = false;
    try {
        if (websiteFirst)
            co_await signInWebsite(password);
        else
            co_await signInNative(password);
        co_return;
    } catch (const CRMError& error) {
        if (error.kind() == CRMError::Kind::notDeployed)
            fallBack = true;
        else
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // A server without the client interface answers 404; its website login is tried once more.
    if (fallBack) {
        try {
            co_await signInWebsite(password);
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    m_token.reset();
    try {
        std::rethrow_exception(failure);
    } catch (const CRMError& error) {
        setPhase(error.kind() == CRMError::Kind::notDeployed ? CRMPhase::notDeployed : CRMPhase::signedOut);
        setMessage(error.description());
    } catch (const std::exception& error) {
        setPhase(CRMPhase::signedOut);
        setMessage(sentenceOf(error));
    }
}

QCoro::Task<> AccountSession::signInNative(QString password)
{
    const CRMRequests::Answer answer = co_await m_client.send(QStringLiteral("POST"), QStringLiteral("/session"),
                                                              loginBody(password), {}, false);
    m_settings.setNativeDeployed(m_client.host());
    const CRMSession session = json::decode<CRMEnvelope<CRMSession>>(answer.body).data;
    if (session.must_change_password.value_or(false))
        throw CRMError::passwordChange();
    // Stored before it is held: a token the keychain refuses is not kept at all.
    if (!m_memoryOnly)
        co_await m_keychain.save(session.access_token, m_keychainService, m_client.account());
    m_token = session.access_token;
    m_client.loadReception();
    co_await m_opening.restore();
    // Signed out, or in again, while the snapshot was read: that choice stands.
    if (m_token != session.access_token)
        co_return;
    setPhase(CRMPhase::signedIn);
    setMessage(QStringLiteral("Signed in to ") + m_client.host() + u'.');
    co_await m_opening.refresh();
}

QCoro::Task<> AccountSession::signInWebsite(QString password)
{
    const CRMRequests::Answer answer = co_await m_client.websiteRequest(QStringLiteral("POST"),
                                                                        QStringLiteral("/login"), loginBody(password));
    const WebsiteLogin login = json::decode<WebsiteLogin>(answer.body);
    if (login.mustChangePassword.value_or(false))
        throw CRMError::passwordChange();
    m_client.apiURL(QStringLiteral("/"));
    const std::optional<QString> cookie = sessionCookie(answer);
    if (!cookie)
        throw CRMError::unauthorized(invalidSession);
    const QString token = QStringLiteral("web:") + *cookie;
    if (!m_memoryOnly) {
        co_await m_keychain.save(token, m_keychainService, m_client.account());
        if (m_keepSignedIn) {
            try {
                co_await m_keychain.save(password, m_keychainService + loginSuffix, m_client.account());
            } catch (const CRMError&) {
                // Signed in all the same; only a later silent re-login is not possible.
            }
        }
    }
    m_token = token;
    m_client.loadReception();
    co_await m_opening.restore();
    if (m_token != token)
        co_return;
    setPhase(CRMPhase::signedIn);
    setMessage(QStringLiteral(
        "Connected to your CRM. Leads and bookings are read-only. Open Calls to check the separate calling backend."));
    co_await m_opening.refresh();
}

QCoro::Task<bool> AccountSession::silentRelogin()
{
    if (m_memoryOnly || m_relogging)
        co_return false;
    const quint64 choice = m_sessionChoice;
    // Marked before the keychain answers, so that a second call meanwhile returns at once.
    setRelogging(true);
    const std::optional<QString> password = co_await m_keychain.load(m_keychainService + loginSuffix,
                                                                     m_client.account());
    if (!password) {
        setRelogging(false);
        co_return false;
    }
    std::optional<QString> cookie;
    try {
        const CRMRequests::Answer answer = co_await m_client.websiteRequest(
            QStringLiteral("POST"), QStringLiteral("/login"), loginBody(*password));
        bool mustChange = false;
        try {
            mustChange = json::decode<WebsiteLogin>(answer.body).mustChangePassword.value_or(false);
        } catch (const json::DecodeError&) {
            // An unreadable body is no request to change the password.
        }
        if (!mustChange && m_sessionChoice == choice) {
            m_client.apiURL(QStringLiteral("/"));
            cookie = sessionCookie(answer);
        }
        if (cookie)
            co_await m_keychain.save(QStringLiteral("web:") + *cookie, m_keychainService, m_client.account());
    } catch (const std::exception&) {
        cookie.reset();
    }
    // The user signed in or out meanwhile: that session, or none, stands.
    if (!cookie || m_sessionChoice != choice) {
        setRelogging(false);
        co_return false;
    }
    const QString token = QStringLiteral("web:") + *cookie;
    m_token = token;
    if (m_phase != CRMPhase::signedIn) {
        m_client.loadReception();
        co_await m_opening.restore();
        if (m_token != token) {
            setRelogging(false);
            co_return false;
        }
    }
    m_renewalUnconfirmed = true;
    setPhase(CRMPhase::signedIn);
    setMessage({});
    Q_EMIT renewed();
    setRelogging(false);
    co_return true;
}

void AccountSession::expire()
{
    m_token.reset();
    if (!m_memoryOnly)
        m_keychain.remove(m_keychainService, m_client.account());
    // A refusal of the session a renewal just gave is the second in a row: it ends the session
    // instead of renewing it again.
    const bool renewalRefused = std::exchange(m_renewalUnconfirmed, false);
    if (m_keepSignedIn && !m_memoryOnly && !m_relogging && !renewalRefused) {
        // The data stays on show while a kept password renews the session.
        reloginAfterExpiry();
        return;
    }
    m_client.clear();
    setPhase(CRMPhase::signedOut);
    setMessage(sessionEnded);
}

QCoro::Task<> AccountSession::reloginAfterExpiry()
{
    const quint64 choice = m_sessionChoice;
    const bool renewed = co_await silentRelogin();
    if (renewed || m_sessionChoice != choice)
        co_return;
    m_client.clear();
    setPhase(CRMPhase::signedOut);
    setMessage(sessionEnded);
}

QCoro::Task<> AccountSession::signOut()
{
    ++m_sessionChoice;
    if (m_token) {
        // The token leaves memory as soon as the request is on its way, so that a refusal of the
        // sign-out itself cannot start a re-login.
        auto request = m_token->startsWith(u"web:")
                           ? m_client.websiteRequest(QStringLiteral("POST"), QStringLiteral("/logout"))
                           : m_client.send(QStringLiteral("DELETE"), QStringLiteral("/session"));
        m_token.reset();
        try {
            co_await std::move(request);
        } catch (const std::exception&) {
            // Signing out completes here whatever the server answered.
        }
    }
    if (!m_memoryOnly) {
        co_await m_keychain.remove(m_keychainService, m_client.account());
        co_await m_keychain.remove(m_keychainService + loginSuffix, m_client.account());
    }
    m_token.reset();
    m_client.clear();
    setPhase(CRMPhase::signedOut);
    setMessage(QStringLiteral("Signed out. Records saved on this computer are unchanged."));
}

QCoro::Task<> AccountSession::startUp()
{
    if (m_launchMode.qaMock()) {
        co_await signIn(MockLogin::password());
        co_return;
    }
    const std::optional<QString> stored = co_await m_keychain.load(m_keychainService, m_client.account());
    if (stored) {
        m_token = stored;
        co_await m_opening.restore();
        if (m_token != stored)
            co_return;
        setPhase(CRMPhase::signedIn);
        co_await m_opening.refresh();
        co_return;
    }
    if (!m_keepSignedIn)
        co_return;
    const std::optional<QString> kept = co_await m_keychain.load(m_keychainService + loginSuffix, m_client.account());
    if (!kept)
        co_return;
    setPhase(CRMPhase::working);
    const quint64 choice = m_sessionChoice;
    const bool renewed = co_await silentRelogin();
    if (!renewed && m_sessionChoice == choice) {
        setPhase(CRMPhase::signedOut);
        setMessage(sessionEnded);
    }
}

} // namespace quorvane
