#pragma once

#include "core/Tint.h"
#include "hub/ClientData.h"
#include "hub/HubRecords.h"
#include "hub/TelegramGroup.h"
#include "pages/calendar/UserCalendar.h"

#include <QList>
#include <QString>

// What the home page's glance rail counts, as plain functions of the client's lists.
namespace quorvane::glance {

// Calls created today in the user's zone; a time that does not read is never counted.
qsizetype callsToday(const CRMSnapshot::Calls& calls, Instant now, const UserCalendar& calendar);
// Bookings starting today in the user's zone, cancelled ones included.
qsizetype bookingsToday(const CRMSnapshot::Bookings& bookings, Instant now, const UserCalendar& calendar);
// Leads created strictly less than seven times 24 hours ago.
qsizetype newLeads(const CRMSnapshot::Customers& customers, Instant now);
// Possible customers nothing holds back.
qsizetype readyCount(const QList<Prospect>& prospects);

struct SourceCount {
    QString name;
    qsizetype count = 0;
    bool operator==(const SourceCount&) const = default;
};
// The leads of the last 30 times 24 hours by source, largest first, at most four. A source is trimmed of
// horizontal blanks and capitalised per word; a blank one is "Website". Equal counts keep the keys'
// order, so the rows do not swap places between redraws.
QList<SourceCount> sources(const CRMSnapshot::Customers& customers, Instant now);

// The width of a source's bar in an area `width` wide: its share of the largest count, at least 4.
qreal barWidth(qreal width, qsizetype count, qsizetype largest);

// A status line: a title, a coloured dot and a value.
struct Line {
    QString title;
    QString value;
    Tint dot = Tint::Secondary;
    bool operator==(const Line&) const = default;
};
// The shop-history line of the existing-software panel.
Line shopHistory(const ClientData& crm);
// The Telegram panel's status line; none when the mirror is unavailable, which shows its message.
std::optional<Line> telegram(const TelegramGroup::Phase& phase, const TelegramGroup::Links& active);

} // namespace quorvane::glance
