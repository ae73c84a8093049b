#pragma once

#include <QList>

#include <algorithm>

namespace quorvane {

// The order of an activity feed, in both windows: newest first, events of one date in the order given,
// at most `limit` of them.
template <class Event>
void keepNewest(QList<Event>& events, qsizetype limit)
{
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.date > b.date; });
    if (events.size() > limit)
        events.resize(limit);
}

} // namespace quorvane
