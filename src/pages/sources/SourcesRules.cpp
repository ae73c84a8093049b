/*
 * Holds the wording and the choices of the Lead Sources page as plain functions without widgets or
 * stored state. They turn the phase and the snapshot's lists into chip texts and dates, and the
 * hub's search-term matches into a text for the clipboard. SourcesScreen calls them whenever it
 * rebuilds a part of the page.
 */
#include "pages/sources/SourcesRules.h"

#include "hub/Formatters.h"
#include "pages/leads/LeadDrawerRules.h"

#include <QSet>

namespace quorvane::sources {

// Loaded customers win over the phase, so the chip says "Synced" for them even when not signed in.
Chip historyChip(CRMPhase phase, bool hasShopCustomers)
{
    if (hasShopCustomers)
        return {QStringLiteral("Synced"), Tint::Green, true};
    if (phase == CRMPhase::signedIn)
        return {QStringLiteral("Not loaded"), Tint::Orange, false};
    return {QStringLiteral("Sign in"), Tint::Orange, false};
}

Chip websiteChip(CRMPhase phase, bool hasCustomers, qint64 leadTotal)
{
    QString text = QStringLiteral("Sign in");
    if (hasCustomers || leadTotal != 0)
        text = QStringLiteral("Connected");
    else if (phase == CRMPhase::signedIn)
        text = QStringLiteral("No leads yet");
    return {text, Tint::Green, leadTotal > 0};
}

QString lastVisit(const CRMSnapshot::ShopCustomers& shopCustomers)
{
    std::optional<Instant> newest;
    DayDates days;
    for (const ShopCustomer& customer : shopCustomers) {
        const auto day = days.of(customer.last_visit);
        // Customers whose date cannot be read are skipped; if none can be read, newest stays empty
        // and the dash is returned.
        if (day && (!newest || *newest < *day))
            newest = day;
    }
    return newest ? leads::shopDay(newest) : QStringLiteral("—");
}

QString latest(const CRMSnapshot::Customers& customers)
{
    std::optional<Instant> newest;
    for (const CRMCustomer& customer : customers) {
        const auto created = serverTime(customer.created_at);
        if (created && (!newest || *newest < *created))
            newest = created;
    }
    return relative(newest);
}

QString findingsHeading(qsizetype count)
{
    return count == 0 ? QStringLiteral("No wasted searches found.")
                      : QString::number(count) + QStringLiteral(" search terms look wasted. Suggested negatives:");
}

Negatives negatives(const QList<LiveHub::NegativeMatch>& findings)
{
    QSet<QString> distinct;
    // The set drops repeats: matches on "jobs", "free" and "jobs" give "-free" and "-jobs" on two
    // lines, with a count of 2.
    for (const LiveHub::NegativeMatch& finding : findings)
        distinct.insert(u'-' + finding.word);
    QStringList sorted(distinct.begin(), distinct.end());
    // QSet has no defined order, so without sorting the same findings could be copied in a
    // different order.
    sorted.sort();
    return {sorted.join(u'\n'), sorted.size()};
}

QString copiedToast(qsizetype count)
{
    return QStringLiteral("Copied ") + QString::number(count) + QStringLiteral(" negative keywords");
}

} // namespace quorvane::sources
