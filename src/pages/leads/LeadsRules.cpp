#include "pages/leads/LeadsRules.h"

namespace quorvane::leads {

bool passes(const UnifiedLead& lead, const QString& filter)
{
    if (filter == u"New leads")
        return lead.kind == LeadKind::newLead;
    if (filter == u"Existing customers")
        return lead.kind == LeadKind::existing;
    if (filter == u"Due now")
        return lead.dueSoon && !lead.optOut;
    return true;
}

bool matches(const UnifiedLead& lead, const QString& search)
{
    if (search.isEmpty())
        return true;
    const QString text = lead.name + u' ' + lead.phone + u' ' + lead.email + u' ' + lead.service;
    return text.contains(search, Qt::CaseInsensitive);
}

QList<UnifiedLead> rows(const QList<UnifiedLead>& all, const QString& filter, const QString& search)
{
    QList<UnifiedLead> shown;
    for (const UnifiedLead& lead : all) {
        if (shown.size() == rowCap)
            break;
        if (passes(lead, filter) && matches(lead, search))
            shown.append(lead);
    }
    return shown;
}

int count(const QList<UnifiedLead>& all, const QString& filter)
{
    return int(std::count_if(all.begin(), all.end(), [&](const UnifiedLead& lead) { return passes(lead, filter); }));
}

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
    for (const QString* part : {&lead.service, &lead.due, &lead.phone}) {
        if (!part->isEmpty())
            parts.append(*part);
    }
    return parts.join(QStringLiteral(" · "));
}

Tint scoreTint(int score)
{
    if (score >= 70)
        return Tint::Green;
    if (score >= 45)
        return Tint::Yellow;
    return Tint::Secondary;
}

} // namespace quorvane::leads
