/*
 * Decides what the Leads page shows, as functions that keep no state: which leads pass the filter
 * and search, the chip counts, which view stands in the card, and the texts and tints of a row. A
 * filter arrives by its name and is turned into a Kept value once per list, then tested lead by
 * lead.
 */
#include "pages/leads/LeadsRules.h"

#include "core/JoinedContains.h"

namespace quorvane::leads {

namespace {

// A filter's name resolved once, not compared again for each of thousands of leads.
enum class Kept { all, newLeads, existing, dueNow };

Kept kept(const QString& filter)
{
    if (filter == u"New leads")
        return Kept::newLeads;
    if (filter == u"Existing customers")
        return Kept::existing;
    if (filter == u"Due now")
        return Kept::dueNow;
    // "All" lands here together with names that match none of the filters.
    return Kept::all;
}

bool passes(const UnifiedLead& lead, Kept filter)
{
    switch (filter) {
    case Kept::newLeads:
        return lead.kind() == LeadKind::newLead;
    case Kept::existing:
        return lead.kind() == LeadKind::existing;
    case Kept::dueNow:
        // A lead that opted out of contact is not listed as due, however soon its service is.
        return lead.dueSoon() && !lead.optOut();
    case Kept::all:
        break;
    }
    return true;
}

} // namespace

// Resolves the name on each call; rows() and count() resolve it once and use the overload above.
bool passes(const UnifiedLead& lead, const QString& filter) { return passes(lead, kept(filter)); }

bool matches(const UnifiedLead& lead, const QString& search)
{
    return joinedContains({lead.name(), lead.phone(), lead.email(), lead.service()}, search);
}

QList<UnifiedLead> rows(const QList<UnifiedLead>& all, const QString& filter, const QString& search)
{
    const Kept keep = kept(filter);
    QList<UnifiedLead> shown;
    for (const UnifiedLead& lead : all) {
        // Tested before the lead is looked at, so the scan ends at the 300th match and not at the
        // end of a long list.
        if (shown.size() == rowCap)
            break;
        if (passes(lead, keep) && matches(lead, search))
            shown.append(lead);
    }
    return shown;
}

int count(const QList<UnifiedLead>& all, const QString& filter)
{
    const Kept keep = kept(filter);
    return int(std::count_if(all.begin(), all.end(), [keep](const UnifiedLead& lead) { return passes(lead, keep); }));
}

// The order decides: without a sign-in the prompt wins even when leads are present, and an empty
// list counts as loading until a refresh has completed. After that, empty means no matches.
ListState listState(CRMPhase phase, bool allEmpty, bool refreshed, bool rowsEmpty)
{
    if (phase != CRMPhase::signedIn)
        return ListState::signIn;
    if (allEmpty && !refreshed)
        return ListState::loading;
    return rowsEmpty ? ListState::noMatches : ListState::rows;
}

std::optional<QString> wantedRow(const QString& link)
{
    // Both prefixes are five characters long, so "lead:42" becomes "lead-42".
    if (link.startsWith(u"lead:"))
        return QStringLiteral("lead-") + link.mid(5);
    if (link.startsWith(u"shop:"))
        return QStringLiteral("shop-") + link.mid(5);
    return std::nullopt;
}

QString contactRuleLine(const AgentPreferences& prefs)
{
    return QStringLiteral("Contact rule: max %1/year · %2+ days apart · %3")
        .arg(prefs.annualContactLimit)
        .arg(prefs.minimumContactDays)
        .arg(prefs.automaticContact ? QStringLiteral("Automatic") : QStringLiteral("Manual"));
}

QString secondLine(const UnifiedLead& lead)
{
    QStringList parts;
    for (const QString& part : {lead.service(), lead.due(), lead.phone()}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

Tint scoreTint(int score)
{
    // Each bound belongs to the higher tint: 70 is green, 69 and 45 are yellow, 44 is secondary.
    if (score >= 70)
        return Tint::Green;
    if (score >= 45)
        return Tint::Yellow;
    return Tint::Secondary;
}

} // namespace quorvane::leads
