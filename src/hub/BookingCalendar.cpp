/*
 * Works out which days a week or month view covers, moves its anchor, and files bookings under the
 * day they start. The day arithmetic goes through the calendar passed in, so results follow that
 * calendar's zone and first weekday.
 */
#include "hub/BookingCalendar.h"

#include "hub/Formatters.h"
#include "hub/ShopCalendar.h"

#include <algorithm>

namespace quorvane {

QString BookingCalendar::monthKey(const PageCalendar& calendar, Instant anchor)
{
    const QDate day = calendar.day(anchor);
    if (!day.isValid())
        return QStringLiteral("2026-01");
    return QString::asprintf("%04d-%02d", day.year(), day.month());
}

QList<QDate> BookingCalendar::days(const PageCalendar& calendar, Instant anchor, Span span)
{
    const QDate day = calendar.day(anchor);
    const QDate first = span == Span::Week ? calendar.weekStart(day) : QDate(day.year(), day.month(), 1);
    // A month's length comes from the date itself, so February 2024 gives 29 days.
    const int count = span == Span::Week ? 7 : day.daysInMonth();
    QList<QDate> list;
    for (int i = 0; i < count; ++i)
        list.append(first.addDays(i));
    return list;
}

Instant BookingCalendar::step(const PageCalendar& calendar, Instant anchor, Span span, int n)
{
    // A negative n steps back: -2 weeks adds -14 days.
    return span == Span::Week ? calendar.addingDays(anchor, 7 * n) : calendar.addingMonths(anchor, n);
}

BookingDays::BookingDays(const QList<CRMBooking>& bookings, const PageCalendar& calendar, Order order)
{
    // A zone's offset is looked up once per stretch between transitions, not once per booking.
    ShopCalendar days(calendar.zone());
    // Skipped bookings still advance the index, so `at` remains a valid position in the original
    // list.
    for (qsizetype at = 0; at < bookings.size(); ++at) {
        const CRMBooking& booking = bookings.at(at);
        if (const auto starts = instantOf(booking.starts_at))
            m_days[days.date(*starts)].append({booking, *starts, at});
    }
    // Appending in list order has already produced the Listed order.
    if (order == Order::Listed)
        return;
    for (QList<Placed>& day : m_days) {
        std::stable_sort(day.begin(), day.end(), [](const Placed& a, const Placed& b) {
            return CRMBooking::startTextBefore(a.booking, b.booking);
        });
    }
}

} // namespace quorvane
