/*
 * Holds the value rules of the settings forms apart from any widget: stepping along a grid,
 * editing the set of working days, the choices offered by the pickers, and the wording of the
 * server's reminder rules. The functions keep no state and return new values, so the caller stores
 * the result.
 */
#include "pages/settings/PreferenceRules.h"

#include "hub/Formatters.h"

#include <algorithm>

namespace quorvane::preferences {

qint64 stepped(qint64 value, bool up, const Stepper& stepper)
{
    const qint64 offset = value - stepper.minimum;
    // The grid index at or below the value (floor division, the value may be below the range).
    qint64 below = offset >= 0 ? offset / stepper.step : -((-offset + stepper.step - 1) / stepper.step);
    // With the 30 to 600 by 30 grid, 100 has offset 70 and index 2, so up gives 120 and down gives
    // 90. On the grid, 90 steps down to 60, because its own index is skipped.
    qint64 next;
    if (up)
        next = stepper.minimum + (below + 1) * stepper.step;
    else
        next = stepper.minimum + (offset % stepper.step == 0 ? below - 1 : below) * stepper.step;
    // When the step does not divide the range, the top is the last grid value and not the maximum:
    // 1 to 10 by 4 ends at 9.
    const qint64 lastOnGrid = stepper.minimum + (stepper.maximum - stepper.minimum) / stepper.step * stepper.step;
    return std::clamp(next, stepper.minimum, lastOnGrid);
}

QList<qint64> toggledDay(const QList<qint64>& days, qint64 day, bool on)
{
    QList<qint64> result = days;
    if (on) {
        // Sorting comes before unique, which drops only neighbouring duplicates: {6, 2, 2} with 4
        // added becomes {2, 4, 6}.
        result.append(day);
        std::sort(result.begin(), result.end());
        result.erase(std::unique(result.begin(), result.end()), result.end());
    } else {
        result.removeAll(day);
    }
    return result;
}

QList<qint64> hourValues()
{
    QList<qint64> values;
    // The end is included, giving 97 values, the last of which hourText shows as "24:00".
    for (qint64 minutes = 0; minutes <= 1440; minutes += 15)
        values.append(minutes);
    return values;
}

QString hourText(qint64 minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QStringList settingsTabs()
{
    // PhaseSettingsView and PreferenceSection compare these names as literals, so a rename has to
    // be made there too.
    return {QStringLiteral("Leads"), QStringLiteral("Tevo"),  QStringLiteral("Calendar"),
            QStringLiteral("Calls"), QStringLiteral("Stats"), QStringLiteral("Account")};
}

QString serverGapCaption(const std::optional<ShopTevoRules>& rules)
{
    // Missing rules, a missing gap and a gap that is not an integer all end as nullopt; a gap of 0
    // is still shown.
    const std::optional<qint64> gap = rules && rules->min_gap_days ? rules->min_gap_days->integer() : std::nullopt;
    if (!gap)
        return {};
    return QStringLiteral("Your Quorvane CRM currently uses a %1-day gap between reminders.").arg(*gap);
}

QList<std::pair<QString, QString>> serverRuleRows(const ShopTevoRules& rules)
{
    const std::optional<qint64> gap = rules.min_gap_days ? rules.min_gap_days->integer() : std::nullopt;
    return {
        {QStringLiteral("Minimum gap between reminders"),
         gap ? QString::number(*gap) + QStringLiteral(" days") : QString()},
        {QStringLiteral("Automatic reminders"),
         rules.tevo_auto_enabled == true ? QStringLiteral("On") : QStringLiteral("Off")},
        {QStringLiteral("Business phone"), phoneText(rules.business_phone)},
        {QStringLiteral("Current offer"), rules.current_offer.value_or(QString())},
    };
}

QStringList tones()
{
    // The chosen text itself is stored as the tone, so rewording an entry leaves drafts with the
    // old text unmatched.
    return {QStringLiteral("Warm and professional"), QStringLiteral("Friendly and casual"),
            QStringLiteral("Concise and direct")};
}

QList<qint64> slotLengths() { return {15, 30, 45, 60, 90, 120}; }

QList<qint64> statsPeriods() { return {7, 30, 90, 365}; }

} // namespace quorvane::preferences
