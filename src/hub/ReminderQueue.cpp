/*
 * Sorts chosen prospects into drafts and skips, then turns accepted drafts into queue items.
 * plan() and enqueue() both look up who is already waiting, so a customer queued between the two
 * calls is left out if enqueue() gets the current queue. Neither changes its arguments: both
 * return new lists, and keeping the result is the caller's part. The wording of a prospect's
 * reasons matters here, as declinedItem() reads the work back out of it.
 */
#include "hub/ReminderQueue.h"

#include "core/Uuid.h"
#include "hub/ProspectEngine.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace quorvane {

namespace {

// Only items with exactly the waiting text count, so an item with another status does not keep its
// customer from a new reminder.
QSet<QString> waitingCustomers(const QList<ReminderItem>& queue)
{
    const QString waiting = ReminderQueue::waitingStatus();
    QSet<QString> ids;
    for (const ReminderItem& item : queue) {
        if (item.status == waiting)
            ids.insert(item.customerId);
    }
    return ids;
}

} // namespace

// Also the value waitingCustomers() compares with: if this changed, items holding the older
// wording would stop counting as waiting.
QString ReminderQueue::waitingStatus() { return u"Waiting for messaging go-live (needs Zarnet's OK)"_s; }

ReminderQueue::Plan ReminderQueue::plan(const QList<Prospect>& prospects, ReminderTemplate kind,
                                        const QList<ReminderItem>& queue, const QString& shop, const QString& phone)
{
    const QSet<QString> waiting = waitingCustomers(queue);
    QSet<QString> seen;
    Plan plan;
    for (const Prospect& prospect : prospects) {
        if (seen.contains(prospect.id))
            continue;
        // Noted before the checks, so a prospect chosen twice is skipped once as well as drafted
        // once.
        seen.insert(prospect.id);
        std::optional<QString> reason;
        // The first reason that applies is the one reported, opting out before all others. The
        // customer pointer is read without a check, so it must be set.
        if (prospect.customer->opt_out.value_or(false))
            reason = u"Opted out"_s;
        else if (prospect.blocked)
            reason = prospect.blocked;
        else if (waiting.contains(prospect.id))
            reason = u"Already waiting in the reminder queue"_s;
        else if (kind == ReminderTemplate::declined && !declinedItem(prospect))
            reason = u"No declined or recommended work on file"_s;
        if (reason)
            plan.skipped.append(ReminderSkip{prospect.id, prospect.customer->name, *reason});
        else
            plan.drafts.append(ReminderDraft{prospect.id, prospect.customer->name, prospect.score,
                                             message(kind, prospect, shop, phone)});
    }
    return plan;
}

QString ReminderQueue::message(ReminderTemplate kind, const Prospect& prospect, const QString& shop,
                               const QString& phone)
{
    const QString greeting = u"Hi "_s + firstName(prospect) + u", this is "_s
                             + (shop.isEmpty() ? u"your auto shop"_s : shop);
    const QString vehicle = prospect.vehicle.isEmpty() ? u"your vehicle"_s : u"your "_s + prospect.vehicle;
    switch (kind) {
    case ReminderTemplate::service:
        return greeting + u". Our records show "_s + vehicle + u" is due for "_s + prospect.service.toLower()
               + u". Would you like us to book a time this week? Call or text "_s + phone
               + u" to pick a slot. Reply STOP to opt out."_s;
    case ReminderTemplate::winter:
        return greeting + u". Winter is here. Let's get "_s + vehicle
               + u" ready: winter tire changeover plus a quick battery and coolant check. Call or text "_s + phone
               + u" to book. Reply STOP to opt out."_s;
    case ReminderTemplate::declined:
        // plan() lets only prospects with such an item through; the service name serves callers
        // that come here directly.
        return greeting + u". On your last visit we noted "_s
               + declinedItem(prospect).value_or(prospect.service.toLower()) + u" on "_s + vehicle
               + u". Would you like us to take care of it this week? Call or text "_s + phone
               + u" to book. Reply STOP to opt out."_s;
    }
    Q_UNREACHABLE();
    return {};
}

QList<ReminderItem> ReminderQueue::enqueue(const QList<ReminderDraft>& drafts, ReminderTemplate kind,
                                           const QList<ReminderItem>& queue, Instant now)
{
    // Taken once, before anything is added, so the drafts should hold each customer once, as
    // plan() gives them.
    const QSet<QString> waiting = waitingCustomers(queue);
    QList<ReminderItem> result = queue;
    for (const ReminderDraft& draft : drafts) {
        if (waiting.contains(draft.id))
            continue;
        ReminderItem item;
        item.id = Uuid::create();
        item.customerId = draft.id;
        item.name = draft.name;
        item.templateName = reminderTemplateText(kind);
        item.message = draft.message;
        item.created = now;
        item.status = waitingStatus();
        result.append(item);
    }
    return result;
}

QString ReminderQueue::firstName(const Prospect& prospect)
{
    // Skipping empty parts makes " Ann  Lee" give "Ann"; a name of spaces alone leaves no word and
    // gives "there".
    const QList<QStringView> words = QStringView(prospect.customer->name).split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? u"there"_s : words.first().toString();
}

std::optional<QString> ReminderQueue::declinedItem(const Prospect& prospect)
{
    // The first reason with either prefix decides, and later ones are not read.
    for (const QString& reason : prospect.reasons) {
        QStringView rest;
        if (reason.startsWith(u"Declined "))
            rest = QStringView(reason).sliced(9);
        else if (reason.startsWith(u"Recommended "))
            rest = QStringView(reason).sliced(12);
        else
            continue;
        // Only a month label after the last " in " is the scoring's own suffix; any other " in " is part
        // of the work ("leak in rear axle seal").
        const qsizetype cut = rest.lastIndexOf(u" in ");
        // The 4 is the length of " in ": "leak in hose in Mar" gives "leak in hose".
        if (cut >= 0 && ProspectEngine::isMonthName(rest.sliced(cut + 4)))
            return rest.first(cut).toString();
        return rest.toString();
    }
    return std::nullopt;
}

} // namespace quorvane
