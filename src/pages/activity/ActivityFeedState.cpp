/*
 * Picks the body by testing sign-in first, so events left in the feed never show while signed out.
 */
#include "pages/activity/ActivityFeedState.h"

namespace quorvane {

ActivityBody activityBody(CRMPhase phase, bool feedEmpty, const std::optional<Instant>& lastRefresh)
{
    if (phase != CRMPhase::signedIn)
        return ActivityBody::nothingYet;
    if (feedEmpty)
        return lastRefresh ? ActivityBody::allQuiet : ActivityBody::loading;
    return ActivityBody::events;
}

} // namespace quorvane
