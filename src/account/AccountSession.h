#pragma once

#include "account/CRMPhase.h"
#include "account/KeychainItems.h"
#include "account/SessionStamp.h"
#include "platform/LaunchMode.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quorvane {

class CRM;
class CRMSettings;

// The account client's one session with the server: signing in through either interface, keeping the
// token in the keychain across launches, renewing an ended website session with the kept password,
// signing out and ending a session the server refused. It knows nothing of what a refresh loaded: what
// follows the opening of a session is handed in, and a renewal is announced.
class AccountSession final : public QObject {
    Q_OBJECT

    Q_PROPERTY(CRMPhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool keepSignedIn READ keepSignedIn WRITE setKeepSignedIn NOTIFY keepSignedInChanged)
    Q_PROPERTY(bool relogging READ relogging NOTIFY reloggingChanged)

public:
    // What an opening session waits for before it shows as signed in (`restore`: the lists kept for
    // this login) and after (`refresh`: its first refresh).
    struct Opening {
        std::function<QCoro::Task<>()> restore;
        std::function<QCoro::Task<>()> refresh;
    };

    // memoryOnly: nothing is read from, written to or removed from the keychain. An isolated run keeps
    // its keychain items apart from the user's.
    AccountSession(CRM& client, CRMSettings& settings, Keychain& keychain, LaunchMode launchMode, bool memoryOnly,
                   bool isolated, Opening opening);

    CRMPhase phase() const { return m_phase; }
    // The last sign-in status or error sentence.
    const QString& message() const { return m_message; }
    const QString& email() const { return m_email; }
    void setEmail(const QString& value);
    // Keep the password of a website sign-in for a silent re-login; off removes a kept one.
    bool keepSignedIn() const { return m_keepSignedIn; }
    void setKeepSignedIn(bool value);
    // A silent re-login is running.
    bool relogging() const { return m_relogging; }

    // A token is held: requests may carry it.
    bool hasToken() const { return m_token.has_value(); }
    // A website sign-in holds the session: its requests carry the session cookie. The token itself
    // never leaves the client.
    bool websiteSession() const { return m_token && m_token->startsWith(u"web:"); }
    // The session held now, for work that must apply nothing once it has changed.
    SessionStamp stamp() const { return SessionStamp(m_token); }
    bool memoryOnly() const { return m_memoryOnly; }
    const QString& keychainService() const { return m_keychainService; }
    // The keychain the session keeps its items in, so the self-test runs can prove what it holds.
    const KeychainItems& keychainItems() const { return m_keychain; }

    // Signs in with the e-mail held and this password; the outcome is in phase, message and the token.
    QCoro::Task<> signIn(QString password);
    // Renews an ended website session with the kept password; true when a new session was obtained.
    QCoro::Task<bool> silentRelogin();
    QCoro::Task<> signOut();
    // The server took the session held now: a later refusal of it may be renewed again.
    void confirm() { m_renewalUnconfirmed = false; }

Q_SIGNALS:
    void phaseChanged();
    void messageChanged();
    void emailChanged();
    void keepSignedInChanged();
    void reloggingChanged();
    // A silent re-login gave a new session, which wants a refresh of its own.
    void renewed();

private:
    friend class CRM;

    // What the request layer sends and what ends it: only the client reaches these.
    const std::optional<QString>& token() const { return m_token; }
    void expire();
    // At most one start-up action, once the event loop runs: a mock sign-in, a stored session or a
    // silent re-login.
    void startUpLater();

    QCoro::Task<> startUp();
    QMap<QString, QString> loginBody(const QString& password) const;
    QCoro::Task<> signInNative(QString password);
    QCoro::Task<> signInWebsite(QString password);
    QCoro::Task<> reloginAfterExpiry();

    template <class T, class Signal>
    void publish(T& field, T value, Signal signal)
    {
        field = std::move(value);
        Q_EMIT(this->*signal)();
    }
    void setPhase(CRMPhase value) { publish(m_phase, value, &AccountSession::phaseChanged); }
    void setMessage(QString value) { publish(m_message, std::move(value), &AccountSession::messageChanged); }
    void setRelogging(bool value) { publish(m_relogging, value, &AccountSession::reloggingChanged); }

    CRM& m_client;
    CRMSettings& m_settings;
    Opening m_opening;
    CRMPhase m_phase = CRMPhase::signedOut;
    QString m_message;
    QString m_email;
    bool m_keepSignedIn = true;
    bool m_relogging = false;

    std::optional<QString> m_token;
    // Counts the user's sign-ins and sign-outs: a renewal still on its way leaves a later choice standing.
    quint64 m_sessionChoice = 0;
    // The session a silent re-login gave, while no refresh with it has been applied yet: refused too,
    // it ends instead of renewing again, so a server that keeps refusing cannot keep it looping.
    bool m_renewalUnconfirmed = false;
    KeychainItems m_keychain;
    LaunchMode m_launchMode;
    bool m_memoryOnly;
    bool m_isolated;
    QString m_keychainService;
};

} // namespace quorvane
