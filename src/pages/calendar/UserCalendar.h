#pragma once

#include "core/Instant.h"

#include <QDate>
#include <QLocale>
#include <QTimeZone>

#include <optional>

namespace quorvane {

// The user's own calendar: the zone and locale that "today", "tomorrow" and "this week" mean on this
// computer. The shop's fixed zone plays no part; tests hand in the ones they need.
struct UserCalendar {
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale;

    QDateTime local(Instant instant) const { return instant.toDateTime().toTimeZone(zone); }
    QDate day(Instant instant) const { return local(instant).date(); }
    // The first day of the week holding `date`, by the locale's first weekday. Weeks are compared by this
    // date, never by week number, which breaks at the turn of the year.
    QDate weekStart(QDate date) const
    {
        const int back = (date.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7;
        return date.addDays(-back);
    }
};

} // namespace quorvane
