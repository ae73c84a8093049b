/*
 * Runs the chat and the activity feed of one identity at a time. A question goes from ask() to
 * LocalAssistant, and its reply through revealReply() into the message list and the vault; a
 * refresh goes through fed() on a worker and comes back as a new feed. Both paths can outlive the
 * state they started from, so they carry the generation they began under and check it before
 * touching the object. activate() raises that generation, which is what cuts off work still
 * running for the previous identity.
 */
#include "testwindow/SmoothAssistant.h"

#include "account/CRM.h"
#include "account/OffMainThread.h"
#include "core/Digest.h"
#include "core/Vault.h"
#include "core/workspace/Store.h"
#include "hub/ClientData.h"
#include "hub/FeedOrder.h"
#include "hub/Formatters.h"
#include "hub/Reveal.h"
#include "platform/Publish.h"
#include "testwindow/LocalAssistant.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>

namespace quorvane {

namespace {

const QString recordPrefix = QStringLiteral("chat-");

// The refresh moment to the second, as the de-duplication key of its event.
QString secondText(Instant instant)
{
    // Two refreshes within the same second get the same key and so make one event.
    return instant.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
}

} // namespace

SmoothAssistant::SmoothAssistant(QObject* parent)
    : QObject(parent)
{
}

void SmoothAssistant::setDock(bool value) { publish(this, m_dock, value, &SmoothAssistant::dockChanged); }

void SmoothAssistant::setPalette(bool value) { publish(this, m_palette, value, &SmoothAssistant::paletteChanged); }

void SmoothAssistant::setMessages(const Messages& value)
{
    publish(this, m_messages, value, &SmoothAssistant::messagesChanged);
}

void SmoothAssistant::setThinking(bool value) { publish(this, m_thinking, value, &SmoothAssistant::thinkingChanged); }

void SmoothAssistant::setReveal(const QString& value)
{
    publish(this, m_reveal, value, &SmoothAssistant::revealChanged);
}

void SmoothAssistant::setActivity(const Activity& value)
{
    publish(this, m_activity, value, &SmoothAssistant::activityChanged);
}

void SmoothAssistant::activate(const QString& identity, Vault* vault)
{
    // The vault is not compared: with an unchanged identity, a different vault is not taken up. An
    // empty identity equals the initial one, so activating it first leaves the record name empty.
    if (identity == m_identity)
        return;
    // Raised before the chat is swapped, so a reveal still waiting can't append the old identity's
    // reply to the new chat. That reveal then ends without clearing its own state, which is why
    // thinking and reveal are reset here.
    ++m_generation;
    setThinking(false);
    setReveal(QString());
    m_identity = identity;
    m_vault = vault;
    m_record = recordPrefix + sha256Hex(identity);
    setMessages(m_vault ? m_vault->loadKeepingUnreadable<Messages>(m_record).value_or(Messages()) : Messages());
    setActivity({});
    // With the ids forgotten, records the previous identity had already seen make events again for
    // this one.
    m_seen.clear();
}

void SmoothAssistant::append(const QString& role, const QString& text)
{
    // Changed in a copy, because publishing compares the new value with the member; appending to
    // the member itself would leave no difference to signal.
    Messages messages = m_messages;
    messages.append(SmoothMessage{.role = role, .text = text});
    setMessages(messages);
}

void SmoothAssistant::ask(const QString& text, const CRM& crm, Store* store, bool reduceMotion)
{
    ask(text, ClientData::of(crm), store, reduceMotion);
}

void SmoothAssistant::ask(const QString& text, const ClientData& crm, Store* store, bool reduceMotion)
{
    const QString question = text.trimmed();
    // Refusing a question while thinking keeps a single reveal running per generation, so two
    // replies never share the reveal text.
    if (question.isEmpty() || m_thinking)
        return;
    // The question is shown and saved before the reply is worked out, so it is kept even if the
    // identity changes during the reveal.
    append(QStringLiteral("You"), question);
    setThinking(true);
    setReveal(QString());
    save();

    const AssistantReply reply = LocalAssistant::reply(question, crm.customers, crm.bookings, crm.shopCustomers,
                                                       crm.phase == CRMPhase::signedIn, Instant::now());
    // The page opens before the reply shows, so the answer reads beside what it talks about.
    if (store && reply.page)
        store->setPage(*reply.page);
    if (store && reply.filter)
        store->setFilter(*reply.filter);
    // The task is not awaited: the reveal goes on after ask() returns, guarded by the weak pointer
    // and the generation passed along.
    revealReply(this, reply.text, reduceMotion, m_generation);
}

QCoro::Task<> SmoothAssistant::revealReply(QPointer<SmoothAssistant> assistant, QString text, bool reduceMotion,
                                           quint64 generation)
{
    // Tests the pointer before reading through it, since the assistant may be destroyed during a
    // pause.
    const auto current = [&] { return assistant && assistant->m_generation == generation; };
    // Word by word, empty pieces dropped, each after its pause.
    constexpr Reveal::Pace wordByWord{.pieces = Qt::SkipEmptyParts, .pause = wordPause, .every = 1, .pauseFirst = true};
    // Under reduce motion nothing suspends, so the reply is already in the chat when ask()
    // returns.
    if (!reduceMotion)
        co_await Reveal::pieces(text, wordByWord, assistant->m_sleep, current,
                                [&](const QString& shown) { assistant->setReveal(shown); });
    if (!current())
        co_return;
    // The whole message is added before the partial text is cleared, so the reply is not missing
    // from both in between.
    assistant->append(QStringLiteral("Tevo"), text);
    assistant->setThinking(false);
    assistant->setReveal(QString());
    assistant->save();
}

void SmoothAssistant::save()
{
    if (!m_vault)
        return;
    try {
        // With 203 messages the three oldest are left out of the stored record, while the chat in
        // memory still shows them.
        m_vault->save(m_messages.size() <= savedMessages ? m_messages : m_messages.last(savedMessages), m_record);
    } catch (const std::exception&) {
        // The chat in memory stays whole; the next save tries again.
    }
}

QCoro::Task<> SmoothAssistant::refreshed(const CRM& crm) { return refreshed(ClientData::of(crm)); }

QCoro::Task<> SmoothAssistant::refreshed(ClientData crm)
{
    QPointer<SmoothAssistant> self(this);
    const quint64 generation = m_generation;
    // Taken before the first suspension, so a later call makes this one stale even if this worker
    // finishes last.
    const quint64 ticket = ++m_feedTicket;
    // The lists are shared with the client, so the worker reads them without copying them.
    auto feeding = runAway([feed = Feed{m_activity, m_seen}, crm = std::move(crm), now = Instant::now()]() mutable {
        return fed(std::move(feed), crm, now);
    });
    Feed feed = co_await std::move(feeding);
    // A dropped refresh leaves m_seen untouched. A newer one for the same identity started from
    // that same set, so it makes the events for records that are still present.
    if (!self || self->m_generation != generation || self->m_feedTicket != ticket)
        co_return;
    // The set it replaces may hold the last reference to thousands of ids: they are freed away too.
    releaseAway(std::exchange(self->m_seen, std::move(feed.seen)));
    self->setActivity(feed.activity);
}

SmoothAssistant::Feed SmoothAssistant::fed(Feed feed, const ClientData& crm, Instant now)
{
    // Marks the id seen and tells whether it is new; a record seen before costs no text and no date.
    const auto fresh = [&feed](const QString& id) {
        // Comparing sizes around one insert answers the question with a single lookup instead of a
        // search and then an insert.
        const qsizetype before = feed.seen.size();
        feed.seen.insert(id);
        return feed.seen.size() != before;
    };
    Activity made;
    const QString customer = QStringLiteral("Customer");
    const QString leads = QStringLiteral("Leads");
    for (const CRMCustomer& lead : crm.customers) {
        const QString id = QStringLiteral("lead:") + lead.id;
        if (fresh(id))
            made.append({id, QStringLiteral("New lead · ") + lead.name.value_or(customer),
                         serverTime(lead.created_at).value_or(now), leads});
    }
    for (const CRMBooking& booking : crm.bookings) {
        const QString id = QStringLiteral("booking:") + booking.id;
        // The key holds just the booking's id, so a later change of status makes no second event.
        if (fresh(id))
            made.append({id,
                         QStringLiteral("Booking ") + booking.status.value_or(QStringLiteral("received"))
                             + QStringLiteral(" · ") + booking.name.value_or(customer),
                         now, QStringLiteral("Calendar")});
    }
    for (const ShopCustomer& shop : crm.shopCustomers) {
        const QString id = QStringLiteral("due:") + shop.id;
        // Overdue is tested first: a customer not yet due is not marked as seen and can still make
        // an event once the service falls due.
        if (shop.overdue.value_or(false) && fresh(id))
            made.append({id, QStringLiteral("Service due · ") + shop.name, now, leads});
    }
    if (crm.lastRefresh) {
        const QString id = QStringLiteral("sync:") + secondText(*crm.lastRefresh);
        if (fresh(id))
            made.append({id,
                         QStringLiteral("Data refreshed · ") + QString::number(crm.customers.size())
                             + QStringLiteral(" leads, ") + QString::number(crm.shopCustomers.size())
                             + QStringLiteral(" shop customers"),
                         *crm.lastRefresh, leads});
    }
    if (made.isEmpty())
        return feed;
    // With 60 entries and 5 new ones, the 5 oldest of the 65 are cut. Their ids stay in the seen
    // set, so they don't come back at the next refresh.
    feed.activity += made;
    keepNewest(feed.activity, activityLimit);
    return feed;
}

} // namespace quorvane
