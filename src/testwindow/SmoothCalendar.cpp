#include "testwindow/SmoothCalendar.h"

#include "account/ShopRecords.h"
#include "core/Rfc3339.h"

#include <algorithm>

namespace quorvane {

PageCalendar SmoothCalendar::calendar() { return PageCalendar(shopTimeZone(), Qt::Monday); }

QList<Instant> SmoothCalendar::days(Instant anchor, const QString& mode)
{
    const PageCalendar shop = calendar();
    const QDate day = shop.day(anchor);
    const QDate first = showsWeek(mode) ? shop.weekStart(day) : QDate(day.year(), day.month(), 1);
    const int count = showsWeek(mode) ? 7 : day.daysInMonth();
    QList<Instant> list;
    // Counted in dates, not in 24-hour steps, so every day starts at its midnight across a clock change.
    for (int i = 0; i < count; ++i)
        list.append(shop.startOfDay(first.addDays(i)));
    return list;
}

Instant SmoothCalendar::move(Instant anchor, const QString& mode, int n)
{
    const PageCalendar shop = calendar();
    return showsWeek(mode) ? shop.addingDays(anchor, 7 * n) : shop.addingMonths(anchor, n);
}

QString SmoothCalendar::monthKey(Instant anchor)
{
    const QDate day = calendar().day(anchor);
    return QString::asprintf("%04d-%02d", day.year(), day.month());
}

std::optional<Instant> SmoothCalendar::start(const CRMBooking& booking)
{
    return booking.starts_at ? parseRfc3339(*booking.starts_at) : std::nullopt;
}

qreal SmoothCalendar::cardOffset(Instant start)
{
    const qreal hours = calendar().minuteOfDay(start) / 60.0 - firstHour;
    return std::clamp<qreal>(hours, 0, hourRows - 1) * rowHeight;
}

bool SmoothCalendar::confirmed(const CRMBooking& booking)
{
    return booking.status && booking.status->toLower() == u"confirmed";
}

bool SmoothCalendar::sameDay(Instant a, Instant b)
{
    const PageCalendar shop = calendar();
    return shop.day(a) == shop.day(b);
}

BookingDays::BookingDays(const QList<CRMBooking>& bookings)
{
    const PageCalendar shop = SmoothCalendar::calendar();
    for (const CRMBooking& booking : bookings) {
        if (const auto starts = SmoothCalendar::start(booking))
            m_days[shop.day(*starts)].append({booking, *starts});
    }
}

QList<BookingDays::Placed> BookingDays::on(Instant day) const
{
    return m_days.value(SmoothCalendar::calendar().day(day));
}

} // namespace quorvane
