/*
 * Declares the request router behind the mock account server. answer() is the only way in: it
 * parses the path into scenario flags, an interface and the remaining segments, finds the
 * endpoint, checks method, origin and session, and passes the request to the endpoint's handler.
 * Handlers read the shared fixture; only the session sets and the Telegram links change between
 * requests. Nothing here locks, so requests must come one at a time.
 */
#pragma once

#include "mock-server/Fixture.h"
#include "mock-server/MockServer.h"

#include <QSet>

#include <optional>

namespace quorvane::mock {

// The account server's endpoints over the fixture: scenario prefixes, sessions (bearer tokens and
// "client_session" cookies), the Origin check of the website interface's posts and every route of
// both interfaces. Bad input gets a JSON error and a 4xx answer.
class Routes {
public:
    // The fixture is kept by reference and must outlive this object.
    Routes(const Fixture& fixture, int leadsPerPage);

    // port is the server's own port, which the Origin of website posts must name.
    MockServer::Canned answer(const MockServer::Request& request, quint16 port);

private:
    enum class Interface { Client, Website, Crm };
    enum class Endpoint {
        Session,
        Customers,
        Customer,
        Calls,
        Call,
        Transcript,
        Recording,
        Bookings,
        Login,
        Logout,
        Workspace,
        Calendar,
        Telegram,
        ShopCustomers,
        Catalog,
        TevoSettings,
    };
    // What the scenario names in one path switch on. The flags add up, and all false means the
    // plain account.
    struct Scope {
        bool notDeployed = false;
        bool noNativeSession = false;
        bool noClientInterface = false;
        bool threeCalls = false;
    };
    // id is empty when the endpoint's pattern has none; otherwise it is the path segment, not yet
    // checked.
    struct Match {
        Endpoint endpoint;
        QString id;
    };
    // interface is empty when the path names none of the three; rest holds the segments after the
    // interface path.
    struct Target {
        Scope scope;
        std::optional<Interface> interface;
        QStringList rest;
    };

    static Target parse(const QString& path);
    static std::optional<Match> match(Interface interface, const QStringList& rest);
    static QList<QByteArray> methods(Endpoint endpoint);
    static bool open(Endpoint endpoint);

    bool authorised(Interface interface, const MockServer::Request& request) const;
    static bool originAllowed(const MockServer::Request& request, quint16 port);

    MockServer::Canned dispatch(const Match& match, const Scope& scope, const MockServer::Request& request);

    MockServer::Canned createSession(const MockServer::Request& request);
    MockServer::Canned deleteSession(const MockServer::Request& request);
    MockServer::Canned customers() const;
    MockServer::Canned customer(const QString& id, const MockServer::Request& request) const;
    MockServer::Canned calls(const Scope& scope, const MockServer::Request& request) const;
    MockServer::Canned call(const Scope& scope, const QString& id) const;
    MockServer::Canned transcript(const Scope& scope, const QString& id) const;
    MockServer::Canned recording(const Scope& scope, const QString& id) const;
    MockServer::Canned bookings() const;
    MockServer::Canned login(const MockServer::Request& request);
    MockServer::Canned logout(const MockServer::Request& request);
    MockServer::Canned workspace(const MockServer::Request& request) const;
    MockServer::Canned calendar(const MockServer::Request& request) const;
    MockServer::Canned telegram() const;
    MockServer::Canned telegramAction(const MockServer::Request& request);
    MockServer::Canned shopCustomers(const MockServer::Request& request) const;
    MockServer::Canned catalog(const MockServer::Request& request) const;
    MockServer::Canned tevoSettings(const MockServer::Request& request) const;

    QList<const Fixture::Call*> callsIn(const Scope& scope) const;
    const Fixture::Call* findCall(const Scope& scope, const QString& id) const;

    const Fixture& m_fixture;
    int m_leadsPerPage;
    // Both sets hold live sessions only: signing in adds a secret, signing out removes it, and
    // they last no longer than this object.
    QSet<QByteArray> m_bearerTokens;
    QSet<QByteArray> m_cookies;
    QList<Fixture::TelegramLink> m_telegramLinks; // approving changes them
};

} // namespace quorvane::mock
