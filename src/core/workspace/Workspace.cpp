/*
 * Guards what enters the workspace's lead and job lists, and answers questions from the recorded
 * data with fixed keyword rules. Both adding methods make all their checks before they append, so
 * a throw leaves the lists as they were. reply() changes nothing: it picks one topic and hands it
 * to insights() or to one of the two answer helpers.
 */
#include "core/workspace/Workspace.h"

#include "core/CheckedMath.h"
#include "core/Error.h"
#include "core/workspace/Money.h"

namespace quorvane {

namespace {

QString revenueAnswer(const QList<Receipt>& receipts, const QString& currency)
{
    const QString caveat = QStringLiteral(" These are owner-recorded receipts, not inferred sales.");
    qint64 sum = 0;
    for (const Receipt& receipt : receipts) {
        // The sum is empty when it would overflow qint64, and the answer then says so instead of
        // showing a wrapped total.
        const auto next = checked::add(sum, receipt.cents);
        if (!next)
            return QStringLiteral("Recorded revenue is too large to total.") + caveat;
        sum = *next;
    }
    return QStringLiteral("Recorded revenue: ") + money(sum, currency) + QLatin1Char('.') + caveat;
}

QString itemAnswer(const Item& item, const QString& currency)
{
    // A custom item is answered without its price and tax, because the owner has to decide them.
    if (item.custom)
        return item.name + QStringLiteral(" requires a custom quotation and an owner decision. ") + item.details;
    return item.name + QStringLiteral(": ") + money(item.cents, currency) + QStringLiteral(" before tax. Tax: ")
           + percentText(item.taxBasisPoints) + QStringLiteral("%. ") + item.details + QLatin1Char(' ')
           + item.conditions;
}

} // namespace

void Workspace::add(const Lead& lead)
{
    if (lead.name.trimmed().isEmpty())
        throw RuleError::invalid(QStringLiteral("Customer name is required."));
    // Both fields must match, so the same sourceID from another source is accepted.
    for (const Lead& existing : leads) {
        if (existing.source == lead.source && existing.sourceID == lead.sourceID)
            throw RuleError::invalid(QStringLiteral("This source record is already imported."));
    }
    leads.append(lead);
}

void Workspace::enqueue(const Job& job)
{
    for (const Job& existing : jobs) {
        // A rejected job frees its key, so the action can be requested again; a job in any other
        // state, even a verified one, keeps it taken.
        if (existing.key == job.key && existing.state != TaskState::rejected)
            throw RuleError::invalid(QStringLiteral("This action is already recorded in Queue."));
    }
    jobs.append(job);
}

QStringList Workspace::insights() const
{
    const Instant now = Instant::now();
    qint64 due = 0, uncontacted = 0, awaiting = 0;
    for (const Lead& lead : leads) {
        // A follow-up set for exactly now is already due. One lead can count here and as
        // uncontacted below.
        if (!lead.optOut && lead.followUp && *lead.followUp <= now)
            ++due;
        if (!lead.lastContact && lead.stage != u"Closed")
            ++uncontacted;
    }
    for (const Quote& quote : quotes) {
        // A quote that expires at exactly this moment no longer counts as awaiting.
        if (quote.status == u"sent" && quote.expires > now)
            ++awaiting;
    }
    QStringList findings;
    if (due > 0)
        findings << QString::number(due)
                        + QStringLiteral(" follow-ups are due. Review contact permission before sending.");
    if (uncontacted > 0)
        findings << QString::number(uncontacted) + QStringLiteral(" leads have no recorded contact.");
    if (awaiting > 0)
        findings << QString::number(awaiting)
                        + QStringLiteral(" sent quotes await a response; no acceptance is inferred.");
    if (findings.isEmpty())
        findings << QStringLiteral("No findings from recorded data yet. Add inquiries and follow-ups to begin.");
    return findings;
}

QString Workspace::reply(const QString& question) const
{
    // QString::toLower is the full Unicode mapping, independent of the user's locale.
    const QString asked = question.toLower();
    // The first match decides, so "revenue follow-up" is answered with revenue. These are
    // substring tests: "following" also triggers the insights.
    if (asked.contains(u"revenue"))
        return revenueAnswer(receipts, business.currency);
    if (asked.contains(u"follow") || asked.contains(u"insight"))
        return insights().join(QLatin1Char(' '));
    // The first approved item in list order whose name occurs anywhere in the question wins; later
    // matches are not looked at.
    for (const Item& item : items) {
        // A nameless item is in every question; it names nothing.
        if (item.approved && !item.name.isEmpty() && asked.contains(item.name.toLower()))
            return itemAnswer(item, business.currency);
    }
    return QStringLiteral("I can explain approved catalogue items by name, show recorded revenue and review "
                          "follow-ups. I’m using local rules in this build; a conversational AI and phone provider "
                          "are not connected. For a custom request, create an owner task in Queue.");
}

} // namespace quorvane
