#pragma once

#include "platform/Publish.h"

#include "account/KeychainItems.h"
#include "account/ShopRecords.h"
#include "core/Instant.h"
#include "core/OptionalText.h"
#include "core/Tint.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"
#include "hub/Announcer.h"
#include "hub/HubRecords.h"
#include "hub/IdSet.h"
#include "hub/ReminderQueue.h"
#include "hub/Reveal.h"
#include "hub/TelegramGroup.h"
#include "hub/UnifiedLead.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

class CRM;
class Settings;
class SoundPlayer;
class Store;
class TenantStore;
class Vault;
struct AgentPreferences;
struct CRMCall;
struct CRMCallDetail;
struct ClientData;
struct Derived;
class PeopleIndex;
class SaveQueue;
struct TenantWorkspace;

// One line of the assistant chat.
struct ChatLine {
    Uuid id = Uuid::create();
    QString role; // "You", "Tevo", or a Telegram sender
    QString text;
    OptionalText page; // the page-table name the line is about
    Instant date = Instant::now();
    OptionalText link;   // "page:", "call:", "lead:", "shop:" or "booking:" link
    OptionalText kind;   // tag of an automatic line; picks its bubble's icon, tint and caption
    OptionalText detail; // kind of detail rows shown under the line

    static constexpr auto fields()
    {
        using R = ChatLine;
        return std::tuple{json::field("id", &R::id),     json::field("role", &R::role),
                          json::field("text", &R::text), json::field("page", &R::page),
                          json::field("date", &R::date), json::field("link", &R::link),
                          json::field("kind", &R::kind), json::field("detail", &R::detail)};
    }
    bool operator==(const ChatLine&) const = default;
};

// One entry of the activity feed; never stored. The id's prefix tells its origin: "call-", "lead-",
// "booking-", "cat-", "due-" for events made from server data, "local-" for events made here.
struct FeedEvent {
    QString id;
    QString icon; // symbol name
    Tint tint = Tint::Blue;
    QString title;
    QString detail; // may be empty
    Instant date;
    QString page; // the page-table name the event opens
    bool isNew = false;

    bool isLocal() const { return id.startsWith(u"local-"); }
    bool operator==(const FeedEvent&) const = default;
};

// A saved login of other shop software; its password lives in the keychain, never here.
struct SourceConnection {
    Uuid id;
    QString name;
    QString url; // the sign-in address exactly as typed
    QString username;
    Instant added;

    static constexpr auto fields()
    {
        using R = SourceConnection;
        return std::tuple{json::field("id", &R::id), json::field("name", &R::name), json::field("url", &R::url),
                          json::field("username", &R::username), json::field("added", &R::added)};
    }
    bool operator==(const SourceConnection&) const = default;
};

// The application-wide hub of the main window: the chat, the activity feed, the lead sources, the
// possible customers, the contact log and the reminder queue of the active identity. Lives on the main thread; every published field is a
// property whose change signal is emitted when its value changes.
class LiveHub final : public QObject {
    Q_OBJECT

public:
    using Chat = QList<ChatLine>;
    using Feed = QList<FeedEvent>;
    using Sources = QList<SourceConnection>;
    using Prospects = QList<Prospect>;
    using Queue = QList<ReminderItem>;
    using Expanded = QSet<Uuid>;
    using OptionalInstant = std::optional<Instant>;

private:
    Q_PROPERTY(Chat chat READ chat WRITE setChat NOTIFY chatChanged)
    Q_PROPERTY(bool thinking READ thinking WRITE setThinking NOTIFY thinkingChanged)
    Q_PROPERTY(QString typing READ typing WRITE setTyping NOTIFY typingChanged)
    Q_PROPERTY(Feed feed READ feed NOTIFY feedChanged)
    Q_PROPERTY(OptionalText toast READ toast WRITE setToast NOTIFY toastChanged)
    Q_PROPERTY(QString leadFilter READ leadFilter WRITE setLeadFilter NOTIFY leadFilterChanged)
    Q_PROPERTY(Sources sources READ sources NOTIFY sourcesChanged)
    Q_PROPERTY(Prospects prospects READ prospects WRITE setProspects NOTIFY prospectsChanged)
    Q_PROPERTY(OptionalText pendingOpen READ pendingOpen WRITE setPendingOpen NOTIFY pendingOpenChanged)
    Q_PROPERTY(ContactLog contacts READ contacts NOTIFY contactsChanged)
    Q_PROPERTY(OptionalInstant lastAutoCheck READ lastAutoCheck NOTIFY lastAutoCheckChanged)
    Q_PROPERTY(Queue queue READ queue WRITE setQueue NOTIFY queueChanged)
    Q_PROPERTY(Expanded expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)

public:
    // The result of answering a question by the keyword rules.
    struct Answer {
        QString text;
        std::optional<QString> page;   // the page the reply is about
        bool refresh = false;          // the reply asks for a data refresh now
        std::optional<QString> action; // title of a local activity event to post
        std::optional<QString> detail; // detail-row kind attached to the reply line
    };

    // A pasted search term that matched a word of the negative-keyword table.
    struct NegativeMatch {
        QString term; // trimmed and lower-cased
        QString word;
        QString reason;
        bool operator==(const NegativeMatch&) const = default;
    };

    // Earlier than any event: the date of a call or lead whose time cannot be read.
    static constexpr Instant distantPast = Instant::fromReferenceSeconds(-63114076800.0); // 0001-01-01

    // The hub keeps the lead sources in `settings`, their passwords in `keychain`, and plays its sounds
    // through `sound`; all three outlive it. The application passes the user's standard suite (also in
    // self-test runs, like the rest of the per-identity state), the system keychain and the system's
    // sound player, tests their own.
    LiveHub(Settings& settings, SoundPlayer& sound, Keychain& keychain, QObject* parent = nullptr);
    // Waits for the records still being saved.
    ~LiveHub() override;

    const Chat& chat() const { return m_chat; }
    void setChat(const Chat& value);
    bool thinking() const { return m_thinking; }
    void setThinking(bool value) { publish(m_thinking, value, &LiveHub::thinkingChanged); }
    const QString& typing() const { return m_typing; }
    void setTyping(const QString& value) { publish(m_typing, value, &LiveHub::typingChanged); }
    const Feed& feed() const { return m_feed; }
    const OptionalText& toast() const { return m_toast; }
    void setToast(const OptionalText& value) { publish(m_toast, value, &LiveHub::toastChanged); }
    const QString& leadFilter() const { return m_leadFilter; }
    void setLeadFilter(const QString& value) { publish(m_leadFilter, value, &LiveHub::leadFilterChanged); }
    const Sources& sources() const { return m_sources; }
    const Prospects& prospects() const { return m_prospects; }
    void setProspects(const Prospects& value) { publish(m_prospects, value, &LiveHub::prospectsChanged); }
    const OptionalText& pendingOpen() const { return m_pendingOpen; }
    void setPendingOpen(const OptionalText& value) { publish(m_pendingOpen, value, &LiveHub::pendingOpenChanged); }
    const ContactLog& contacts() const { return m_contacts; }
    const OptionalInstant& lastAutoCheck() const { return m_lastAutoCheck; }
    const Queue& queue() const { return m_queue; }
    void setQueue(const Queue& value) { publish(m_queue, value, &LiveHub::queueChanged); }
    const Expanded& expanded() const { return m_expanded; }
    void setExpanded(const Expanded& value) { publish(m_expanded, value, &LiveHub::expandedChanged); }

    // The identity the hub is active for; empty before the first activate().
    const QString& identity() const { return m_identity; }
    // Lower-case hex SHA-256 of the identity; empty while no identity is active, which keeps the
    // automatic work off.
    const QString& recordHash() const { return m_recordHash; }
    const AnnouncedState& announced() const { return m_announced; }
    const ProspectRules& rules() const { return m_rules; }
    void setRules(const ProspectRules& rules) { m_rules = rules; }
    // A running reply reveal stops as soon as this differs from the value it started with.
    quint64 replyGeneration() const { return m_replyGeneration; }

    // Switches to an identity: stops the running reply, loads the identity's chat, announcement state,
    // contact log, queue and lead sources, and empties everything that belonged to the previous one.
    // Nothing happens when it is the active identity. `vault` (shared, not owned; null when local
    // storage is locked) is what the per-identity records are read from and saved in.
    void activate(const QString& identity, Vault* vault);
    // Stores the last 200 chat lines, away from the main thread; errors are ignored and the chat in
    // memory stays whole.
    void saveChat();

    // What follows every refresh: the feed rebuilt from the client's lists, then the automation pass.
    // Everything both derive from the lists is made on a worker and applied here in one step; a later
    // rebuild, or a switch of identity, before that step drops it.
    QCoro::Task<> rebuild(CRM& crm);
    // Rebuilds the server-made part of the feed, and what the pages read, from the client's lists. New
    // calls, leads and booking changes raise a toast and the "Tink" sound, except on the first rebuild
    // after an identity change.
    QCoro::Task<> rebuild(ClientData crm);
    // What the last rebuild derived from the client's lists for the pages: empty before the first one
    // and after every identity switch. Replaced whole, with derivedChanged, by each rebuild.
    const Derived& derived() const { return *m_derived; }
    // Adds an event made here; it shows at once and stays until the identity changes.
    void postLocal(const FeedEvent& event);

    // The window's Telegram link, which outlives the hub's use of it; held weakly.
    TelegramGroup* telegram() const { return m_telegram; }
    void setTelegram(TelegramGroup* telegram) { m_telegram = telegram; }
    // One synchronisation of the Telegram mirror: new messages of the linked chats become chat lines,
    // each mirrored once per identity; the linked group is announced once per name.
    QCoro::Task<> pollTelegram(CRM& crm);

    // Records a login of other shop software: the password goes to the keychain, the rest to the
    // settings. Gives the sentence to show when the login is refused or its password cannot be kept.
    QCoro::Task<std::optional<QString>> addSource(QString name, QString url, QString username, QString password);
    // Forgets a login and its password.
    QCoro::Task<> removeSource(SourceConnection source);

    // Posts an automatic assistant line to the chat and saves it. Nothing is posted without an
    // identity or for a local one, nor when the text repeats the last one within ten minutes.
    void event(const QString& text, const QString& kind, const std::optional<QString>& link = std::nullopt);
    // The possible customers in one line, for the daily briefing.
    QString prospectLine() const;
    // Posts what changed since the previous pass: the first counts, a changed number of shop customers
    // or catalogue items, and refresh issues that appeared, changed or went away.
    void syncEvents(const ClientData& crm);
    // Stores the reminder queue; errors are ignored.
    void saveQueue();
    // Queues the drafts whose customer is not waiting already, saves the queue and tells the owner how
    // many were queued; nothing is sent. Gives the customer ids it queued, in draft order.
    QList<QString> enqueue(const QList<ReminderDraft>& drafts, ReminderTemplate kind);

    // The pasted search terms (one a line, the first tab-separated column) that hold a word of the
    // negative-keyword table as a whole word or phrase, in line order; repeats are reported again.
    static QList<NegativeMatch> negatives(const QString& text);

    // Who a call was with: the matching lead's name, else the matching shop customer's, else the
    // formatted number called, else "a caller". The first finds the records by walking the lists, for a
    // call or two; the second by an index built once, for many.
    static QString callerName(const CRMCall& call, const ClientData& crm);
    static QString callerName(const CRMCall& call, const PeopleIndex& people);

    // The website leads and shop customers as one list, scored 0 to 100, best first. Keeps nothing, so
    // a view may call it on every redraw; `prefs` does not change the list, callers hand it along.
    static QList<UnifiedLead> unified(const ClientData& crm, const AgentPreferences& prefs, Instant now);

    // The answer to a question by the keyword rules, from what the client and the account hold. Sends,
    // starts and stores nothing; the customers-due and leads answers also set leadFilter.
    Answer respond(const QString& text, const ClientData& crm, const TenantWorkspace& tenant);

    // Takes the owner's question: keeps an interrupted reply's revealed part as a line, adds the owner's
    // line, answers at once and then reveals the answer piece by piece before it becomes a line. A
    // blank question changes nothing. Never changes the page: the answer's page becomes a link.
    // `store` is not used.
    void ask(const QString& text, CRM& crm, Store& store, TenantStore& tenant);
    // The same over the client's data already read; `refresh` starts the refresh an answer asks for,
    // without being awaited.
    void ask(const QString& text, const ClientData& crm, std::function<void()> refresh, const TenantWorkspace& tenant);

    // What the reveal waits with; tests step it by hand.
    using Sleeper = Reveal::Sleeper;
    void setSleeper(Sleeper sleeper) { m_sleep = std::move(sleeper); }

    // The client's calls, leads and bookings as announceable items, in that order, with the callers of
    // its calls already named in the order of its list; calls placed from the account and records
    // without a readable time are left out.
    static QList<AnnounceItem> announceItems(const ClientData& crm, const QList<QString>& callers, Instant now);
    // What happened on a call: "booked an appointment", "missed", "left a voicemail", "on the line now"
    // or "answered by Tevo".
    static QString callOutcome(const CRMCall& call);

    // The pass run after every refresh while signed in: scores the possible customers, posts the daily
    // briefing and the announcements, starts the caller quotes, posts the sync lines, starts the
    // Telegram poll and the history fetches. Returns without waiting for what it started.
    // The scoring and planning are made on a worker; a later pass or rebuild, or a switch of identity,
    // before they are done drops this one.
    QCoro::Task<> autoRun(CRM& crm);
    // Scores the possible customers again on a worker; a later scoring drops this one.
    QCoro::Task<> recomputeProspects(ClientData crm);
    // Errors are ignored; without a vault nothing is saved.
    void saveAnnounced();
    void saveContacts();
    // Adds what the caller said to the chat line announcing the call with this server id, once.
    void summarizeCall(const QString& id, CRM& crm);
    // Fetches, one at a time, the histories of the best possible customers not yet asked for.
    void enrich(CRM& crm);
    // The long prospects briefing of the keyword answers; the greeting follows the shop's clock.
    QString briefingText(const ClientData& crm, Instant now) const;
    // One call with its transcript, read without touching the client's call drawer; nothing for an id
    // that is not a UUID or a failed request.
    static QCoro::Task<std::optional<CRMCallDetail>> peekCall(CRM& crm, QString id);

    // Follows an in-app link: a page link shows its page; a record link is kept in pendingOpen for the
    // page that shows it. Only the page and the hub's fields change, nothing outside the program.
    void open(const QString& link, Store& store);
    static QString linkTitle(const QString& link);
    // Contact marks stay on this computer; they feed the yearly limit and hide snoozed customers.
    void markContacted(const Prospect& prospect, const ClientData& crm);
    void snooze(const Prospect& prospect, int days, const ClientData& crm);
    // Server-made feed events later than `seen` (when the owner last looked) and not in the future.
    int unseenActivity(Instant seen) const;

Q_SIGNALS:
    void chatChanged();
    void thinkingChanged();
    void typingChanged();
    void feedChanged();
    void toastChanged();
    void leadFilterChanged();
    void sourcesChanged();
    void prospectsChanged();
    void pendingOpenChanged();
    void contactsChanged();
    void lastAutoCheckChanged();
    void queueChanged();
    void expandedChanged();
    void derivedChanged();

private:
    template <class T>
    void publish(T& field, const T& value, void (LiveHub::*changed)())
    {
        quorvane::publish(this, field, value, changed);
    }
    static constexpr qsizetype chatLimit = 200; // lines kept in the stored chat and by automatic lines

    // Reveals one answer; stops as soon as the hub is gone or a later question or an identity switch
    // moved the reply generation.
    static QCoro::Task<> reveal(QPointer<LiveHub> hub, Answer answer, std::function<void()> refresh, QString question,
                                quint64 generation);

    // What a rebuild, a pass or a scoring works from and what a worker makes of it (LiveHubWork.h).
    struct ScoringInput;
    struct Work;
    struct FeedPart;
    struct Scoring;
    struct Derivation;
    // Pure; runs on a worker and touches nothing but its work.
    static Derivation derive(const Work& work);
    static FeedPart deriveFeed(const ClientData& crm, const QList<QString>& callers, IdSet known, Instant now);
    static Scoring score(const ScoringInput& input, Instant now);

    // The generations a derivation started under. A rebuild moves all three, a pass the pass's and the
    // scoring's, a scoring its own; a part is applied only while its generation still stands, and
    // nothing after an identity switch.
    struct Stamp {
        quint64 activation = 0;
        quint64 feed = 0;
        quint64 pass = 0;
        quint64 scoring = 0;
    };
    Stamp stamp(bool feed, bool pass, bool scoring);
    ScoringInput scoringInput(const ClientData& crm) const;
    // Derives the work away from the main thread and applies what still stands; `client` runs the pass.
    static QCoro::Task<> follow(QPointer<LiveHub> hub, QPointer<CRM> client, Work work, Stamp stamp);
    // Each takes what it applies from the part and leaves there what it replaced.
    void applyFeed(FeedPart& part, std::shared_ptr<const Derived>& derived);
    void applyScoring(Scoring& scoring);
    // Whether the automation pass may run over these lists for the active identity.
    bool passHolds(const ClientData& crm) const;
    // The kinds whose source loaded, so that their announcements are planned.
    static QSet<AnnounceItem::Kind> loadedKinds(const ClientData& crm);
    static Announcer::Plan planAnnouncements(const QList<AnnounceItem>& items, const AnnouncedState& state, Instant now,
                                             const QSet<AnnounceItem::Kind>& loaded);
    // The pass after its scoring: the briefing, the announcements, the sync lines, the mirror's poll and
    // the history fetches.
    void runPass(CRM& client, const ClientData& crm, Instant now, Announcer::Plan& plan);

    // Sets the feed from the local events and the given server-made ones, latest first.
    void merge(Feed base);
    // Ends a pass's hold on the chat: shows and saves what it posted, once.
    void releaseChat();
    // Appends an assistant line dated now, keeps the last 200 and saves the chat.
    void appendLine(const QString& text, const QString& kind, const std::optional<QString>& link,
                    const std::optional<QString>& detail = std::nullopt);
    void postBriefing(const ClientData& crm, Instant now);
    // A feed event for something the owner did here, dated now.
    static FeedEvent localEvent(const QString& icon, Tint tint, const QString& title, const QString& detail,
                                const QString& page);
    // The tasks started by summarizeCall() and enrich(); each stops as soon as the hub is gone or was
    // activated for another identity since it started.
    static QCoro::Task<> quoteCaller(QPointer<LiveHub> hub, QPointer<CRM> crm, QString id, quint64 activation);
    static QCoro::Task<> fetchDetails(QPointer<LiveHub> hub, QPointer<CRM> crm, QList<QString> ids, quint64 activation);

    // The record's stored value; `fallback` when there is no vault, no record, or it cannot be read.
    template <class T>
    T loadRecord(const QString& name, T fallback);
    // Saves the value under the name; nothing without a vault, and a failed save is ignored.
    template <class T>
    void saveRecord(const T& value, const QString& name);
    Sources loadSources();
    void persistSources();

    Chat m_chat;
    bool m_thinking = false;
    QString m_typing;
    Feed m_feed;
    OptionalText m_toast;
    QString m_leadFilter = QStringLiteral("All");
    Sources m_sources;
    Prospects m_prospects;
    OptionalText m_pendingOpen;
    ContactLog m_contacts;
    OptionalInstant m_lastAutoCheck;
    Queue m_queue;
    Expanded m_expanded;

    Settings& m_settings;
    SoundPlayer& m_sound;
    KeychainItems m_keychain;
    Feed m_local;  // events made here, newest first
    IdSet m_known; // ids of server-made events already seen by a rebuild
    std::unique_ptr<SaveQueue> m_saves;
    std::shared_ptr<const Derived> m_derived;
    QTimer m_quiet; // runs once a derivation's work has quieted down: the free pages go back then
    quint64 m_feedGeneration = 0;
    quint64 m_passGeneration = 0;
    quint64 m_scoreGeneration = 0;
    QString m_identity;
    Vault* m_vault = nullptr;
    QString m_record; // the chat record's name
    quint64 m_replyGeneration = 0;
    Sleeper m_sleep;          // none: a timer
    quint64 m_activation = 0; // counts identity switches; a task from before a switch changes nothing
    ProspectRules m_rules;
    AnnouncedState m_announced;
    QMap<QString, ShopDetail> m_details; // fetched histories by shop-customer id
    QSet<QString> m_detailTried;
    bool m_enriching = false;
    QString m_recordHash;
    QMap<QString, QString> m_lastIssues;
    QMap<QString, int> m_lastCounts;
    QString m_lastEventText;
    Instant m_lastEventAt;
    QString m_telegramAnnounced;
    QPointer<TelegramGroup> m_telegram;
    // While a pass posts its lines, the chat is shown and saved once, after the last of them: each
    // change redraws the open chats.
    bool m_chatHeld = false;
    bool m_chatChangePending = false;
    bool m_chatSavePending = false;
};

} // namespace quorvane
