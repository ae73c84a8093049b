/*
 * Turns changes in the client data and the reminder queue into chat lines. syncEvents() compares
 * the data with m_lastCounts and m_lastIssues and then replaces both, so a call reports only what
 * differs from the call before. Its lines and those of enqueue() go through event(), which drops
 * repeats, then appendLine(), which caps and saves the chat. prospectLine() only builds text; the
 * daily briefing posts it through appendLine() directly, without the checks in event().
 */
#include "hub/ClientData.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

// A repeated automatic line within this many seconds of the first is not posted again.
constexpr double repeatWindow = 600;

// Issue sources in order of their characters' code points, so "Calls" comes before "calls".
QList<QString> codePointOrder(QList<QString> keys)
{
    // QString's own < compares UTF-16 units, which puts characters above U+FFFF before those from
    // U+E000 on; comparing UCS-4 avoids that.
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return keys;
}

// The key must be one that syncEvents() counts: an unknown key reads as 0 on both sides and so
// never shows a change.
struct CountedList {
    const char* key;
    const char* label; // in a "Sync update" line
};

// Calls, leads and bookings are counted too, but their changes are left to the feed and the announcements.
constexpr std::array comparedLists{CountedList{"customers", "existing customers"},
                                   CountedList{"products", "products & services"}};

} // namespace

void LiveHub::event(const QString& text, const QString& kind, const std::optional<QString>& link)
{
    if (m_recordHash.isEmpty() || m_identity.startsWith(u"local:"))
        return;
    const Instant now = Instant::now();
    // Only the last posted text is compared, so A, B, A within the window posts three lines. A
    // dropped repeat leaves the time alone: a text posted at 0 s and repeated each minute is
    // dropped up to 540 s and posted again at 600 s.
    if (text == m_lastEventText && now.secondsSince(m_lastEventAt) < repeatWindow)
        return;
    m_lastEventText = text;
    m_lastEventAt = now;

    appendLine(text, kind, link);
}

void LiveHub::appendLine(const QString& text, const QString& kind, const std::optional<QString>& link,
                         const std::optional<QString>& detail)
{
    ChatLine line;
    line.role = QStringLiteral("Tevo");
    line.text = text;
    line.link = link;
    line.kind = kind;
    line.detail = detail;
    Chat chat = m_chat;
    chat.append(line);
    // The excess can be more than one line, since ask() appends without cutting; the oldest lines
    // go first.
    if (chat.size() > chatLimit)
        chat.remove(0, chat.size() - chatLimit);
    setChat(chat);
    saveChat();
}

QString LiveHub::prospectLine() const
{
    if (m_prospects.isEmpty())
        return QStringLiteral("No possible customers stand out today. I'll keep checking every minute.");
    const auto ready = std::count_if(m_prospects.begin(), m_prospects.end(),
                                     [](const Prospect& prospect) { return !prospect.blocked; });
    // The top score is read from the first prospect, so the list must be in descending score
    // order. Blocked prospects count too: with three prospects, the first blocked at 82, the line
    // says 2 ready and top score 82.
    return plural(m_prospects.size(), QStringLiteral("possible customer")) + QStringLiteral(" today · ")
           + QString::number(ready) + QStringLiteral(" ready to contact · top score ")
           + QString::number(m_prospects.first().score) + QStringLiteral("/100");
}

void LiveHub::syncEvents(const ClientData& crm)
{
    // "customers" counts the shop customers, while "leads" counts crm.customers.
    const QMap<QString, int> counts{{QStringLiteral("customers"), int(crm.shopCustomers.size())},
                                    {QStringLiteral("products"), int(crm.liveCatalog.size())},
                                    {QStringLiteral("calls"), int(crm.calls.size())},
                                    {QStringLiteral("leads"), int(crm.customers.size())},
                                    {QStringLiteral("bookings"), int(crm.bookings.size())}};
    // Empty means no earlier call: the map stored below has its keys even when all the counts are
    // zero.
    if (m_lastCounts.isEmpty()) {
        event(QStringLiteral("Synced with Quorvane · %1 calls, %2 leads, %3 bookings, %4 existing customers, "
                             "%5 products & services")
                  .arg(counts[QStringLiteral("calls")])
                  .arg(counts[QStringLiteral("leads")])
                  .arg(counts[QStringLiteral("bookings")])
                  .arg(counts[QStringLiteral("customers")])
                  .arg(counts[QStringLiteral("products")]),
              QStringLiteral("sync"));
    } else {
        QStringList changes;
        for (const CountedList& list : comparedLists) {
            const QString key = QLatin1String(list.key);
            // A net difference: 120 then 117 gives "-3 existing customers", while one added and
            // one removed gives nothing. The minus comes with the number, so only the plus is
            // added.
            const int difference = counts[key] - m_lastCounts.value(key, 0);
            if (difference != 0)
                changes.append((difference > 0 ? QStringLiteral("+") : QString()) + QString::number(difference) + u' '
                               + QLatin1String(list.label));
        }
        if (!changes.isEmpty()) {
            // The line has room for one link, and products win when both lists changed. The test
            // reads the label text, so that label must keep the word "products".
            const bool products = std::any_of(changes.begin(), changes.end(),
                                              [](const QString& change) { return change.contains(u"products"); });
            event(QStringLiteral("Sync update · ") + changes.join(QStringLiteral(", ")), QStringLiteral("sync"),
                  products ? QStringLiteral("page:Products & Services") : QStringLiteral("page:Possible Customers"));
        }
    }
    m_lastCounts = counts;

    // "cache" only says cached data is shown, which is no failure to report.
    CRMSnapshot::Issues issues = crm.issues;
    issues.remove(QStringLiteral("cache"));
    for (const QString& key : codePointOrder(issues.keys())) {
        const QString& text = issues[key];
        // A failure is reported when it is new or its text changes; one that stays the same is
        // silent on later passes.
        const auto last = m_lastIssues.constFind(key);
        if (last == m_lastIssues.cend() || *last != text)
            event(QStringLiteral("Couldn't refresh ") + key + QStringLiteral(": ") + text
                      + QStringLiteral(". I'll retry every minute."),
                  QStringLiteral("error"));
    }
    for (const QString& key : codePointOrder(m_lastIssues.keys())) {
        if (!issues.contains(key))
            event(key + QStringLiteral(" is syncing again."), QStringLiteral("sync"));
    }
    // Replaced last, because both loops above need the issues of the previous call.
    m_lastIssues = issues;
}

QList<QString> LiveHub::enqueue(const QList<ReminderDraft>& drafts, ReminderTemplate kind)
{
    const Queue queue = ReminderQueue::enqueue(drafts, kind, m_queue, Instant::now());
    // Drafts of customers already waiting are not queued again, and are not counted as queued.
    const qsizetype queued = queue.size() - m_queue.size();
    if (queued == 0)
        return {};
    QList<QString> ids;
    // Relies on new items standing after the ones already waiting. This must run before
    // setQueue(), while m_queue still has the old length.
    for (const ReminderItem& item : queue.sliced(m_queue.size()))
        ids.append(item.customerId);
    setQueue(queue);
    saveQueue();
    event(QStringLiteral("Queued ") + plural(queued, QStringLiteral("reminder")) + QStringLiteral(" (")
              + reminderTemplateText(kind) + QStringLiteral(") · waiting for messaging go-live, nothing was sent"),
          QStringLiteral("queue"), QStringLiteral("page:Possible Customers"));
    // Shown even when event() posts no chat line, as for a repeat or a local identity.
    setToast(QStringLiteral("Added ") + QString::number(queued)
             + QStringLiteral(" to the reminder queue · nothing sent"));
    return ids;
}

} // namespace quorvane
