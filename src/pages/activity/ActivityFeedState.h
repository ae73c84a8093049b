#pragma once

#include "account/CRMPhase.h"
#include "core/Instant.h"

#include <optional>

namespace quorvane {

// What the activity panel's body shows, by the first case that holds: signed out (or signing in), the
// placeholder before the first refresh, quiet after it, or the hub's events.
enum class ActivityBody { nothingYet, loading, allQuiet, events };
ActivityBody activityBody(CRMPhase phase, bool feedEmpty, const std::optional<Instant>& lastRefresh);

} // namespace quorvane
