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
    if (p.opensAt < 0 || p.closesAt > 1440 || p.opensAt >= p.closesAt)
        return false;
    if (!oneOf(p.slotMinutes, {15, 30, 45, 60, 90, 120}) || p.slotMinutes > p.closesAt - p.opensAt)
        return false;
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

AgentPreferences AgentPreferences::read(const json::Object& o)
{
    AgentPreferences p;
    p.automaticContact = o.required<bool>("automaticContact");
    p.annualContactLimit = o.required<qint64>("annualContactLimit");
    p.minimumContactDays = o.required<qint64>("minimumContactDays");
    p.name = o.required<QString>("name");
    p.tone = o.required<QString>("tone");
    p.greeting = o.required<QString>("greeting");
    p.workingDays = o.required<QList<qint64>>("workingDays");
    p.opensAt = o.required<qint64>("opensAt");
    p.closesAt = o.required<qint64>("closesAt");
    p.slotMinutes = o.required<qint64>("slotMinutes");
    p.timezone = o.required<QString>("timezone");
    p.autoAnswer = o.required<bool>("autoAnswer");
    p.recordAfterGreeting = o.required<bool>("recordAfterGreeting");
    p.maxCallSeconds = o.required<qint64>("maxCallSeconds");
    p.hidePrices = o.required<bool>("hidePrices");
    p.explainServices = o.required<bool>("explainServices");
    p.bookAppointments = o.required<bool>("bookAppointments");
    p.outboundCalling = o.required<bool>("outboundCalling");
    p.statsDays = o.required<qint64>("statsDays");
    p.currency = o.required<QString>("currency");
    return p;
}

void AgentPreferences::write(json::Writer& w) const
{
    w.beginObject();
    w.field("automaticContact", automaticContact);
    w.field("annualContactLimit", annualContactLimit);
    w.field("minimumContactDays", minimumContactDays);
    w.field("name", name);
    w.field("tone", tone);
    w.field("greeting", greeting);
    w.field("workingDays", workingDays);
    w.field("opensAt", opensAt);
    w.field("closesAt", closesAt);
    w.field("slotMinutes", slotMinutes);
    w.field("timezone", timezone);
    w.field("autoAnswer", autoAnswer);
    w.field("recordAfterGreeting", recordAfterGreeting);
    w.field("maxCallSeconds", maxCallSeconds);
    w.field("hidePrices", hidePrices);
    w.field("explainServices", explainServices);
    w.field("bookAppointments", bookAppointments);
    w.field("outboundCalling", outboundCalling);
    w.field("statsDays", statsDays);
    w.field("currency", currency);
    w.endObject();
}

} // namespace quorvane
