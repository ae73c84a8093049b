/*
 * Cuts the locale's long and short date and time formats into the shorter patterns the app needs,
 * then writes dates and times with them. derive() splits each format into fields and literal text,
 * removes or shortens fields together with the text that belonged to them, and joins the rest back
 * into a Qt format string. The constructor does this once and keeps the result in m_patterns, so
 * the writing methods only convert an Instant with local() and hand a ready pattern to QLocale.
 * relative() uses no pattern: it counts calendar units between two local moments.
 */
#include "core/DateTexts.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace quorvane {

// Qt format strings, filled by derive() and read-only afterwards, so objects whose locales have
// the same formats can share one set.
struct DateTexts::Patterns {
    QString shortTime;
    QString standardTime;
    QString hour;
    QString abbreviatedDate;
    QString completeDate;
    QString numericDate;
    QString monthDay;
    QString weekdayMonthDay;
    QString longWeekdayMonthDay;
    QString monthYear;
    QString shortMonthYear;
    QString weekdayDay;
};

namespace {

// The one join of a date and a time of day.
const QString dateTimeJoin = QStringLiteral(", ");

// One piece of a Qt date or time format: a field ("MMMM", "AP") or the literal text between two
// fields, quotes kept as written.
struct Piece {
    QString text;
    bool field = false;
};
using Pattern = QList<Piece>;

// Splits a format into pieces that give the same text when put end to end. Neighbouring literals
// are merged, so a freshly parsed pattern has at most one literal between two fields; drop()
// relies on this when it looks just one piece to each side.
Pattern parse(const QString& format)
{
    Pattern pattern;
    const auto literal = [&pattern](QStringView text) {
        if (!pattern.isEmpty() && !pattern.last().field)
            pattern.last().text += text;
        else
            pattern.append({text.toString(), false});
    };
    for (qsizetype at = 0; at < format.size();) {
        const QChar c = format.at(at);
        qsizetype end = at + 1;
        if (c == u'\'') {
            while (end < format.size() && format.at(end) != u'\'')
                ++end;
            // Takes in the closing quote; the bound covers a quote that is still open at the end
            // of the format. A doubled quote is read as an empty quoted run and kept as written.
            end = std::min(end + 1, format.size());
            literal(QStringView(format).sliced(at, end - at));
        } else if (QStringView(u"dMyhHmszt").contains(c)) {
            while (end < format.size() && format.at(end) == c)
                ++end;
            pattern.append({format.mid(at, end - at), true});
        } else if (c == u'a' || c == u'A') {
            // The day period is one field whether it is written with one letter or two, so "AP"
            // must not become two pieces.
            if (end < format.size() && (format.at(end) == u'p' || format.at(end) == u'P'))
                ++end;
            pattern.append({format.mid(at, end - at), true});
        } else {
            literal(QStringView(format).sliced(at, 1));
        }
        at = end;
    }
    return pattern;
}

// Trimmed because a field dropped at either end can leave its space behind.
QString joined(const Pattern& pattern)
{
    QString format;
    for (const Piece& piece : pattern)
        format += piece.text;
    return format.trimmed();
}

// A literal as it reads, without its quotes.
QString spoken(const Piece& piece)
{
    QString text = piece.text;
    return text.remove(u'\'');
}

// Tells words such as " 'de' " from bare separators such as ", ", which drop() treats differently.
bool isWord(const Piece& piece)
{
    const QString text = spoken(piece);
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// The weight of a separator: 1 for ", " or ":", 0 for a plain space.
qsizetype marks(const Piece& piece)
{
    const QString text = spoken(piece);
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
}

// Removes the first field whose letter is `letter` (and whose length `fits`), with what joins it to the
// rest: a word glued to its end ("年", "日"), a word ending the pattern after it (" 'г'."), a word
// standing before it ("'de' " in "d 'de' MMMM 'de' yyyy"), or else one separator, on the side the
// field sits at, or the one with more marks in the middle (", " of "MMMM d, yyyy", ":" of "h:mm:ss").
template <class Fits>
void drop(Pattern& pattern, QChar letter, Fits fits)
{
    const auto found = std::find_if(pattern.begin(), pattern.end(), [&](const Piece& piece) {
        return piece.field && piece.text.front() == letter && fits(piece.text.size());
    });
    if (found == pattern.end())
        return;
    // The index outlives the removal, the iterator does not. From here on pattern.at(at) is what
    // followed the field and pattern.at(at - 1) what stood before it.
    const qsizetype at = found - pattern.begin();
    pattern.remove(at);
    const auto fieldIn = [&pattern](qsizetype from, qsizetype to) {
        return std::any_of(pattern.begin() + from, pattern.begin() + to, [](const Piece& p) { return p.field; });
    };
    const bool before = at > 0 && !pattern.at(at - 1).field;
    const bool after = at < pattern.size() && !pattern.at(at).field;
    const bool fieldBefore = fieldIn(0, at);
    const bool fieldAfter = fieldIn(at, pattern.size());
    // "yyyy年M月d日" without its year becomes "M月d日". isWord() comes first because it also rules out
    // an empty text, on which front() may not be called.
    if (after && isWord(pattern.at(at)) && !spoken(pattern.at(at)).front().isSpace()) {
        pattern.remove(at);
        return;
    }
    // "d MMMM yyyy 'г'." without its year loses both the closing word and the space before the
    // year, leaving "d MMMM".
    if (after && !fieldAfter && isWord(pattern.at(at))) {
        pattern.remove(at);
        if (before && !isWord(pattern.at(at - 1)))
            pattern.remove(at - 1);
        return;
    }
    // With a field further ahead, the word must also start with a space; one glued to that earlier
    // field is its suffix and stays with it.
    if (before && isWord(pattern.at(at - 1)) && spoken(pattern.at(at - 1)).back().isSpace()
        && (!fieldBefore || spoken(pattern.at(at - 1)).front().isSpace())) {
        pattern.remove(at - 1);
        return;
    }
    // The field led the pattern, so text on either side has nothing left to join: "dddd, MMMM d,
    // yyyy" becomes "MMMM d, yyyy".
    if (!fieldBefore) {
        if (after)
            pattern.remove(at);
        if (before)
            pattern.remove(at - 1);
        return;
    }
    // The field came last, so the separator before it goes: "MMMM d, yyyy" becomes "MMMM d". A
    // word there is kept.
    if (!fieldAfter) {
        if (before && !isWord(pattern.at(at - 1)))
            pattern.remove(at - 1);
        return;
    }
    const bool afterIsSeparator = after && !isWord(pattern.at(at));
    const bool beforeIsSeparator = before && !isWord(pattern.at(at - 1));
    // One separator must stay to hold the neighbours apart. Dropping the day from "MMMM d, yyyy"
    // weighs " " (0) against ", " (1) and leaves "MMMM yyyy"; dropping the seconds from "h:mm:ss
    // AP" removes the second ":" and leaves "h:mm AP". On a tie the one after the field goes.
    if (afterIsSeparator && (!beforeIsSeparator || marks(pattern.at(at)) >= marks(pattern.at(at - 1))))
        pattern.remove(at);
    else if (beforeIsSeparator)
        pattern.remove(at - 1);
}

void drop(Pattern& pattern, QChar letter)
{
    drop(pattern, letter, [](qsizetype) { return true; });
}

// The zone name goes with the spaces and brackets around it only ("h:mm:ss AP t", "H:mm:ss (t)"): the
// words beside it are the time's own.
void dropZone(Pattern& pattern)
{
    const auto found = std::find_if(pattern.begin(), pattern.end(),
                                    [](const Piece& piece) { return piece.field && piece.text.front() == u't'; });
    if (found == pattern.end())
        return;
    // The text after the zone is handled first, since removing it does not shift the piece at at -
    // 1. Each literal is stripped only from the side that faced the zone and is removed when
    // nothing remains.
    qsizetype at = found - pattern.begin();
    pattern.remove(at);
    const auto wraps = [](QChar c) { return c.isSpace() || c == u'(' || c == u')'; };
    if (at < pattern.size() && !pattern.at(at).field) {
        QString& text = pattern[at].text;
        while (!text.isEmpty() && wraps(text.front()))
            text.remove(0, 1);
        if (text.isEmpty())
            pattern.remove(at);
    }
    if (at > 0 && !pattern.at(at - 1).field) {
        QString& text = pattern[at - 1].text;
        while (!text.isEmpty() && wraps(text.back()))
            text.chop(1);
        if (text.isEmpty())
            pattern.remove(at - 1);
    }
}

// Matches the whole field, so a numeric "M" or "MM" is left alone when "MMMM" is shortened.
void replaceField(Pattern& pattern, const QString& from, const QString& to)
{
    for (Piece& piece : pattern)
        if (piece.field && piece.text == from)
            piece.text = to;
}

// Qt writes the locale's "a.m." upper-cased under "AP"; the locale's own spelling is what it uses.
void ownDayPeriod(Pattern& pattern)
{
    for (Piece& piece : pattern)
        if (piece.field && (piece.text.front() == u'a' || piece.text.front() == u'A'))
            piece.text = QStringLiteral("Ap");
}

std::shared_ptr<const DateTexts::Patterns> derive(const QLocale& locale)
{
    const QString longDate = locale.dateFormat(QLocale::LongFormat);
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    // The patterns depend on these four formats alone, so locales that share them share an entry;
    // month and day names come from the locale at writing time. The line breaks keep the parts
    // apart.
    const QString key = longDate + u'\n' + shortDate + u'\n' + shortTime + u'\n' + longTime;
    // One cache per thread, so it needs no lock.
    thread_local QHash<QString, std::shared_ptr<const DateTexts::Patterns>> derived;
    if (const auto found = derived.constFind(key); found != derived.cend())
        return *found;

    auto patterns = std::make_shared<DateTexts::Patterns>();
    Pattern time = parse(shortTime);
    drop(time, u's');
    drop(time, u'z');
    dropZone(time);
    ownDayPeriod(time);
    patterns->shortTime = joined(time);
    // Cut only after shortTime has been joined, as the hour pattern continues from the same
    // pieces: "h:mm Ap" becomes "h Ap", and "HH:mm" becomes "HH".
    drop(time, u'm');
    patterns->hour = joined(time);

    Pattern standard = parse(longTime);
    dropZone(standard);
    ownDayPeriod(standard);
    patterns->standardTime = joined(standard);

    // Qt uses "d" for both the weekday ("ddd", "dddd") and the day of the month ("d", "dd"); only
    // the length tells them apart.
    const auto isWeekday = [](qsizetype length) { return length >= 3; };
    const auto isDay = [](qsizetype length) { return length <= 2; };
    const Pattern full = parse(longDate);
    Pattern noWeekday = full;
    // From "dddd, MMMM d, yyyy" these steps give "MMMM d, yyyy", then "MMM d, yyyy", "MMM d",
    // "MMMM yyyy" and "MMM yyyy". Each pattern is joined before its pieces are cut further.
    drop(noWeekday, u'd', isWeekday);
    Pattern abbreviated = noWeekday;
    replaceField(abbreviated, QStringLiteral("MMMM"), QStringLiteral("MMM"));
    patterns->abbreviatedDate = joined(abbreviated);
    Pattern monthDay = abbreviated;
    drop(monthDay, u'y');
    patterns->monthDay = joined(monthDay);
    Pattern monthYear = noWeekday;
    drop(monthYear, u'd', isDay);
    patterns->monthYear = joined(monthYear);
    replaceField(monthYear, QStringLiteral("MMMM"), QStringLiteral("MMM"));
    patterns->shortMonthYear = joined(monthYear);

    // Starts again from the full date because the weekday is needed here: "dddd, MMM d", then
    // "ddd, MMM d". Dropping the month removes the heavier ", " and leaves "ddd d".
    Pattern weekdayMonthDay = full;
    drop(weekdayMonthDay, u'y');
    replaceField(weekdayMonthDay, QStringLiteral("MMMM"), QStringLiteral("MMM"));
    patterns->longWeekdayMonthDay = joined(weekdayMonthDay);
    replaceField(weekdayMonthDay, QStringLiteral("dddd"), QStringLiteral("ddd"));
    patterns->weekdayMonthDay = joined(weekdayMonthDay);
    drop(weekdayMonthDay, u'M');
    patterns->weekdayDay = joined(weekdayMonthDay);

    patterns->completeDate = longDate;
    patterns->numericDate = shortDate;
    derived.insert(key, patterns);
    return patterns;
}

QLocale written(const QLocale& locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

struct Unit {
    const char* singular;
    const char* plural;
};

// The amount as "N unit ago" or "in N unit".
QString phrase(qint64 amount, Unit unit, bool future)
{
    const QString text = QString::number(amount) + QLatin1Char(' ')
                         + QLatin1String(amount == 1 ? unit.singular : unit.plural);
    return future ? QStringLiteral("in ") + text : text + QStringLiteral(" ago");
}

} // namespace

// The initialisers run in the order the members are declared, and m_patterns needs that order: it
// is derived from m_locale after written() has replaced the C locale.
DateTexts::DateTexts(QTimeZone zone, const QLocale& locale)
    : m_zone(std::move(zone))
    , m_locale(written(locale))
    , m_patterns(derive(m_locale))
{
}

QDateTime DateTexts::local(Instant instant) const { return instant.toDateTime().toTimeZone(m_zone); }

QString DateTexts::shortTime(QTime time) const { return m_locale.toString(time, m_patterns->shortTime); }

QString DateTexts::shortTime(Instant instant) const { return shortTime(local(instant).time()); }

QString DateTexts::standardTime(Instant instant) const
{
    return m_locale.toString(local(instant).time(), m_patterns->standardTime);
}

QString DateTexts::hour(QTime time) const { return m_locale.toString(time, m_patterns->hour); }

QString DateTexts::abbreviatedDate(QDate day) const { return m_locale.toString(day, m_patterns->abbreviatedDate); }

QString DateTexts::abbreviatedDate(Instant instant) const { return abbreviatedDate(local(instant).date()); }

QString DateTexts::completeDate(QDate day) const { return m_locale.toString(day, m_patterns->completeDate); }

QString DateTexts::numericDate(QDate day) const { return m_locale.toString(day, m_patterns->numericDate); }

QString DateTexts::monthDay(QDate day) const { return m_locale.toString(day, m_patterns->monthDay); }

QString DateTexts::weekdayMonthDay(QDate day) const { return m_locale.toString(day, m_patterns->weekdayMonthDay); }

QString DateTexts::longWeekdayMonthDay(QDate day) const
{
    return m_locale.toString(day, m_patterns->longWeekdayMonthDay);
}

QString DateTexts::monthYear(QDate day) const { return m_locale.toString(day, m_patterns->monthYear); }

QString DateTexts::shortMonthYear(QDate day) const { return m_locale.toString(day, m_patterns->shortMonthYear); }

QString DateTexts::shortMonth(QDate day) const
{
    // The standalone form is for a month named without a day, which some languages spell
    // differently from the form inside a date.
    return m_locale.standaloneMonthName(day.month(), QLocale::ShortFormat);
}

QString DateTexts::weekday(int dayOfWeek) const { return m_locale.dayName(dayOfWeek, QLocale::ShortFormat); }

QString DateTexts::weekdayDay(QDate day) const { return m_locale.toString(day, m_patterns->weekdayDay); }

QString DateTexts::dayNumber(QDate day) const { return m_locale.toString(day.day()); }

QString DateTexts::abbreviatedDateTime(Instant instant) const
{
    // Converted once, so the date and the time are read from the same local moment.
    const QDateTime at = local(instant);
    return abbreviatedDate(at.date()) + dateTimeJoin + shortTime(at.time());
}

QString DateTexts::completeDateTime(Instant instant) const
{
    const QDateTime at = local(instant);
    return completeDate(at.date()) + dateTimeJoin + shortTime(at.time());
}

QString DateTexts::numericDateTime(Instant instant) const
{
    const QDateTime at = local(instant);
    return numericDate(at.date()) + dateTimeJoin + shortTime(at.time());
}

QString DateTexts::weekdayTime(Instant instant) const
{
    const QDateTime at = local(instant);
    return weekday(at.date().dayOfWeek()) + u' ' + shortTime(at.time());
}

QString DateTexts::weekdayMonthDayTime(Instant instant) const
{
    const QDateTime at = local(instant);
    return weekdayMonthDay(at.date()) + dateTimeJoin + shortTime(at.time());
}

QString DateTexts::timeOrDateTime(Instant instant, Instant now) const
{
    // Compares calendar days, not elapsed time: at 00:10, a moment 20 minutes earlier already gets
    // its date.
    return local(instant).date() == local(now).date() ? shortTime(instant) : abbreviatedDateTime(instant);
}

QString DateTexts::relative(const std::optional<Instant>& date, Instant now) const
{
    if (!date)
        return QStringLiteral("—");
    const double seconds = date->secondsSince(now);
    // Also ensures that the minutes at the end come to at least 1.
    if (std::abs(seconds) < 60)
        return QStringLiteral("just now");

    // The largest calendar unit with a whole amount, counted from the earlier date.
    const bool future = seconds > 0;
    // Ordered by time so that the counts below are not negative; the direction survives only in
    // `future`.
    const QDateTime earlier = local(future ? now : *date);
    const QDateTime later = local(future ? *date : now);
    qint64 months = qint64(later.date().year() - earlier.date().year()) * 12 + later.date().month()
                    - earlier.date().month();
    // The difference of month numbers can be one too many. January 31 to March 1 gives 2, but two
    // months on from January 31 is March 31, past the later date, so 1 remains.
    if (months > 0 && earlier.addMonths(int(months)) > later)
        --months;
    // Amounts are rounded down: 11 months stay months, and 25 months are 2 years.
    if (months >= 12)
        return phrase(months / 12, {"yr.", "yr."}, future);
    if (months > 0)
        return phrase(months, {"mo.", "mo."}, future);
    qint64 days = earlier.date().daysTo(later.date());
    // The same correction for days: Monday 23:00 to Tuesday 22:00 is one date apart but not a
    // whole day, so it falls through to 23 hours. Adding calendar days keeps the clock time, so
    // noon to noon counts as a day even when a clock change makes it 23 hours long.
    if (earlier.addDays(days) > later)
        --days;
    if (days >= 7)
        return phrase(days / 7, {"wk.", "wk."}, future);
    if (days > 0)
        return phrase(days, {"day", "days"}, future);
    // Below a day the elapsed seconds decide, not the calendar: 7,199 seconds are 1 hour and 3,599
    // seconds are 59 minutes.
    const qint64 whole = qint64(std::abs(seconds));
    if (whole >= 3600)
        return phrase(whole / 3600, {"hr.", "hr."}, future);
    return phrase(whole / 60, {"min.", "min."}, future);
}

} // namespace quorvane
