/*
 * Works out which prospects a search and the ready filter leave, how ticks grow or carry over, and
 * what the page's texts and card columns come to. The functions keep no state between calls, and
 * filtering yields positions in the full list rather than records. For repeated searches,
 * searchTexts() runs once per list and its result goes into the shown() that takes texts, so it
 * has to be made again when the list changes.
 */
#include "pages/prospects/ProspectsRules.h"

#include "core/JoinedContains.h"
#include "hub/Formatters.h"
#include "hub/ReminderQueue.h"

#include <QStringMatcher>

#include <algorithm>

namespace quorvane::prospects {

bool matches(const Prospect& prospect, const QString& search)
{
    return joinedContains({prospect.customer->name, prospect.vehicle, prospect.service}, search);
}

QList<qsizetype> shown(const QList<Prospect>& all, bool readyOnly, const QString& search)
{
    QList<qsizetype> places;
    places.reserve(all.size());
    for (qsizetype at = 0; at < all.size(); ++at) {
        const Prospect& prospect = all.at(at);
        // The blocked test comes first, so a prospect the ready filter hides costs no text search.
        if ((!readyOnly || !prospect.blocked) && matches(prospect, search))
            places.append(at);
    }
    return places;
}

QStringList searchTexts(const QList<Prospect>& all)
{
    QStringList texts;
    texts.reserve(all.size());
    for (const Prospect& prospect : all)
        texts.append(joinedFolded({prospect.customer->name, prospect.vehicle, prospect.service}));
    return texts;
}

QList<qsizetype> shown(const QList<Prospect>& all, const QStringList& texts, bool readyOnly, const QString& search)
{
    // One index reads both lists, so texts must match all entry for entry. When foldedSearch()
    // gives no value, the other overload does the search prospect by prospect.
    const std::optional<QString> folded = foldedSearch(search);
    if (!folded)
        return shown(all, readyOnly, search);
    // Prepared once for the thousands of texts.
    const QStringMatcher matcher(*folded);
    QList<qsizetype> places;
    places.reserve(all.size());
    for (qsizetype at = 0; at < all.size(); ++at) {
        if ((!readyOnly || !all.at(at).blocked) && matcher.indexIn(texts.at(at)) >= 0)
            places.append(at);
    }
    return places;
}

QList<Prospect> list(const QList<Prospect>& all, bool readyOnly, const QString& search)
{
    // Nothing filtered out: the list itself, shared rather than copied prospect by prospect.
    if (!readyOnly && search.isEmpty())
        return all;
    const QList<qsizetype> places = shown(all, readyOnly, search);
    QList<Prospect> prospects;
    prospects.reserve(places.size());
    for (const qsizetype at : places)
        prospects.append(all.at(at));
    return prospects;
}

QSet<QString> readyIds(const QList<Prospect>& shown)
{
    QSet<QString> ids;
    ids.reserve(shown.size());
    for (const Prospect& prospect : shown) {
        if (!prospect.blocked)
            ids.insert(prospect.id);
    }
    return ids;
}

QSet<QString> selectAll(QSet<QString> checked, const QList<Prospect>& shown)
{
    // The set arrives by value, so the caller's ticks stay unchanged until it stores the result.
    for (const Prospect& prospect : shown)
        checked.insert(prospect.id);
    return checked;
}

QList<Prospect> ticked(const QList<Prospect>& all, const QSet<QString>& checked)
{
    QList<Prospect> chosen;
    for (const Prospect& prospect : all) {
        if (checked.contains(prospect.id))
            chosen.append(prospect);
    }
    return chosen;
}

QString phone(const std::optional<ShopTevoRules>& rules)
{
    if (!rules || !rules->business_phone || rules->business_phone->isEmpty())
        return QStringLiteral("(555) 014-2087");
    return phoneText(rules->business_phone);
}

QString draftText(const Prospect& prospect, const ClientData& crm)
{
    return ReminderQueue::message(ReminderTemplate::service, prospect, crm.companyName, phone(crm.liveRules));
}

QString ruleLine(const ProspectRules& rules)
{
    return QStringLiteral("Rule: max %1 contacts/year · %2+ days apart").arg(rules.annualLimit).arg(rules.minGapDays);
}

QString customersTab(qsizetype count) { return QStringLiteral("Customers  ") + QString::number(count); }

QString queueTab(qsizetype count) { return QStringLiteral("Reminder queue  ") + QString::number(count); }

bool queued(const Prospect& prospect, const QList<ReminderItem>& queue)
{
    // Items in another status do not count, so a customer with earlier reminders can still be
    // reported as not queued.
    const QString waiting = ReminderQueue::waitingStatus();
    return std::any_of(queue.begin(), queue.end(), [&](const ReminderItem& item) {
        return item.customerId == prospect.id && item.status == waiting;
    });
}

std::optional<QString> wantedCustomer(const QString& link)
{
    if (!link.startsWith(u"shop:"))
        return std::nullopt;
    // Five is the length of "shop:", so "shop:42" gives "42". A bare "shop:" gives an empty
    // string, not nullopt.
    return link.mid(5);
}

QString scrollIdentity(const QList<Prospect>& shown, bool readyOnly)
{
    // The count is capped at the list's size because first() must not be asked for more than there
    // is. The suffix makes a switch of the filter change the identity even when the ids stay the
    // same.
    QStringList ids;
    for (const Prospect& prospect : shown.first(std::min(shown.size(), identityRows)))
        ids.append(prospect.id);
    return ids.join(u',') + (readyOnly ? QStringLiteral("|r") : QStringLiteral("|a"));
}

Columns columns(int width)
{
    Columns result;
    // One gap is added to the width because n cards need only n - 1 gaps. At 1000, 1012 / 332
    // gives 3 columns of (1000 - 24) / 3 = 325. At 600 there is one column, capped at 560, with 20
    // left on either side.
    result.count = std::max(1, (width + gridSpacing) / (columnMinimum + gridSpacing));
    result.width = std::min(columnMaximum, (width - (result.count - 1) * gridSpacing) / result.count);
    result.width = std::max(result.width, 0);
    result.left = std::max(0, (width - result.count * result.width - (result.count - 1) * gridSpacing) / 2);
    return result;
}

} // namespace quorvane::prospects
