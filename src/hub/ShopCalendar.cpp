#include "hub/ShopCalendar.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvane {

ShopCalendar::ShopCalendar(const QTimeZone& zone)
    : m_zone(zone)
{
}

CivilDay ShopCalendar::day(Instant moment)
{
    const qint64 msecs = qint64(std::floor(moment.unixSeconds() * 1000.0));
    auto stretch = std::find_if(m_stretches.cbegin(), m_stretches.cend(),
                                [msecs](const Stretch& each) { return each.from <= msecs && msecs < each.to; });
    if (stretch == m_stretches.cend()) {
        // The offset holds from the zone's last transition at or before this moment up to its next
        // one, so that earlier moments of the stretch are found in it too: lists often run newest first.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
        const QTimeZone::OffsetData previous = m_zone.previousTransition(at.addMSecs(1));
        const QTimeZone::OffsetData next = m_zone.nextTransition(at);
        qint64 from = std::numeric_limits<qint64>::min();
        if (previous.atUtc.isValid())
            from = std::min(previous.atUtc.toMSecsSinceEpoch(), msecs);
        qint64 to = std::numeric_limits<qint64>::max();
        if (next.atUtc.isValid())
            to = std::max(next.atUtc.toMSecsSinceEpoch(), msecs + 1);
        m_stretches.push_back({from, to, qint64(m_zone.offsetFromUtc(at)) * 1000});
        stretch = m_stretches.cend() - 1;
    }
    constexpr qint64 msecsPerDay = 86'400'000;
    const qint64 local = msecs + stretch->offset;
    return CivilDay::fromSerial(local / msecsPerDay - (local % msecsPerDay < 0 ? 1 : 0));
}

QDate ShopCalendar::date(Instant moment)
{
    constexpr qint64 unixEpochJulianDay = 2440588;
    return QDate::fromJulianDay(day(moment).serial + unixEpochJulianDay);
}

} // namespace quorvane
