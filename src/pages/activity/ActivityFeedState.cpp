#include "pages/activity/ActivityFeedState.h"

namespace quorvane {

ActivityBody activityBody(CRM::Phase phase, bool feedEmpty, const std::optional<Instant>& lastRefresh)
{
    if (phase != CRM::Phase::signedIn)
        return ActivityBody::nothingYet;
    if (feedEmpty)
        return lastRefresh ? ActivityBody::allQuiet : ActivityBody::loading;
    return ActivityBody::events;
}

} // namespace quorvane
