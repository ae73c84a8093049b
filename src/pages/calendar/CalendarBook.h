#pragma once

#include "account/CRMSnapshot.h"
#include "core/DateTexts.h"
#include "core/Instant.h"
#include "hub/BookingCalendar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// One bookings list as the Calendar page reads it in one zone: each start read, placed on its day of
// that zone, timed and written as a time of day once, and the days indexed. Made whole away from the
// main thread and never changed after, so a redraw, a step or a change of mode only looks things up.
class CalendarBook {
public:
    struct Entry {
        std::optional<Instant> start;
        QDate day;      // invalid without a start
        int minute = 0; // hour × 60 + minute of the start
        QString time;   // the start's short time of day in the display zone; empty without a start
    };

    // `zone` as the preferences name it; the zone the page calendar of that name uses decides days and
    // minutes, `display` writes the times.
    CalendarBook(CRMSnapshot::Bookings bookings, QString zone, const DateTexts& display = DateTexts());

    const CRMSnapshot::Bookings& bookings() const { return m_bookings; }
    const QString& zone() const { return m_zone; }
    // By place in bookings().
    const Entry& entry(qsizetype at) const { return m_entries.at(at); }
    // The bookings starting on `day`, by start text, equal texts in list order.
    QList<BookingDays::Placed> on(QDate day) const { return m_days.on(day); }

    // Whether this book was made from that very list, in that zone.
    bool holds(const CRMSnapshot::Bookings& bookings, const QString& zone) const;

private:
    CRMSnapshot::Bookings m_bookings;
    QString m_zone;
    QList<Entry> m_entries;
    BookingDays m_days;
};

} // namespace quorvane
