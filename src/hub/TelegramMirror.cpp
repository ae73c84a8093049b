/*
 * Chooses which messages of a Telegram answer to mirror, keeps the set of seen ids and builds the
 * sender labels, all from its arguments alone. fresh() skips ids already seen, so it has to run on
 * an answer before remember() adds that answer's ids to the set.
 */
#include "hub/TelegramMirror.h"

#include <algorithm>
#include <utility>

namespace quorvane {

QList<TGMessage> TelegramMirror::fresh(const QList<TGMessage>& messages, const QList<TGLink>& links,
                                       const QSet<QString>& seen, qsizetype firstSyncLimit)
{
    QSet<QString> active;
    for (const TGLink& link : links) {
        if (link.isActive())
            active.insert(link.id);
    }
    // An unreadable time sorts first: no date is earlier than every date.
    QList<std::pair<std::optional<Instant>, TGMessage>> kept;
    for (const TGMessage& message : messages) {
        if (seen.contains(message.id) || !message.link_id || !active.contains(*message.link_id)
            || message.body.value_or(QString()).trimmed().isEmpty())
            continue;
        kept.append({instantOf(message.created_at), message});
    }
    // Stable, so messages with equal or unreadable times keep the order of the answer.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The oldest go from the front: 50 kept with a limit of 20 lose the first 30.
    if (seen.isEmpty() && kept.size() > firstSyncLimit)
        kept.remove(0, kept.size() - firstSyncLimit);

    QList<TGMessage> fresh;
    fresh.reserve(kept.size());
    for (auto& entry : kept)
        fresh.append(std::move(entry.second));
    return fresh;
}

QSet<QString> TelegramMirror::remember(const QSet<QString>& seen, const QList<TGMessage>& messages, qsizetype cap)
{
    QSet<QString> all = seen;
    for (const TGMessage& message : messages)
        all.insert(message.id);
    if (all.size() <= cap)
        return all;
    QSet<QString> last;
    // With a cap of 500, 480 seen ids and 50 new ones make 530, so only this answer's 50 stay. The
    // min keeps last() within the list when the answer is shorter than the cap.
    for (const TGMessage& message : messages.last(std::min(cap, messages.size())))
        last.insert(message.id);
    return last;
}

QString TelegramMirror::role(const TGMessage& message, const QList<TGLink>& links)
{
    // Stays plain when the message names no link or one that is not in the list.
    QString group = QStringLiteral("Telegram");
    if (message.link_id) {
        const auto link = std::find_if(links.begin(), links.end(),
                                       [&message](const TGLink& each) { return each.id == *message.link_id; });
        if (link != links.end())
            group = link->name();
    }
    const QString sender = message.sender_name.value_or(QString());
    QString who;
    if (message.outbound())
        who = sender.isEmpty() || sender == u"TEVO" ? QStringLiteral("Tevo bot reply") : sender;
    else
        who = sender.isEmpty() ? QStringLiteral("Group member") : sender;
    return QStringLiteral("Telegram · ") + group + QStringLiteral(" · ") + who;
}

} // namespace quorvane
