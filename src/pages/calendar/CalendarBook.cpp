/*
 * Reads a bookings list once into entries that match it place for place, plus an index by day, all
 * worked out in the constructor for one zone.
 */
#include "pages/calendar/CalendarBook.h"

#include "core/PageCalendar.h"
#include "hub/Formatters.h"
#include "hub/ShopCalendar.h"

namespace quorvane {

CalendarBook::CalendarBook(CRMSnapshot::Bookings bookings, QString zone, const DateTexts& display)
    : m_bookings(std::move(bookings))
    , m_zone(std::move(zone))
{
    const PageCalendar calendar(m_zone);
    m_days = BookingDays(m_bookings, calendar, BookingDays::Order::ByStartText);
    // A zone's offset is looked up once per stretch between transitions, not once per booking.
    ShopCalendar days(calendar.zone());
    m_entries.reserve(m_bookings.size());
    for (const CRMBooking& booking : std::as_const(m_bookings)) {
        Entry entry;
        entry.start = instantOf(booking.starts_at);
        if (entry.start) {
            entry.day = days.date(*entry.start);
            entry.minute = calendar.minuteOfDay(*entry.start);
            entry.time = display.shortTime(*entry.start);
        }
        // Appended without a start too, or later entries would shift against their bookings.
        m_entries.append(std::move(entry));
    }
}

bool CalendarBook::holds(const CRMSnapshot::Bookings& bookings, const QString& zone) const
{
    // Compares storage, not contents, so it is quick and an equal list built separately does not
    // count.
    return m_bookings.isSharedWith(bookings) && m_zone == zone;
}

} // namespace quorvane
