/*
 * Builds the bookings and the page setup that calendar tests start from, without a window or a
 * server. A test fills the fields of CalendarCase, may move the anchor and mode, and then calls
 * rules(), which gathers the fields into a CalendarRules. The helpers turn short text arguments
 * into bookings and lists of bookings back into ids for comparison.
 */
#pragma once

#include "pages/calendar/CalendarRules.h"
#include "support/ServerTime.h"

#include <QTest>

#include <optional>

namespace quorvane::test {

inline const QString toronto = QStringLiteral("America/Toronto");
inline const QLocale enUS(QLocale::English, QLocale::UnitedStates);
inline const QLocale enGB(QLocale::English, QLocale::UnitedKingdom);

// An empty string becomes an absent value, so the arguments left out of booking() give fields that
// are not set, not fields holding empty text.
inline std::optional<QString> text(const QString& value)
{
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

inline CRMBooking booking(const QString& id, const QString& starts, const QString& ends = {},
                          const QString& status = {}, const QString& name = {}, const QString& service = {})
{
    CRMBooking made;
    made.id = id;
    made.name = text(name);
    made.service = text(service);
    made.starts_at = text(starts);
    made.ends_at = text(ends);
    made.status = text(status);
    return made;
}

// A drawing of the page with the shop in Toronto, written in Toronto's zone in US English unless the
// test says otherwise.
struct CalendarCase {
    QList<CRMBooking> bookings;
    QString now = QStringLiteral("2026-12-16T17:00:00Z");
    CalendarState state;
    AgentPreferences preferences;
    // This zone is separate from preferences.timezone, which goes to the book; a test can change
    // one and leave the other.
    DateTexts display{QTimeZone(toronto.toUtf8()), enUS};
    QLocale calendarLocale = enUS;

    CalendarRules rules() const
    {
        // A new book is built from the fields as they stand at this call, so a field changed later
        // needs another call to rules().
        return CalendarRules(std::make_shared<const CalendarBook>(bookings, preferences.timezone, display), preferences,
                             state, at(now), display, calendarLocale);
    }
    CalendarCase& anchoredAt(const QString& anchor, const QString& mode = QStringLiteral("Week"))
    {
        state.anchor = at(anchor);
        state.mode = mode;
        return *this;
    }
};

inline QStringList ids(const QList<CRMBooking>& bookings)
{
    QStringList list;
    for (const CRMBooking& b : bookings)
        list.append(b.id);
    return list;
}

} // namespace quorvane::test
