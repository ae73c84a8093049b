/*
 * Converts between Instant and the system clock or QDateTime, with Unix time as the common step.
 */
#include "core/Instant.h"

#include "platform/Clock.h"

#include <QTimeZone>

#include <chrono>
#include <cmath>

namespace quorvane {

Instant Instant::fromDateTime(const QDateTime& dateTime)
{
    return fromUnixSeconds(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

Instant Instant::now()
{
    const auto sinceEpoch = Clock::current().now().time_since_epoch();
    return fromUnixSeconds(std::chrono::duration<double>(sinceEpoch).count());
}

QDateTime Instant::toDateTime() const
{
    // Rounding down, not toward zero, keeps order before 1970: half a millisecond earlier gives
    // -1, not 0.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(unixSeconds() * 1000.0)), QTimeZone::utc());
}

} // namespace quorvane
