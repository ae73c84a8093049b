#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"
#include "hub/Reveal.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace quorvane {

class CRM;
class Store;
class Vault;
struct ClientData;

// One message of the test window's chat, stored under its property names.
struct SmoothMessage {
    Uuid id = Uuid::create();
    QString role; // "You" or "Tevo"
    QString text;

    static constexpr auto fields()
    {
        using R = SmoothMessage;
        return std::tuple{json::field("id", &R::id), json::field("role", &R::role), json::field("text", &R::text)};
    }
    bool operator==(const SmoothMessage&) const = default;
};

// One entry of the test window's activity feed; never stored. The id is the de-duplication key:
// "lead:", "booking:", "due:" or "sync:" and the source's own key.
struct ActivityEvent {
    QString id;
    QString text;
    Instant date;
    QString page; // the page-table name a tap opens

    bool operator==(const ActivityEvent&) const = default;
};

// The assistant of the test workspace window: the chat of the active identity, kept sealed as
// "chat-<hash>", answered by LocalAssistant and revealed word by word; the activity feed made from each
// refresh; and the dock and palette switches the window reads. Lives on the main thread; every
// published field is a property whose change signal is emitted when its value changes.
class SmoothAssistant final : public QObject {
    Q_OBJECT

public:
    using Messages = QList<SmoothMessage>;
    using Activity = QList<ActivityEvent>;
    // The pause before each revealed word; tests hand in one they step themselves.
    using Sleeper = Reveal::Sleeper;

    static constexpr qsizetype savedMessages = 200;
    static constexpr qsizetype activityLimit = 60;
    static constexpr std::chrono::milliseconds wordPause{18};

private:
    Q_PROPERTY(Messages messages READ messages NOTIFY messagesChanged)
    Q_PROPERTY(bool thinking READ thinking NOTIFY thinkingChanged)
    Q_PROPERTY(QString reveal READ reveal NOTIFY revealChanged)
    Q_PROPERTY(bool dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(bool palette READ palette WRITE setPalette NOTIFY paletteChanged)
    Q_PROPERTY(Activity activity READ activity NOTIFY activityChanged)

public:
    explicit SmoothAssistant(QObject* parent = nullptr);

    // Oldest first.
    const Messages& messages() const { return m_messages; }
    // A reply is being prepared or revealed; no question is taken meanwhile.
    bool thinking() const { return m_thinking; }
    // The words of the pending reply revealed so far.
    const QString& reveal() const { return m_reveal; }
    bool dock() const { return m_dock; }
    void setDock(bool value);
    bool palette() const { return m_palette; }
    void setPalette(bool value);
    // Newest first, at most activityLimit entries.
    const Activity& activity() const { return m_activity; }

    // Every event id made since the last identity change, also those cut from `activity`.
    const QSet<QString>& seen() const { return m_seen; }
    const QString& identity() const { return m_identity; }
    Vault* vault() const { return m_vault; }
    // "chat-" + the hex SHA-256 of the identity; empty before the first activation.
    const QString& record() const { return m_record; }

    void setSleeper(Sleeper sleeper) { m_sleep = std::move(sleeper); }

    // Loads the identity's chat (empty when missing or unreadable) and starts its feed empty; a running
    // reveal is dropped. The same identity again changes nothing.
    void activate(const QString& identity, Vault* vault);
    // Records the trimmed question, moves `store` (when given) to the reply's page and filter at once,
    // then reveals the reply, at once under reduce motion. Blank text, or a question while thinking,
    // is dropped.
    void ask(const QString& text, const CRM& crm, Store* store, bool reduceMotion);
    void ask(const QString& text, const ClientData& crm, Store* store, bool reduceMotion);
    // Seals the last savedMessages messages under `record`; without a vault, or when saving fails, the
    // chat lives in memory only.
    void save();
    // Adds an event for each new lead, booking and overdue shop customer and for the refresh itself.
    // The events are made away from the main thread and shown in one step when ready; a newer refresh,
    // or another identity, drops what an older one still makes. Ends once they are shown or dropped.
    QCoro::Task<> refreshed(const CRM& crm);
    QCoro::Task<> refreshed(ClientData crm);

    // The feed a refresh leaves: `feed` with an event for each record of `crm` whose id it has not seen,
    // newest first and cut to activityLimit, and every id made so far. A record without a time of its
    // own is dated `now`.
    struct Feed {
        Activity activity;
        QSet<QString> seen;
    };
    static Feed fed(Feed feed, const ClientData& crm, Instant now);

Q_SIGNALS:
    void messagesChanged();
    void thinkingChanged();
    void revealChanged();
    void dockChanged();
    void paletteChanged();
    void activityChanged();

private:
    static QCoro::Task<> revealReply(QPointer<SmoothAssistant> assistant, QString text, bool reduceMotion,
                                     quint64 generation);
    void append(const QString& role, const QString& text);
    void setMessages(const Messages& value);
    void setThinking(bool value);
    void setReveal(const QString& value);
    void setActivity(const Activity& value);

    Messages m_messages;
    bool m_thinking = false;
    QString m_reveal;
    bool m_dock = false;
    bool m_palette = false;
    Activity m_activity;
    QSet<QString> m_seen;
    QString m_identity;
    Vault* m_vault = nullptr;
    QString m_record;
    // Renewed by every activation: a reveal or feed started under an older one shows nothing.
    quint64 m_generation = 0;
    // Renewed by every refresh: only the newest one's events are shown.
    quint64 m_feedTicket = 0;
    Sleeper m_sleep; // none: a timer
};

} // namespace quorvane
