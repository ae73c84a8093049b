/*
 * Accepts or rejects the settings as a whole. rulesHold() stops at the first broken rule, and
 * validate() turns that into one fixed RuleError that does not tell which rule it was.
 */
#include "core/tenant/AgentPreferences.h"

#include "core/Error.h"
#include "core/Graphemes.h"
#include "core/tenant/SupportedCurrencies.h"

#include <QTimeZone>

#include <algorithm>
#include <initializer_list>

namespace quorvane {

namespace {

bool oneOf(qint64 value, std::initializer_list<qint64> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

bool rulesHold(const AgentPreferences& p)
{
    if (p.annualContactLimit < 1 || p.annualContactLimit > 12)
        return false;
    if (p.minimumContactDays < 1 || p.minimumContactDays > 365)
        return false;
    if (p.name.trimmed().isEmpty() || graphemes::count(p.name) > 80)
        return false;
    if (graphemes::count(p.greeting) > 2000)
        return false;
    // Opening must come before closing on the same day, so hours across midnight, such as 1320 to
    // 120, are refused.
    if (p.opensAt < 0 || p.closesAt > 1440 || p.opensAt >= p.closesAt)
        return false;
    // One slot must fit into the day: 540 to 600 allows 60 minutes but not 90.
    if (!oneOf(p.slotMinutes, {15, 30, 45, 60, 90, 120}) || p.slotMinutes > p.closesAt - p.opensAt)
        return false;
    // all_of is true for an empty list, so emptiness needs its own test.
    if (p.workingDays.isEmpty()
        || !std::all_of(p.workingDays.cbegin(), p.workingDays.cend(), [](qint64 day) { return day >= 1 && day <= 7; }))
        return false;
    if (p.timezone.isEmpty() || !QTimeZone(p.timezone.toUtf8()).isValid())
        return false;
    if (p.maxCallSeconds < 30 || p.maxCallSeconds > 600)
        return false;
    if (!oneOf(p.statsDays, {7, 30, 90, 365}))
        return false;
    return isSupportedCurrency(p.currency);
}

} // namespace

void AgentPreferences::validate() const
{
    if (!rulesHold(*this))
        throw RuleError::invalid(QStringLiteral(
            "Check contact limits, working hours, timezone and call duration. Select at least one working day."));
}

} // namespace quorvane
