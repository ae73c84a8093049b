#pragma once

#include "core/Instant.h"
#include "core/Tint.h"
#include "hub/ClientData.h"
#include "hub/HubRecords.h"
#include "pages/calendar/UserCalendar.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// One row under a chat answer: a short lead column, a name, a second line and an optional chip.
struct DetailRow {
    QString lead; // a time, a date, a score or a lateness; may be empty
    QString title;
    QString sub;
    QString chip;                // empty: no chip
    Tint tint = Tint::Secondary; // of the lead text and the chip
    std::optional<QString> link; // "shop:", "booking:" or "call:"; none: the row cannot be tapped

    bool operator==(const DetailRow&) const = default;
};

// Everything the rows are made from, as it stands when they are drawn.
struct DetailSources {
    const ClientData& crm;
    const QList<Prospect>& prospects;
    Instant now;
    UserCalendar calendar;
};

// The rows of a detail word: "prospects", "due", "bookings-today", "bookings-tomorrow", "bookings-week",
// "bookings-upcoming" or "calls", matched exactly; any other word has none. Not capped, except that
// "calls" takes the first ten calls.
QList<DetailRow> detailRows(const QString& kind, const DetailSources& from);

// The number of those rows, and the first `limit` of them made: the rest are only counted.
struct DetailList {
    qsizetype total = 0;
    QList<DetailRow> rows;
};
DetailList detailRows(const QString& kind, const DetailSources& from, qsizetype limit);

// The closed toggle's text, with the full number of rows.
QString detailToggleText(bool open, qsizetype rows);
// The line under the shown rows, empty when they all fit.
QString detailOverflowText(qsizetype rows);

// Rows shown under an answer; the rest are counted in the overflow line.
inline constexpr qsizetype detailRowLimit = 10;

} // namespace quorvane
