#pragma once

#include "account/ShopRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvane::preferences {

// A stepper's range and grid: values from `minimum` to `maximum` in steps of `step`.
struct Stepper {
    qint64 minimum;
    qint64 maximum;
    qint64 step;
};
inline constexpr Stepper annualContacts{1, 12, 1};
inline constexpr Stepper contactDays{1, 365, 1};
inline constexpr Stepper callSeconds{30, 600, 30};

// The next grid value above (`up`) or below `value`, held inside the range; a value off the grid
// moves to its neighbour on it.
qint64 stepped(qint64 value, bool up, const Stepper& stepper);

// Weekday `day` (1 Sunday … 7 Saturday) switched on: distinct days, ascending; switched off: every
// copy removed, the others in their order.
QList<qint64> toggledDay(const QList<qint64>& days, qint64 day, bool on);

// The hour pickers' values, 0 to 1440 minutes by 15 (1440 being the midnight that ends the day),
// and a value's "HH:MM".
QList<qint64> hourValues();
QString hourText(qint64 minutes);

// The preferences panel's tabs, in order; the value is also what the store keeps as the chosen tab.
QStringList settingsTabs();

// "Your Quorvane CRM currently uses a <n>-day gap between reminders." when the server's rules give the
// gap as an integer; empty otherwise.
QString serverGapCaption(const std::optional<ShopTevoRules>& rules);

// The server's reminder rules as the Settings page's read-only rows (label, value); a row whose value
// is empty is not shown.
QList<std::pair<QString, QString>> serverRuleRows(const ShopTevoRules& rules);

QStringList tones();
QList<qint64> slotLengths();
QList<qint64> statsPeriods();

} // namespace quorvane::preferences
