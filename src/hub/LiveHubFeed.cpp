#include "hub/LiveHub.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr qsizetype feedLimit = 80;
constexpr qsizetype localLimit = 40;
const QString localPrefix = QStringLiteral("local-");

} // namespace

void LiveHub::merge(Feed base)
{
    Feed events = m_local + base;
    // Stable: at equal dates local events stay ahead and server-made ones keep the rebuild's order.
    std::stable_sort(events.begin(), events.end(),
                     [](const FeedEvent& a, const FeedEvent& b) { return a.date > b.date; });
    if (events.size() > feedLimit)
        events.resize(feedLimit);
    publish(m_feed, events, &LiveHub::feedChanged);
}

void LiveHub::postLocal(const FeedEvent& event)
{
    m_local.prepend(event);
    if (m_local.size() > localLimit)
        m_local.resize(localLimit);
    Feed base = m_feed;
    base.removeIf([](const FeedEvent& shown) { return shown.id.startsWith(localPrefix); });
    merge(std::move(base));
}

} // namespace quorvane
