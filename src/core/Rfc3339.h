#pragma once

#include "core/Instant.h"

#include <QString>

#include <optional>

namespace quorvane {

// The one reader of server times: an RFC 3339 date-time "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)".
// Date, time and zone are required; the fraction is optional. A leap second (second 60, only at the end
// of a UTC day) reads as the following second. Anything else gives nothing.
// (Qt::ISODate accepts dates without time or zone and is not used for server data.)
std::optional<Instant> parseRfc3339(QStringView text);

} // namespace quorvane
