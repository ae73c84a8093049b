#include "core/PageCalendar.h"

namespace quorvane {

namespace {

QTimeZone zoneNamed(const QString& timezone)
{
    const QTimeZone named(timezone.toUtf8());
    return named.isValid() ? named : QTimeZone::systemTimeZone();
}

} // namespace

PageCalendar::PageCalendar(const QString& timezone, const QLocale& locale)
    : PageCalendar(zoneNamed(timezone), locale.firstDayOfWeek())
{
}

PageCalendar::PageCalendar(QTimeZone zone, Qt::DayOfWeek firstWeekday)
    : m_zone(std::move(zone))
    , m_firstWeekday(int(firstWeekday) % 7 + 1)
{
}

QDateTime PageCalendar::local(Instant instant) const { return instant.toDateTime().toTimeZone(m_zone); }

QDate PageCalendar::day(Instant instant) const { return local(instant).date(); }

Instant PageCalendar::startOfDay(QDate day) const { return Instant::fromDateTime(day.startOfDay(m_zone)); }

int PageCalendar::weekday(QDate day) { return day.dayOfWeek() % 7 + 1; }

QDate PageCalendar::weekStart(QDate day) const { return day.addDays(-((weekday(day) - m_firstWeekday + 7) % 7)); }

int PageCalendar::minuteOfDay(Instant instant) const
{
    const QTime time = local(instant).time();
    return time.hour() * 60 + time.minute();
}

Instant PageCalendar::atHour(QDate day, int hour) const
{
    // Read with the offset the day starts with, a repeated hour gives its first occurrence; a time that
    // offset does not reach (later that day, or inside a gap) is left to the zone, which moves a gap's
    // time past the gap.
    const QTime time(hour, 0);
    const QTimeZone dayOffset(day.startOfDay(m_zone).offsetFromUtc());
    const QDateTime first = QDateTime(day, time, dayOffset).toTimeZone(m_zone);
    if (first.date() == day && first.time() == time)
        return Instant::fromDateTime(first);
    return Instant::fromDateTime(QDateTime(day, time, m_zone));
}

Instant PageCalendar::addingDays(Instant instant, int days) const
{
    return Instant::fromDateTime(local(instant).addDays(days));
}

Instant PageCalendar::addingMonths(Instant instant, int months) const
{
    return Instant::fromDateTime(local(instant).addMonths(months));
}

} // namespace quorvane
