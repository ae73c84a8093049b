#pragma once

#include "platform/Publish.h"

#include "account/ServerTime.h"
#include "core/Instant.h"
#include "core/OptionalText.h"
#include "core/json/RecordFields.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorvane {

class CRM;

// A Telegram chat the server has linked to the account.
struct TGLink {
    QString id; // approving needs it to be UUID text
    OptionalText title;
    OptionalText chat_type;
    std::optional<bool> active;
    std::optional<bool> pending;
    InlineOptional<ServerTime> linked_at;

    static constexpr auto fields()
    {
        using R = TGLink;
        return std::tuple{
            field("id", &R::id),         field("title", &R::title),     field("chat_type", &R::chat_type),
            field("active", &R::active), field("pending", &R::pending), field("linked_at", &R::linked_at)};
    }
    bool operator==(const TGLink&) const = default;

    // The title, else "Private chat" for a one-to-one chat, else "Telegram group".
    QString name() const;
    // In force and not waiting for approval: a pending link is never counted as active.
    bool isActive() const { return active.value_or(false) && !pending.value_or(false); }
};

// One message of a linked chat, as the server keeps it.
struct TGMessage {
    QString id; // unique within the account
    OptionalText link_id;
    OptionalText direction; // "outbound" for the bot's own replies
    OptionalText sender_name;
    OptionalText body;
    InlineOptional<ServerTime> created_at;

    static constexpr auto fields()
    {
        using R = TGMessage;
        return std::tuple{field("id", &R::id),
                          field("link_id", &R::link_id),
                          field("direction", &R::direction),
                          field("sender_name", &R::sender_name),
                          field("body", &R::body),
                          field("created_at", &R::created_at)};
    }
    bool operator==(const TGMessage&) const = default;

    bool outbound() const { return direction == u"outbound"; }
};

// An offer to add the bot to a group: the link to open and the command to send there.
struct TGConnect {
    OptionalText url;
    OptionalText groupCommand;
    std::optional<qint64> expiresInSeconds;

    static constexpr auto fields()
    {
        using R = TGConnect;
        return std::tuple{field("url", &R::url), field("groupCommand", &R::groupCommand),
                          field("expiresInSeconds", &R::expiresInSeconds)};
    }
    bool operator==(const TGConnect&) const = default;
};

// The answer to reading the account's Telegram chats.
struct TGWorkspace {
    QList<TGLink> links;
    QList<TGMessage> messages;
    std::optional<bool> telegramReady; // absent counts as ready

    static constexpr auto fields()
    {
        using R = TGWorkspace;
        return std::tuple{field("links", &R::links), field("messages", &R::messages),
                          field("telegramReady", &R::telegramReady)};
    }
};

// The application's view of the shop's Telegram link: which chats the server linked, their recent
// messages (handed to the hub's mirror), approval of a waiting chat and the connect offer. It never
// sends a Telegram message. Lives on the main thread; every published field is a property whose change
// signal is emitted when its value changes.
class TelegramGroup final : public QObject {
    Q_OBJECT

public:
    struct Phase {
        enum class Kind { unavailable, unknown, checking, linked, pending, notLinked };
        Kind kind = Kind::unknown;
        QString text; // what the owner is shown; only for unavailable

        static Phase unavailable(QString text) { return {Kind::unavailable, std::move(text)}; }
        bool operator==(const Phase&) const = default;
    };
    using Links = QList<TGLink>;
    using OptionalConnect = std::optional<TGConnect>;
    using OptionalInstant = std::optional<Instant>;
    using TextMap = QMap<QString, QString>;
    // Sends (method, path, JSON body) over the website interface and gives the answer's body.
    using Transport = std::function<QCoro::Task<QByteArray>(QString, QString, std::optional<TextMap>)>;

private:
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(Links links READ links NOTIFY linksChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(OptionalConnect connect READ connect NOTIFY connectChanged)
    Q_PROPERTY(OptionalInstant lastCheck READ lastCheck NOTIFY lastCheckChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit TelegramGroup(QObject* parent = nullptr);

    const Phase& phase() const { return m_phase; }
    const Links& links() const { return m_links; }
    bool ready() const { return m_ready; }
    const OptionalConnect& connect() const { return m_connect; }
    const OptionalInstant& lastCheck() const { return m_lastCheck; }
    bool busy() const { return m_busy; }

    // Active links in the server's order; the first is the group shown as linked.
    Links active() const;
    Links pendingLinks() const;

    // Forgets what belonged to the previous identity. Answers to requests sent before it change
    // nothing but `busy`, so a new identity never shows the previous account's group.
    void reset();
    // Requests go over the client's website interface while it holds a website session; any other
    // state leaves no transport, and the next refresh reports the mirror unavailable.
    void attach(CRM& crm);

    // Reads the links and gives the messages of the answer; no messages on any failure.
    QCoro::Task<QList<TGMessage>> refresh();
    // Approves a waiting chat, then refreshes. True only when the server accepted the approval for
    // the current identity; nothing is sent for an id that is not UUID text.
    QCoro::Task<bool> approve(TGLink link);
    // Asks for a connect offer and keeps it in `connect`.
    QCoro::Task<> createLink();

    // The text shown for a failed request.
    static QString describe(const std::exception& error);

Q_SIGNALS:
    void phaseChanged();
    void linksChanged();
    void readyChanged();
    void connectChanged();
    void lastCheckChanged();
    void busyChanged();

private:
    template <class T>
    void publish(T& field, const T& value, void (TelegramGroup::*changed)())
    {
        quorvane::publish(this, field, value, changed);
    }
    void setPhase(const Phase& value) { publish(m_phase, value, &TelegramGroup::phaseChanged); }
    void setBusy(bool value) { publish(m_busy, value, &TelegramGroup::busyChanged); }
    void fail(const std::exception& error) { setPhase(Phase::unavailable(describe(error))); }
    // The object still exists and no reset() came between a request and its answer.
    static bool current(const QPointer<TelegramGroup>& group, quint64 generation)
    {
        return group && group->m_generation == generation;
    }

    Phase m_phase;
    Links m_links;
    bool m_ready = true;
    OptionalConnect m_connect;
    OptionalInstant m_lastCheck;
    bool m_busy = false;

    Transport m_transport;
    quint64 m_generation = 0; // bumped by reset()
};

} // namespace quorvane
