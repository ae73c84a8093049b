#include "account/CRM.h"

#include "account/AccountHost.h"
#include "core/json/JsonCodec.h"
#include "platform/AudioPlayer.h"
#include "platform/MockLogin.h"

#include <QNetworkCookie>
#include <QRegularExpression>

namespace quorvane {

namespace {

const QString sessionEnded = QStringLiteral("Your session ended. Sign in again.");
const QString invalidSession = QStringLiteral("The CRM did not return a valid client session.");
const QString loginSuffix = QStringLiteral(".login");

} // namespace

CRM::TextMap CRM::loginBody(const QString& password) const
{
    return {{QStringLiteral("email"), AccountHost::trimSpacesAndTabs(m_email)}, {QStringLiteral("password"), password}};
}

std::optional<QString> CRM::sessionCookie(const Answer& answer) const
{
    apiURL(QStringLiteral("/"));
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

QCoro::Task<> CRM::signIn(QString password)
{
    ++m_sessionChoice;
    m_renewalUnconfirmed = false;
    clear();
    m_token.reset();
    setMessage({});
    setPhase(CRMPhase::working);

    // The maker's public server (and the mock) get the website interface first, unless the client
    // interface has answered a sign-in on that host before.
    const bool websiteFirst = (AccountHost::isPublic(host()) || m_launchMode.qaMock())
                              && !m_settings.nativeDeployed(host());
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

QCoro::Task<> CRM::signInNative(QString password)
{
    const Answer answer = co_await send(QStringLiteral("POST"), QStringLiteral("/session"), loginBody(password), {},
                                        false);
    m_settings.setNativeDeployed(host());
    const CRMSession session = json::decode<CRMEnvelope<CRMSession>>(answer.body).data;
    if (session.must_change_password.value_or(false))
        throw CRMError::passwordChange();
    // Stored before it is held: a token the keychain refuses is not kept at all.
    if (!m_memoryOnly)
        co_await m_keychain.save(session.access_token, m_keychainService, account());
    m_token = session.access_token;
    loadReception();
    co_await restoreCache();
    // Signed out, or in again, while the snapshot was read: that choice stands.
    if (m_token != session.access_token)
        co_return;
    setPhase(CRMPhase::signedIn);
    setMessage(QStringLiteral("Signed in to ") + host() + u'.');
    co_await refresh();
}

QCoro::Task<> CRM::signInWebsite(QString password)
{
    const Answer answer = co_await websiteRequest(QStringLiteral("POST"), QStringLiteral("/login"),
                                                  loginBody(password));
    const WebsiteLogin login = json::decode<WebsiteLogin>(answer.body);
    if (login.mustChangePassword.value_or(false))
        throw CRMError::passwordChange();
    const std::optional<QString> cookie = sessionCookie(answer);
    if (!cookie)
        throw CRMError::unauthorized(invalidSession);
    const QString token = QStringLiteral("web:") + *cookie;
    if (!m_memoryOnly) {
        co_await m_keychain.save(token, m_keychainService, account());
        if (m_keepSignedIn) {
            try {
                co_await m_keychain.save(password, m_keychainService + loginSuffix, account());
            } catch (const CRMError&) {
                // Signed in all the same; only a later silent re-login is not possible.
            }
        }
    }
    m_token = token;
    loadReception();
    co_await restoreCache();
    if (m_token != token)
        co_return;
    setPhase(CRMPhase::signedIn);
    setMessage(QStringLiteral(
        "Connected to your CRM. Leads and bookings are read-only. Open Calls to check the separate calling backend."));
    co_await refresh();
}

QCoro::Task<bool> CRM::silentRelogin()
{
    if (m_memoryOnly || m_relogging)
        co_return false;
    const quint64 choice = m_sessionChoice;
    // Marked before the keychain answers, so that a second call meanwhile returns at once.
    setRelogging(true);
    const std::optional<QString> password = co_await m_keychain.load(m_keychainService + loginSuffix, account());
    if (!password) {
        setRelogging(false);
        co_return false;
    }
    std::optional<QString> cookie;
    try {
        const Answer answer = co_await websiteRequest(QStringLiteral("POST"), QStringLiteral("/login"),
                                                      loginBody(*password));
        bool mustChange = false;
        try {
            mustChange = json::decode<WebsiteLogin>(answer.body).mustChangePassword.value_or(false);
        } catch (const json::DecodeError&) {
            // An unreadable body is no request to change the password.
        }
        if (!mustChange && m_sessionChoice == choice)
            cookie = sessionCookie(answer);
        if (cookie)
            co_await m_keychain.save(QStringLiteral("web:") + *cookie, m_keychainService, account());
    } catch (const std::exception&) {
        cookie.reset();
    }
    // The user signed in or out meanwhile: that session, or none, stands.
    if (!cookie || m_sessionChoice != choice) {
        setRelogging(false);
        co_return false;
    }
    const QString renewed = QStringLiteral("web:") + *cookie;
    m_token = renewed;
    if (m_phase != CRMPhase::signedIn) {
        loadReception();
        co_await restoreCache();
        if (m_token != renewed) {
            setRelogging(false);
            co_return false;
        }
    }
    m_renewalUnconfirmed = true;
    setPhase(CRMPhase::signedIn);
    setMessage({});
    refreshRenewed();
    setRelogging(false);
    co_return true;
}

void CRM::expire()
{
    m_token.reset();
    if (!m_memoryOnly)
        m_keychain.remove(m_keychainService, account());
    // A refusal of the session a renewal just gave is the second in a row: it ends the session
    // instead of renewing it again.
    const bool renewalRefused = std::exchange(m_renewalUnconfirmed, false);
    if (m_keepSignedIn && !m_memoryOnly && !m_relogging && !renewalRefused) {
        // The data stays on show while a kept password renews the session.
        reloginAfterExpiry();
        return;
    }
    clear();
    setPhase(CRMPhase::signedOut);
    setMessage(sessionEnded);
}

QCoro::Task<> CRM::reloginAfterExpiry()
{
    const quint64 choice = m_sessionChoice;
    const bool renewed = co_await silentRelogin();
    if (renewed || m_sessionChoice != choice)
        co_return;
    clear();
    setPhase(CRMPhase::signedOut);
    setMessage(sessionEnded);
}

QCoro::Task<> CRM::signOut()
{
    ++m_sessionChoice;
    if (m_token) {
        // The token leaves memory as soon as the request is on its way, so that a refusal of the
        // sign-out itself cannot start a re-login.
        auto request = m_token->startsWith(u"web:") ? websiteRequest(QStringLiteral("POST"), QStringLiteral("/logout"))
                                                    : send(QStringLiteral("DELETE"), QStringLiteral("/session"));
        m_token.reset();
        try {
            co_await std::move(request);
        } catch (const std::exception&) {
            // Signing out completes here whatever the server answered.
        }
    }
    if (!m_memoryOnly) {
        co_await m_keychain.remove(m_keychainService, account());
        co_await m_keychain.remove(m_keychainService + loginSuffix, account());
    }
    m_token.reset();
    clear();
    setPhase(CRMPhase::signedOut);
    setMessage(QStringLiteral("Signed out. Records saved on this computer are unchanged."));
}

void CRM::clear()
{
    publish(m_lastRefresh, {}, &CRM::lastRefreshChanged);
    changeSnapshot([](CRMSnapshot& next) { next = {}; });
    publish(m_callDetail, {}, &CRM::callDetailChanged);
    publish(m_selectedCallID, {}, &CRM::selectedCallIDChanged);
    publish(m_selectedCustomer, {}, &CRM::selectedCustomerChanged);
    publish(m_customerDetail, {}, &CRM::customerDetailChanged);
    publish(m_customerCalls, {}, &CRM::customerCallsChanged);
    if (m_player)
        m_player->stop();
    publish(m_playingRecording, {}, &CRM::playingRecordingChanged);
}

QCoro::Task<> CRM::startUp()
{
    if (m_launchMode.qaMock()) {
        co_await signIn(MockLogin::password());
        co_return;
    }
    const std::optional<QString> stored = co_await m_keychain.load(m_keychainService, account());
    if (stored) {
        m_token = stored;
        co_await restoreCache();
        if (m_token != stored)
            co_return;
        setPhase(CRMPhase::signedIn);
        co_await refresh();
        co_return;
    }
    if (!m_keepSignedIn)
        co_return;
    const std::optional<QString> kept = co_await m_keychain.load(m_keychainService + loginSuffix, account());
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
