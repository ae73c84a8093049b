#pragma once

#include "account/CRMError.h"
#include "account/CRMRequests.h"
#include "account/ReceptionSettings.h"
#include "platform/LaunchMode.h"
#include "platform/Settings.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

class AccountSession;
class AudioPlayer;
class CRMSettings;
class DetailLoader;
class Keychain;
class RecordingPlayer;
class Refresher;

// The one client of the account server: its address, the request layer and the identity of the
// account, on the main thread, with one property and change signal per published field. Each job is a
// part of its own: the session (session()), the refresh and its snapshot (refresher()), single records
// loaded on demand (details()) and the recordings' playback (recordings()); the parts follow the session.
class CRM final : public QObject {
    Q_OBJECT

public:
    using TextMap = CRMRequests::TextMap;
    using Answer = CRMRequests::Answer;
    using Route = CRMRequests::Route;

private:
    Q_PROPERTY(QString baseURL READ baseURL WRITE setBaseURL NOTIFY baseURLChanged)
    Q_PROPERTY(bool clickToCall READ clickToCall WRITE setClickToCall NOTIFY clickToCallChanged)
    Q_PROPERTY(ReceptionSettings reception READ reception WRITE setReception NOTIFY receptionChanged)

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

    const QString& baseURL() const { return m_baseURL; }
    void setBaseURL(const QString& value);
    bool clickToCall() const { return m_clickToCall; }
    void setClickToCall(bool value);
    const ReceptionSettings& reception() const { return m_reception; }
    void setReception(const ReceptionSettings& value);
    // Sign-in, renewal, sign-out and the keychain items of the session.
    AccountSession& session() { return *m_session; }
    const AccountSession& session() const { return *m_session; }
    // The refresh and the snapshot it publishes, with the response cache.
    Refresher& refresher() { return *m_refresher; }
    const Refresher& refresher() const { return *m_refresher; }
    // A call, a customer, a shop customer's history or a calendar month, loaded on demand.
    DetailLoader& details() { return *m_details; }
    // The call recordings' playback.
    RecordingPlayer& recordings() { return *m_recordings; }

    // One entry per request sent: the method and the path without its query.
    const QStringList& requestLog() const { return m_requests.log(); }
    // Requests sent and not answered yet; a client destroyed before they end leaves the tasks that
    // await them suspended for good, so whoever ends a client waits for none.
    int transfersUnderWay() const { return m_requests.transfersUnderWay(); }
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

    // Ends what was loaded for the session: every part empties what it holds (cleared).
    void clear();

Q_SIGNALS:
    void baseURLChanged();
    void clickToCallChanged();
    void receptionChanged();
    // clear(): whatever was loaded for the session that ended goes.
    void cleared();

private:
    template <class T, class Signal>
    void publish(T& field, T value, Signal signal)
    {
        field = std::move(value);
        Q_EMIT(this->*signal)();
    }

    QString m_baseURL;
    bool m_clickToCall = false;
    ReceptionSettings m_reception;
    std::unique_ptr<CRMSettings> m_settings;
    // The parts, in the order they follow one another, so that each goes before what it follows. The
    // request layer asks the session for its token, and the parts after it send through it.
    std::unique_ptr<AccountSession> m_session;
    CRMRequests m_requests;
    std::unique_ptr<Refresher> m_refresher;
    std::unique_ptr<RecordingPlayer> m_recordings;
    std::unique_ptr<DetailLoader> m_details;
};

} // namespace quorvane
