#pragma once

#include "ClientWorld.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "mock-server/MockServer.h"
#include "platform/MockLogin.h"
#include "support/TestEnvironment.h"

#include <QNetworkCookie>
#include <QTest>

#include <functional>
#include <memory>

namespace quorvane::test {

// The mock account server in this process and clients pointed at it, as the network tests need them.
class MockAccount {
public:
    using Canned = mock::MockServer::Canned;

    static inline const QString tokenService = QStringLiteral("com.quorvane.desktop.crm");
    static inline const QString passwordService = QStringLiteral("com.quorvane.desktop.crm.login");

    explicit MockAccount(mock::MockServer::Options options = {})
        : server(options)
    {
        if (server.listen(0) == 0)
            qFatal("the mock server could not listen");
    }

    mock::MockServer server;
    ClientWorld world;
    // Handed to every client made here, before its start-up runs.
    Vault* cacheVault = nullptr;

    static CRM::TextMap login(const QString& password = MockLogin::password())
    {
        return {{QStringLiteral("email"), MockLogin::email()}, {QStringLiteral("password"), password}};
    }

    QString base(const QString& prefix = {}) const { return server.scenarioUrl(prefix).toString(); }
    QString account() const { return QStringLiteral("127.0.0.1|") + MockLogin::email().toLower(); }

    // A new client (as at a restart) on the mock server under the scenario prefix, with the mock
    // login's e-mail unless told otherwise.
    CRM& client(const QString& prefix = {}, bool withEmail = true, QStringList arguments = {}, bool memoryOnly = false)
    {
        // The client before ends first, as a process does before the next starts.
        m_crm.reset();
        auto settings = world.standardSettings();
        settings->setValue(QStringLiteral("crm.baseURL"), base(prefix));
        if (withEmail)
            settings->setValue(QStringLiteral("crm.email"), MockLogin::email());
        m_crm = world.client(std::move(arguments), memoryOnly);
        m_crm->refresher().setCacheVault(cacheVault);
        m_logStart = 0;
        return *m_crm;
    }

    CRM& crm() { return *m_crm; }

    // Waits until nothing of the client is running any more.
    bool settle(int timeout = 5000)
    {
        return QTest::qWaitFor(
            [&] {
                return m_crm->session().phase() != CRMPhase::working && !m_crm->refresher().refreshing()
                       && !m_crm->session().relogging();
            },
            timeout);
    }

    // A client that found this session token in the keychain at start-up, its first refresh done, with
    // the server's log and the client's new entries counted from here.
    CRM& restored(const QString& token, const QString& prefix = {})
    {
        if (!await(world.keychain.save(token, tokenService, account())).ok())
            qFatal("the memory keychain refused a save");
        client(prefix);
        // The first refresh of a large shop takes seconds in the sanitized build on a busy machine.
        if (!QTest::qWaitFor(
                [&] { return m_crm->session().phase() == CRMPhase::signedIn && !m_crm->refresher().refreshing(); },
                30000))
            qFatal("the stored session was not restored");
        startLogHere();
        return *m_crm;
    }

    // Signs in with the mock login and waits for the sign-in's refresh.
    CRM& signedIn(const QString& prefix = {})
    {
        client(prefix);
        await(m_crm->session().signIn(MockLogin::password()));
        if (m_crm->session().phase() != CRMPhase::signedIn)
            qFatal("the sign-in failed: %s", qPrintable(m_crm->session().message()));
        startLogHere();
        return *m_crm;
    }

    void startLogHere()
    {
        server.clearRequests();
        m_logStart = m_crm->requestLog().size();
    }

    // The client's log entries since the last startLogHere().
    QStringList newLog() const { return m_crm->requestLog().mid(m_logStart); }

    // Paths the server saw, scenario prefix included, in order.
    QStringList seen() const
    {
        QStringList paths;
        for (const auto& request : server.requests())
            paths.append(QString::fromLatin1(request.method) + u' ' + request.path);
        return paths;
    }

    // The months the website calendar was asked for, in order.
    QStringList monthsAsked() const
    {
        QStringList months;
        for (const auto& request : server.requests())
            if (request.path.endsWith(QStringLiteral("/calendar")))
                months.append(request.query.section(u'=', 1));
        return months;
    }

    QString nativeToken()
    {
        ClientWorld scratch;
        scratch.standardSettings()->setValue(QStringLiteral("crm.baseURL"), base());
        auto client = scratch.client();
        const CRM::Answer answer = await(
            client->send(QStringLiteral("POST"), QStringLiteral("/session"), login(), {}, false));
        return json::decode<CRMEnvelope<CRMSession>>(answer.body).data.access_token;
    }

    QString websiteToken()
    {
        ClientWorld scratch;
        scratch.standardSettings()->setValue(QStringLiteral("crm.baseURL"), base());
        auto client = scratch.client();
        const CRM::Answer answer = await(
            client->websiteRequest(QStringLiteral("POST"), QStringLiteral("/login"), login()));
        for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(answer.header("Set-Cookie"))) {
            if (cookie.name() == "client_session")
                return QStringLiteral("web:") + QString::fromLatin1(cookie.value());
        }
        qFatal("the mock server sent no session cookie");
    }

    std::optional<QString> storedToken() { return await(world.keychain.load(tokenService, account())); }
    std::optional<QString> keptPassword() { return await(world.keychain.load(passwordService, account())); }

    static Canned canned(int status, const char* contentType, const char* body, int delayMs = 0)
    {
        return Canned{status, QByteArray(contentType), QByteArray(body), {}, delayMs};
    }

private:
    Client m_crm;
    qsizetype m_logStart = 0;
};

// The sentence of the failure an action throws.
inline QString sentence(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.description();
    }
    return QStringLiteral("(no failure)");
}

} // namespace quorvane::test
