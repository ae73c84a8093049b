#pragma once

#include "account/CRMPhase.h"
#include "core/Tint.h"
#include "core/tenant/AgentPreferences.h"
#include "hub/UnifiedLead.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace quorvane::leads {

// The filter chips of the Leads page, in their order.
inline const std::array<QString, 4> filters{QStringLiteral("All"), QStringLiteral("New leads"),
                                            QStringLiteral("Existing customers"), QStringLiteral("Due now")};

// Whether a lead passes the filter of that exact name; an unknown name passes everything.
bool passes(const UnifiedLead& lead, const QString& filter);
// Whether the search text (untrimmed; empty matches all) is found in name, phone, e-mail and service
// joined by single spaces, ignoring case.
bool matches(const UnifiedLead& lead, const QString& search);

// The list rows shown: filtered, then searched, in the order of `all`, at most `cap` of them.
inline constexpr int rowCap = 300;
QList<UnifiedLead> rows(const QList<UnifiedLead>& all, const QString& filter, const QString& search);
// The number on a filter chip: the whole list under that filter, search and cap not applied.
int count(const QList<UnifiedLead>& all, const QString& filter);

enum class ListState { signIn, loading, rows, noMatches };
ListState listState(CRMPhase phase, bool allEmpty, bool refreshed, bool rowsEmpty);

// The row id a pending link asks for: "lead:" and "shop:" links only; nothing for other links.
std::optional<QString> wantedRow(const QString& link);

QString contactRuleLine(const AgentPreferences& prefs);
// The non-empty ones of service, due and phone, joined with " · ".
QString secondLine(const UnifiedLead& lead);
Tint scoreTint(int score);

} // namespace quorvane::leads
