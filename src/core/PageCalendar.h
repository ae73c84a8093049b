#pragma once

#include "core/Instant.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace quorvane {

// A Gregorian calendar in one zone whose weeks start on a chosen weekday; the calendar pages decide
// every day, week, month, hour and minute in one. Built afresh at each use, so a changed preference
// shows at the next redraw.
class PageCalendar {
public:
    // The zone the account's preferences name (the system zone when they name none), weeks starting on
    // the locale's first weekday.
    explicit PageCalendar(const QString& timezone, const QLocale& locale = QLocale());
    PageCalendar(QTimeZone zone, Qt::DayOfWeek firstWeekday);

    const QTimeZone& zone() const { return m_zone; }
    // 1 = Sunday … 7 = Saturday.
    int firstWeekday() const { return m_firstWeekday; }

    QDateTime local(Instant instant) const;
    QDate day(Instant instant) const;
    // The first instant of the day; a day whose midnight falls in a daylight-saving gap starts later.
    Instant startOfDay(QDate day) const;
    // The day the week containing `day` starts on.
    QDate weekStart(QDate day) const;
    // 1 = Sunday … 7 = Saturday.
    static int weekday(QDate day);
    // Hour × 60 + minute of the instant's local time; seconds are ignored.
    int minuteOfDay(Instant instant) const;
    // Hour `hour` of `day`: in a gap the next existing time, in a repeated hour its first occurrence.
    Instant atHour(QDate day, int hour) const;

    // Calendar arithmetic on the local date, keeping the local time of day; months clamp the day of the
    // month to the length of a shorter month.
    Instant addingDays(Instant instant, int days) const;
    Instant addingMonths(Instant instant, int months) const;

private:
    QTimeZone m_zone;
    int m_firstWeekday;
};

} // namespace quorvane
