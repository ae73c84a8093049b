#pragma once

#include "core/Instant.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

// Small texts the hub and the pages share. None of them fails: every input gives a text or no date.
namespace quorvane {

// How far a date lies from now: "5 min. ago", "in 2 hr.", "3 days ago"; "just now" within a minute
// either way, "—" without a date (DateTexts::relative in the user's zone).
QString relative(const std::optional<Instant>& date);

// A server date text: an RFC 3339 date-time when the text is longer than ten characters, else (or when
// that fails) its first ten characters as a "yyyy-MM-dd" day, read as the start of that day in the
// shop's time zone; no date for a shorter text.
std::optional<Instant> dayDate(const std::optional<QString>& text);

// dayDate() over many texts that share few values, as the last visits of thousands of customers do:
// each distinct text is read once.
class DayDates {
public:
    std::optional<Instant> of(const std::optional<QString>& text);

private:
    QHash<QString, std::optional<Instant>> m_read;
};

// A server time text as an RFC 3339 date-time; no date when absent or when it does not read.
std::optional<Instant> serverTime(const std::optional<QString>& text);

// The user's calendar day of a moment: the system zone, as the owner reads "today".
QDate userDay(Instant instant);

// The avatar letters: the first character of each of the first two words, words split at plain
// spaces only, upper-cased; "?" when there are none.
QString initials(const QString& name);

// The count and the noun, with "s" unless the count is exactly 1: "1 new call", "2 new calls".
QString plural(qsizetype count, const QString& noun);

// `text` without horizontal white space (spaces, tabs, other space separators) at either end; with
// `quotes`, without straight double quotes there either.
QStringView trimmedHorizontally(QStringView text, bool quotes = false);

// "m:ss" of whole seconds, minutes not wrapped at an hour ("62:05").
QString clockText(qint64 seconds);
// A call's length as clock text; "—" without a usable count of seconds.
QString durationText(const std::optional<qint64>& seconds);

// "(416) 555-0199" for ten digits, or eleven beginning with 1; any other text unchanged.
QString phoneText(const std::optional<QString>& text);

} // namespace quorvane
