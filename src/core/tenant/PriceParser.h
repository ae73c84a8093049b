#pragma once

#include <QString>

#include <optional>

namespace quorvane {

// The one reader of a typed or scraped price: plain digits with optional "," thousands groups and at
// most two decimals, up to 1,000,000.00 inclusive. No sign, symbol, inner space or exponent.
namespace PriceParser {

// The price in minor units, or nothing when the text is not an accepted price.
std::optional<qint64> cents(const QString& text);

} // namespace PriceParser

} // namespace quorvane
