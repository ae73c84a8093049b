#pragma once

#include "mock-server/Fixture.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

namespace quorvane::mock {

class Routes;

struct MockServerOptions {
    int scale = 0;          // 0: the small demonstration fixture; N: N shop customers, N/2 leads, N calls, N/4 bookings
    QDate today;            // the fixture's today; invalid: the current day in the shop's zone
    int leadsPerPage = 200; // website leads per "/workspace" page
};

// The localhost account server for self-tests, demonstrations and client tests. It speaks both of the
// account server's interfaces over plain HTTP on 127.0.0.1 only, from a deterministic fixture.
//
// One process serves every run at once: the first path segments of a request may name scenarios,
// which combine, before the interface path ("/calls-ready/api/v1/client/calls"):
//   (none)                the whole account; the client interface signs in natively
//   /not-deployed         every route answers 404 with an HTML body
//   /website-login        the client interface's POST and DELETE "/session" answer 404 (HTML), so a
//                         client falls back to the website login; everything else as without
//   /calls-ready          as /website-login, and the call list holds exactly two incoming calls and
//                         one outgoing call, the first carrying a transcript and a recording
//   /calls-not-deployed   the whole client interface answers 404 (HTML); the website interface works
// Sessions are shared by all scenarios: a token issued under one prefix works under every other.
class MockServer : public QObject {
    Q_OBJECT
public:
    using Options = MockServerOptions;

    enum class Scenario { Plain, NotDeployed, WebsiteLogin, CallsReady, CallsNotDeployed };

    struct Request {
        QByteArray method;
        QString path;                          // as sent, scenario prefix included, without the query
        QString query;                         // as sent, without the "?"
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;                       // in the log, empty when larger than loggedBodyBytes
    };

    // A fixed answer. Also what the routes produce.
    struct Canned {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
    };

    // The log keeps the latest requests, and no large body: a long run or a flood of posts cannot
    // fill the memory.
    static constexpr qsizetype loggedRequests = 10000;
    static constexpr qsizetype loggedBodyBytes = 64 * 1024;
    // A request body larger than this is answered 413 and its connection closed while it arrives.
    static constexpr qint64 bodyLimit = 1024 * 1024;

    explicit MockServer(Options options = {}, QObject* parent = nullptr);
    ~MockServer() override;

    // Listens on 127.0.0.1 (0: any free port). Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;
    QUrl scenarioUrl(const QString& prefix) const;
    QUrl scenarioUrl(Scenario scenario) const;
    static QString prefix(Scenario scenario);

    // The latest requests, oldest first.
    QList<Request> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Answers (method, path) with `canned` instead of the fixture: the next `times` requests, or every
    // one when `times` is 0. The path is matched as the client sends it, scenario prefix included; a
    // path holding "?" is matched together with its query.
    void setOverride(const QByteArray& method, const QString& path, const Canned& canned, int times = 0);
    void clearOverrides();
    // Holds the fixture's answer to (method, path) back for `delayMs`, so tests can make answers
    // arrive in another order than their requests.
    void setDelay(const QByteArray& method, const QString& path, int delayMs);
    void clearDelays();
    // Ends every delay: the answers held back are sent on the next turn of the event loop and none is
    // held any more, so a test ends a wait once it has seen what happens meanwhile, not after a guess.
    void releaseHeld();

    const Fixture& fixture() const { return m_fixture; }

private:
    class Http;
    class Tcp;
    // Logs the request and picks its answer: an override, else the routes (held back by any delay).
    Canned answer(Request request);
    static QString key(const QByteArray& method, const QString& path);

    Fixture m_fixture;
    std::unique_ptr<Routes> m_routes;
    std::unique_ptr<Http> m_http;
    quint16 m_port = 0;
    QList<Request> m_requests;
    struct Override {
        Canned canned;
        int left; // answers still to give; negative: for ever
    };
    QHash<QString, Override> m_overrides;
    QHash<QString, int> m_delays;
};

} // namespace quorvane::mock
