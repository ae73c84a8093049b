/*
 * Turns instants and modes into days, spans and card positions, passing the calendar from
 * calendar() to BookingCalendar and BookingDays so that grid and bookings agree on where a day
 * begins.
 */
#include "testwindow/SmoothCalendar.h"

#include "account/ShopRecords.h"

#include <algorithm>

namespace quorvane {

PageCalendar SmoothCalendar::calendar() { return PageCalendar(shopTimeZone(), Qt::Monday); }

QList<Instant> SmoothCalendar::days(Instant anchor, const QString& mode)
{
    const PageCalendar shop = calendar();
    QList<Instant> list;
    // Counted in dates, not in 24-hour steps, so every day starts at its midnight across a clock change.
    for (const QDate day : BookingCalendar::days(shop, anchor, span(mode)))
        list.append(shop.startOfDay(day));
    return list;
}

BookingCalendar::Span SmoothCalendar::span(const QString& mode)
{
    return showsWeek(mode) ? BookingCalendar::Span::Week : BookingCalendar::Span::Month;
}

BookingDays SmoothCalendar::index(const QList<CRMBooking>& bookings)
{
    return BookingDays(bookings, calendar(), BookingDays::Order::Listed);
}

qreal SmoothCalendar::cardOffset(Instant start)
{
    // A start at 16:30 gives 16.5 - 7 = 9.5 rows, or 608 pixels. 06:00 gives -1 and is held at 0;
    // 21:00 gives 14 and is held at row 12, or 768 pixels.
    const qreal hours = calendar().minuteOfDay(start) / 60.0 - firstHour;
    return std::clamp<qreal>(hours, 0, hourRows - 1) * rowHeight;
}

bool SmoothCalendar::confirmed(const CRMBooking& booking)
{
    // A booking without a status counts as not confirmed.
    return booking.status && booking.status->toLower() == u"confirmed";
}

bool SmoothCalendar::sameDay(Instant a, Instant b)
{
    const PageCalendar shop = calendar();
    return shop.day(a) == shop.day(b);
}

} // namespace quorvane
