#pragma once

#include "core/CivilDay.h"
#include "core/Instant.h"

#include <QDate>
#include <QTimeZone>

#include <vector>

namespace quorvane {

// The calendar days of many moments in one zone. The zone's rules are read once for each stretch
// between two of its transitions instead of once for every moment: converting a moment through
// QDateTime costs microseconds, which a pass over thousands of dates cannot afford.
class ShopCalendar {
public:
    explicit ShopCalendar(const QTimeZone& zone);

    // The day of `moment` in the zone, read at the millisecond Instant::toDateTime() gives.
    CivilDay day(Instant moment);
    // The same day as a QDate: what moment.toDateTime().toTimeZone(zone).date() gives.
    QDate date(Instant moment);

private:
    struct Stretch {
        qint64 from;   // milliseconds since the Unix epoch, inclusive
        qint64 to;     // exclusive
        qint64 offset; // milliseconds ahead of UTC
    };

    QTimeZone m_zone;
    std::vector<Stretch> m_stretches;
};

} // namespace quorvane
