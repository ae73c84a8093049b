#pragma once

#include "account/CRMError.h"
#include "account/CRMPhase.h"
#include "account/CRMRecords.h"
#include "account/CRMRequests.h"
#include "account/CRMSettings.h"
#include "account/CRMSnapshot.h"
#include "account/KeychainItems.h"
#include "account/ReceptionSettings.h"
#include "account/SessionStamp.h"
#include "account/ShopRecords.h"
#include "core/Instant.h"
#include "platform/Keychain.h"
#include "platform/LaunchMode.h"
#include "platform/Settings.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

template <typename T>
class QFuture;

namespace quorvane {

class AudioPlayer;
class CacheQueue;
class DetailLoader;
class RecordingPlayer;
class Vault;

// The one client of the account server and the holder of what its refresh returned. Lives on the main
// thread; every published field is a property with its own change signal. What a refresh loaded is one
// snapshot, replaced whole and signalled only when it changed. Single records loaded on demand and the
// recordings' playback are parts of their own (details(), recordings()), which follow its session.
class CRM final : public QObject {
    Q_OBJECT

public:
    using OptionalText = std::optional<QString>;
    using OptionalInstant = std::optional<Instant>;
    using TextMap = CRMRequests::TextMap;
    using Answer = CRMRequests::Answer;
    using Route = CRMRequests::Route;

private:
    Q_PROPERTY(CRMPhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString baseURL READ baseURL WRITE setBaseURL NOTIFY baseURLChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool clickToCall READ clickToCall WRITE setClickToCall NOTIFY clickToCallChanged)
    Q_PROPERTY(ReceptionSettings reception READ reception WRITE setReception NOTIFY receptionChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(CRMSnapshot snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(QString bookingMonth READ bookingMonth WRITE setBookingMonth NOTIFY bookingMonthChanged)
    Q_PROPERTY(bool keepSignedIn READ keepSignedIn WRITE setKeepSignedIn NOTIFY keepSignedInChanged)
    Q_PROPERTY(bool relogging READ relogging NOTIFY reloggingChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(OptionalInstant lastRefresh READ lastRefresh NOTIFY lastRefreshChanged)

public:
    // Where the client keeps what outlives the process. The application passes the system keychain, its
    // launch mode and the system's audio player; tests pass a memory keychain, settings files of their
    // own and a fake player.
    struct Environment {
        Keychain* keychain = nullptr; // required; outlives the client
        std::function<std::unique_ptr<Settings>()> standardSettings = &Settings::standard;
        // The self-test suite, emptied on opening; used by every isolated run.
        std::function<std::unique_ptr<Settings>()> selfTestSettings = &Settings::selfTest;
        LaunchMode launchMode;
        // Required; called on the first playback of a recording.
        std::function<std::unique_ptr<AudioPlayer>()> audioPlayer;
        // Tests shorten the timeouts and sizes of a request.
        CRMRequests::Limits requestLimits;
    };

    // memoryOnly: nothing is read from, written to or removed from the keychain, and the self-test
    // settings suite is used. Throws std::invalid_argument without a keychain or an audio player.
    CRM(Environment environment, bool memoryOnly, QObject* parent = nullptr);
    ~CRM() override;

    CRMPhase phase() const { return m_phase; }
    const QString& baseURL() const { return m_baseURL; }
    void setBaseURL(const QString& value);
    const QString& email() const { return m_email; }
    void setEmail(const QString& value);
    bool clickToCall() const { return m_clickToCall; }
    void setClickToCall(bool value);
    const ReceptionSettings& reception() const { return m_reception; }
    void setReception(const ReceptionSettings& value);
    const QString& message() const { return m_message; }
    // What the last refresh loaded (with what a month's bookings added); empty while signed out.
    const CRMSnapshot& snapshot() const { return *m_snapshot; }
    // Any part may name the company; the next website refresh names it again.
    void setCompanyName(const QString& value);
    const QString& bookingMonth() const { return m_bookingMonth; }
    void setBookingMonth(const QString& value);
    bool keepSignedIn() const { return m_keepSignedIn; }
    void setKeepSignedIn(bool value);
    bool relogging() const { return m_relogging; }
    bool refreshing() const { return m_refreshing; }
    const OptionalInstant& lastRefresh() const { return m_lastRefresh; }
    // A call, a customer, a shop customer's history or a calendar month, loaded on demand.
    DetailLoader& details() { return *m_details; }
    // The call recordings' playback.
    RecordingPlayer& recordings() { return *m_recordings; }

    // A website sign-in holds the session: its requests carry the session cookie. The token itself
    // never leaves the client.
    bool websiteSession() const { return m_token && m_token->startsWith(u"web:"); }
    // The session held now, for work that must apply nothing once it has changed.
    SessionStamp stamp() const { return SessionStamp(m_token); }
    bool memoryOnly() const { return m_memoryOnly; }
    const QString& keychainService() const { return m_keychainService; }
    // The keychain the client keeps its items in, so the self-test runs can prove what it holds.
    const KeychainItems& keychainItems() const { return m_keychain; }
    // One entry per request sent: the method and the path without its query.
    const QStringList& requestLog() const { return m_requests.log(); }
    // Requests sent and not answered yet; a client destroyed before they end leaves the tasks that
    // await them suspended for good, so whoever ends a client waits for none.
    int transfersUnderWay() const { return m_requests.transfersUnderWay(); }
    // The sealed store of the response cache; nothing (the default) turns the cache off.
    void setCacheVault(Vault* vault) { m_cacheVault = vault; }

    // The identity of the signed-in account: the server's host, "|", the e-mail lower-cased and trimmed.
    // The host comes from the same checked address the requests use, so secrets and cached data kept
    // under it belong to the server the client really talks to.
    QString account() const;
    // The host of the base address, or the address text itself when it is not a usable address.
    QString host() const;
    // The client-interface address of a path ("/customers", "/calls?customer=…"); throws
    // CRMError::invalidBase unless the base address is https, or http on this computer's loopback.
    QUrl apiURL(const QString& path) const;

    void loadReception();
    void saveReception();

    // The request layer's two interfaces (CRMRequests): the client interface with the session's
    // credential when authorized, the website interface with its Origin and session cookie.
    QCoro::Task<Answer> send(QString method, QString path, std::optional<TextMap> json = std::nullopt,
                             TextMap headers = {}, bool authorized = true, Route route = {})
    {
        return m_requests.send(std::move(method), std::move(path), std::move(json), std::move(headers), authorized,
                               std::move(route));
    }
    QCoro::Task<Answer> websiteRequest(QString method, QString path, std::optional<TextMap> json = std::nullopt,
                                       Route route = {})
    {
        return m_requests.websiteRequest(std::move(method), std::move(path), std::move(json), std::move(route));
    }
    // A GET of the client interface decoded from its "data" envelope; made for the record lists the
    // client and its callers read (CRM.cpp).
    template <class T>
    QCoro::Task<T> get(QString path, Route route = {});

    // The short text a refresh shows for a failed source.
    static QString friendly(const std::exception& error);

    // Signs in with the e-mail held and this password; the outcome is in phase, message and the token.
    QCoro::Task<> signIn(QString password);
    // Renews an ended website session with the kept password; true when a new session was obtained.
    QCoro::Task<bool> silentRelogin();
    QCoro::Task<> signOut();
    // Empties every list loaded from the server; the parts forget their details (cleared).
    void clear();

    // Reloads everything from the server and publishes it in one step; never fails: a source that
    // fails leaves its text in issues while the others still load. A no-op while one runs; a silent
    // re-login meanwhile makes the running one load once more with the renewed session. Every source
    // has its own connection, and the whole refresh its own time limit.
    QCoro::Task<> refresh();

    // The sealed record of the response cache for this server address and login.
    QString cacheRecord() const;

    // Four digits, "-", two digits: the month texts the website's calendar takes.
    static bool isMonth(const QString& text);
    // Merges a calendar month's bookings into the shown ones, by id, the month's copies winning.
    void mergeBookings(const QList<CRMBooking>& month);

Q_SIGNALS:
    void phaseChanged();
    void baseURLChanged();
    void emailChanged();
    void clickToCallChanged();
    void receptionChanged();
    void messageChanged();
    void snapshotChanged();
    void bookingMonthChanged();
    void keepSignedInChanged();
    void reloggingChanged();
    void refreshingChanged();
    void lastRefreshChanged();
    // clear() emptied the lists: whatever was loaded for the session that ended goes too.
    void cleared();

private:
    struct LeadPages {
        QString company;
        qint64 total = 0;
        QList<CRMCustomer> leads; // mapped as the client shows them
    };

    QCoro::Task<> startUp();
    TextMap loginBody(const QString& password) const;
    // The first "client_session" cookie of a login answer, when it is 64 lower-case hex digits.
    std::optional<QString> sessionCookie(const Answer& answer) const;
    QCoro::Task<> signInNative(QString password);
    QCoro::Task<> signInWebsite(QString password);
    void expire();
    QCoro::Task<> reloginAfterExpiry();
    // The renewed session's first refresh; after the pass still running, when one runs.
    void refreshRenewed();

    // One pass of a refresh. Both give the sealing of the snapshot they applied, when they applied one.
    QCoro::Task<QFuture<void>> refreshClient();
    QCoro::Task<QFuture<void>> refreshWebsite();
    // Ends a pass whose answers still belong to the session it `started` in: `fill` sets the loaded
    // lists and the issues on a copy of the shown snapshot, which is published when it differs; then
    // the time, and the snapshot saved. `fill` may run twice.
    QCoro::Task<QFuture<void>> applied(OptionalText started, std::function<void(CRMSnapshot&)> fill);
    QCoro::Task<LeadPages> loadAllLeads(OptionalText token, QDeadlineTimer ends);
    template <class T>
    QCoro::Task<T> websiteRecord(QString path, Route route);
    // Bookings by id, later copies replacing earlier ones, in ascending order of their start text.
    static QList<CRMBooking> mergedBookings(const QList<CRMBooking>& first, const QList<CRMBooking>& second);

    // Shows the newest snapshot of this login, once every save queued before it has landed; nothing
    // when the session or the lists changed meanwhile.
    QCoro::Task<> restoreCache();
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
    void setPhase(CRMPhase value) { publish(m_phase, value, &CRM::phaseChanged); }
    void setMessage(QString value) { publish(m_message, std::move(value), &CRM::messageChanged); }
    void setRelogging(bool value) { publish(m_relogging, value, &CRM::reloggingChanged); }
    void setRefreshing(bool value) { publish(m_refreshing, value, &CRM::refreshingChanged); }

    CRMPhase m_phase = CRMPhase::signedOut;
    QString m_baseURL;
    QString m_email;
    bool m_clickToCall = false;
    ReceptionSettings m_reception;
    QString m_message;
    QString m_bookingMonth;
    std::shared_ptr<const CRMSnapshot> m_snapshot;
    bool m_keepSignedIn = true;
    bool m_relogging = false;
    bool m_refreshing = false;
    OptionalInstant m_lastRefresh;

    OptionalText m_token;
    // Counts the user's sign-ins and sign-outs: a renewal still on its way leaves a later choice standing.
    quint64 m_sessionChoice = 0;
    // A silent re-login renewed the session while a refresh pass ran: the refresh runs once more.
    bool m_refreshAgain = false;
    // The session a silent re-login gave, while no refresh with it has been applied yet: refused too,
    // it ends instead of renewing again, so a server that keeps refusing cannot keep it looping.
    bool m_renewalUnconfirmed = false;
    KeychainItems m_keychain;
    LaunchMode m_launchMode;
    bool m_memoryOnly;
    // Isolated runs keep their settings and keychain items apart from the user's.
    bool m_isolated;
    CRMSettings m_settings;
    QString m_keychainService;
    CRMRequests m_requests;
    Vault* m_cacheVault = nullptr;
    // Goes before the fields above: its destructor waits for the snapshots still being sealed.
    std::unique_ptr<CacheQueue> m_cacheQueue;
    // Last, so that they go first, while the client they follow still stands.
    std::unique_ptr<RecordingPlayer> m_recordings;
    std::unique_ptr<DetailLoader> m_details;
};

} // namespace quorvane
