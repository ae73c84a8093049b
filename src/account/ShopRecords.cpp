/*
 * Decides whether a shop customer is due for service or an oil change by turning the stored date
 * text and the current instant into calendar days and counting the days between them.
 */
#include "account/ShopRecords.h"

#include "core/CivilDay.h"

#include <QDate>

namespace quorvane {

QDate parseDay(QStringView text)
{
    const std::optional<CivilDay> day = CivilDay::parse(text);
    return day ? QDate(day->year, day->month, day->day) : QDate();
}

QTimeZone shopTimeZone() { return QTimeZone(QByteArrayLiteral("America/Toronto")); }

QDate shopDay(Instant now)
{
    const QTimeZone zone = shopTimeZone();
    return zone.isValid() ? now.toDateTime().toTimeZone(zone).date() : QDate();
}

bool ShopCustomer::isDue(const QString& basis, const QString& window, Instant now) const
{
    // The zone lookup is skipped for "all", which never looks at today.
    return isDue(basis, window, window == u"all" ? QDate() : shopDay(now));
}

bool ShopCustomer::isDue(const QString& basis, const QString& window, QDate today) const
{
    if (window == u"all")
        return true;
    const std::optional<QString>& due = basis == u"service" ? service_check_due : oil_due_date;
    if (!due)
        return false;
    // Only the leading day counts: "2025-03-09T08:00:00Z" is read as 2025-03-09.
    const QDate dueDay = parseDay(QStringView(*due).left(10));
    if (!dueDay.isValid())
        return false;
    // Whole calendar days between the two dates in the shop's zone, so a clock change in between
    // cannot shift the count.
    const qint64 days = today.isValid() ? today.daysTo(dueDay) : 999;
    // An unknown today gives 999, which falls in neither window; a due date of yesterday gives -1
    // and is overdue.
    if (window == u"overdue")
        return days < 0;
    return days >= 0 && days <= 30;
}

} // namespace quorvane
