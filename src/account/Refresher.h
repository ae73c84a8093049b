#pragma once

#include "account/CRMSnapshot.h"
#include "account/SessionStamp.h"
#include "core/Instant.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

template <typename T>
class QFuture;

namespace quorvane {

class AccountSession;
class CRM;
class CacheQueue;
class Vault;
struct RequestRoute;

// Reloads what the account client shows and publishes it as one snapshot, replaced whole and signalled
// only when it changed; keeps the last one of each login in the sealed response cache. It sends with
// the session's credential and follows it: a renewed session gets a refresh of its own, and the end of
// a session empties the snapshot.
class Refresher final : public QObject {
    Q_OBJECT

public:
    using OptionalInstant = std::optional<Instant>;

private:
    Q_PROPERTY(CRMSnapshot snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(QString bookingMonth READ bookingMonth WRITE setBookingMonth NOTIFY bookingMonthChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(OptionalInstant lastRefresh READ lastRefresh NOTIFY lastRefreshChanged)

public:
    // `refreshLimit`: every source and page of one refresh ends by then.
    Refresher(CRM& client, AccountSession& session, std::chrono::milliseconds refreshLimit);
    ~Refresher() override;

    // What the last refresh loaded (with what a month's bookings added); empty while signed out.
    const CRMSnapshot& snapshot() const { return *m_snapshot; }
    // Any part may name the company; the next website refresh names it again.
    void setCompanyName(const QString& value);
    // The calendar month ("yyyy-MM") a website refresh asks for; the shop's current month at first.
    const QString& bookingMonth() const { return m_bookingMonth; }
    void setBookingMonth(const QString& value);
    bool refreshing() const { return m_refreshing; }
    const OptionalInstant& lastRefresh() const { return m_lastRefresh; }
    // The sealed store of the response cache; nothing (the default) turns the cache off.
    void setCacheVault(Vault* vault) { m_cacheVault = vault; }

    // Reloads everything from the server and publishes it in one step; never fails: a source that
    // fails leaves its text in issues while the others still load. A no-op while one runs; a silent
    // re-login meanwhile makes the running one load once more with the renewed session. Every source
    // has its own connection, and the whole refresh its own time limit.
    QCoro::Task<> refresh();
    // Shows the newest snapshot of this login, once every save queued before it has landed; nothing
    // when the session or the lists changed meanwhile. An opening session waits for it.
    QCoro::Task<> restoreCache();

    // The sealed record of the response cache for this server address and login.
    QString cacheRecord() const;

    // Four digits, "-", two digits: the month texts the website's calendar takes.
    static bool isMonth(const QString& text);
    // Merges a calendar month's bookings into the shown ones, by id, the month's copies winning.
    void mergeBookings(const QList<CRMBooking>& month);

Q_SIGNALS:
    void snapshotChanged();
    void bookingMonthChanged();
    void refreshingChanged();
    void lastRefreshChanged();

private:
    struct LeadPages {
        QString company;
        qint64 total = 0;
        QList<CRMCustomer> leads; // mapped as the client shows them
    };

    // The session ended: nothing loaded for it stays on show.
    void clear();
    // The renewed session's first refresh; after the pass still running, when one runs.
    void refreshRenewed();

    // One pass of a refresh. Both give the sealing of the snapshot they applied, when they applied one.
    QCoro::Task<QFuture<void>> refreshClient();
    QCoro::Task<QFuture<void>> refreshWebsite();
    // Ends a pass whose answers still belong to the session it `started` in: `fill` sets the loaded
    // lists and the issues on a copy of the shown snapshot, which is published when it differs; then
    // the time, and the snapshot saved. `fill` may run twice.
    QCoro::Task<QFuture<void>> applied(SessionStamp started, std::function<void(CRMSnapshot&)> fill);
    QCoro::Task<LeadPages> loadAllLeads(SessionStamp started, QDeadlineTimer ends);
    template <class T>
    QCoro::Task<T> websiteRecord(QString path, RequestRoute route);
    // Bookings by id, later copies replacing earlier ones, in ascending order of their start text.
    static QList<CRMBooking> mergedBookings(const QList<CRMBooking>& first, const QList<CRMBooking>& second);

    // Hands the shown lists to the cache queue; the future ends when they are sealed (or not, silently).
    QFuture<void> saveCache();

    // Replaces the shown snapshot; the one replaced is freed away from the main thread.
    void publishSnapshot(std::shared_ptr<const CRMSnapshot> next);
    // Publishes the shown snapshot with `change` applied, when that differs from it. Lists not replaced
    // are the shown ones and compare at once; for changes of a few records.
    void changeSnapshot(const std::function<void(CRMSnapshot&)>& change);

    template <class T, class Signal>
    void publish(T& field, T value, Signal signal)
    {
        field = std::move(value);
        Q_EMIT(this->*signal)();
    }
    void setRefreshing(bool value) { publish(m_refreshing, value, &Refresher::refreshingChanged); }

    CRM& m_client;
    AccountSession& m_session;
    std::chrono::milliseconds m_refreshLimit;
    QString m_bookingMonth;
    std::shared_ptr<const CRMSnapshot> m_snapshot;
    bool m_refreshing = false;
    OptionalInstant m_lastRefresh;
    // A silent re-login renewed the session while a refresh pass ran: the refresh runs once more.
    bool m_refreshAgain = false;
    Vault* m_cacheVault = nullptr;
    // Last: its destructor waits for the snapshots still being sealed.
    std::unique_ptr<CacheQueue> m_cacheQueue;
};

} // namespace quorvane
