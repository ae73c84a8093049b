/*
 * Turns raw values into short display texts and reads server date texts into instants. Day texts
 * take one path: DayDates::of looks in its own map and calls dayDate on a miss, which tries an RFC
 * 3339 date-time and then strictDay on the first ten characters. The map in DayDates is the one
 * state kept between calls; the other functions work from their arguments, the clock and the time
 * zones.
 */
#include "hub/Formatters.h"

#include "account/ShopRecords.h"
#include "core/DateTexts.h"
#include "core/Graphemes.h"
#include "core/Rfc3339.h"

#include <QDateTime>
#include <QStringList>

#include <array>

namespace quorvane {

namespace {

bool isAsciiDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Exactly "yyyy-MM-dd" with a real calendar day.
std::optional<QDate> strictDay(QStringView text)
{
    // The length is tested first, so the fixed positions after it are in range. The digit tests
    // matter because toInt also takes signs and spaces, so "+024" would otherwise pass as a year.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-' || !isAsciiDigits(text.first(4))
        || !isAsciiDigits(text.sliced(5, 2)) || !isAsciiDigits(text.sliced(8, 2)))
        return std::nullopt;
    const QDate day(text.first(4).toInt(), text.sliced(5, 2).toInt(), text.sliced(8, 2).toInt());
    // The shape alone lets "2024-02-30" through; the calendar check turns it away.
    if (!day.isValid())
        return std::nullopt;
    return day;
}

} // namespace

QString relative(const std::optional<Instant>& date) { return DateTexts().relative(date, Instant::now()); }

std::optional<Instant> serverTime(const std::optional<QString>& text)
{
    return text ? parseRfc3339(*text) : std::nullopt;
}

// The date is taken after the change to local time, since one instant can fall on different days
// in different zones.
QDate userDay(Instant instant) { return instant.toDateTime().toLocalTime().date(); }

std::optional<Instant> dayDate(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Length is counted in graphemes, the same unit prefix() cuts by below, not in UTF-16 units.
    const qsizetype length = graphemes::count(*text);
    // A text of exactly ten characters has no room for a time and goes straight to the day
    // reading. A longer one that fails here falls through, so "2024-05-01 noon" still gives May 1.
    if (length > 10) {
        if (const auto instant = parseRfc3339(*text))
            return instant;
    }
    if (length < 10)
        return std::nullopt;
    const auto day = strictDay(graphemes::prefix(*text, 10));
    if (!day)
        return std::nullopt;
    // startOfDay gives the first moment that exists on that day, even where a clock change skips
    // midnight.
    return Instant::fromDateTime(day->startOfDay(shopTimeZone()));
}

std::optional<Instant> DayDates::of(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    auto found = m_read.constFind(*text);
    // Texts that give no date are stored too, as an empty optional, so a repeated bad text is not
    // parsed again.
    if (found == m_read.cend())
        found = m_read.insert(*text, dayDate(text));
    return found.value();
}

QString initials(const QString& name)
{
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    QString letters;
    // With fewer than two words mid() returns what there is. "anna maria lopez" gives "AM", and a
    // name of spaces only leaves no letters and ends as "?".
    for (const QString& word : words.mid(0, 2))
        letters += graphemes::prefix(word, 1);
    letters = letters.toUpper();
    return letters.isEmpty() ? QStringLiteral("?") : letters;
}

QString clockText(qint64 seconds)
{
    // The seconds are padded to two digits with zeros: 65 gives "1:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString durationText(const std::optional<qint64>& seconds)
{
    return seconds ? clockText(*seconds) : QStringLiteral("—");
}

QString phoneText(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return QString();
    // Every character with a numeric value counts, not only the ASCII digits. More than eleven can
    // never make a number, so the walk stops there.
    std::array<char32_t, 11> found{};
    qsizetype count = 0;
    const qsizetype size = text->size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text->at(i).unicode();
        // A numeric character outside the basic plane takes two UTF-16 units; they are joined and
        // the second is skipped so that it counts once.
        if (QChar::isHighSurrogate(c) && i + 1 < size && text->at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text->at(i), text->at(i + 1));
            ++i;
        }
        if (!QChar::isNumber(c))
            continue;
        // The array is full, so this is a twelfth numeric character; returning here also keeps the
        // write below in bounds.
        if (count == qsizetype(found.size()))
            return *text;
        found[size_t(count++)] = c;
    }
    const char32_t* digits = found.data();
    // A leading 1 is dropped by moving the pointer, not the array: "1 416 555 0199" has eleven
    // digits and goes on as the ten from 4.
    if (count == 11 && digits[0] == U'1') {
        ++digits;
        --count;
    }
    if (count != 10)
        return *text;
    QString phone;
    // Fourteen is the finished length: three digits, three, four, and the four characters "(",
    // ")", space and "-".
    phone.reserve(14);
    const auto part = [&](qsizetype from, qsizetype length) {
        for (qsizetype i = from; i < from + length; ++i)
            phone.append(QChar::fromUcs4(digits[i]));
    };
    phone.append(u'(');
    part(0, 3);
    phone.append(u") ");
    part(3, 3);
    phone.append(u'-');
    part(6, 4);
    return phone;
}

QString plural(qsizetype count, const QString& noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// Nothing is copied: the result is a view into the caller's text, which must outlive it. Quotes
// and spaces are cut in any mix, so with `quotes` a quoted word with spaces inside the quotes
// comes out bare.
QStringView trimmedHorizontally(QStringView text, bool quotes)
{
    const auto cut = [quotes](QChar c) {
        return c == u'\t' || c.category() == QChar::Separator_Space || (quotes && c == u'"');
    };
    while (!text.isEmpty() && cut(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && cut(text.back()))
        text.chop(1);
    return text;
}

} // namespace quorvane
