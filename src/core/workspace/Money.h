#pragma once

#include <QString>

namespace quorvane {

// The one display text of an amount in minor units with an ISO 4217 code, in the current default
// locale: its currency pattern, separators and grouping, the currency's own number of fraction
// digits. The locale's own currency shows the locale's symbol; any other code shows itself.
QString money(qint64 cents, const QString& currency);

// A tax rate in basis points as a percentage number: the shortest decimal that reads back exactly,
// always with a digit after the point (1300 → "13.0", 825 → "8.25", 0 → "0.0").
QString percentText(qint64 basisPoints);

} // namespace quorvane
