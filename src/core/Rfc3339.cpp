/*
 * Turns a strict date-time text into an Instant in one pass from left to right. A cursor takes the
 * fields one after another, and the first one that does not fit ends the parse with nothing. The
 * fields are then range-checked, turned into whole Unix seconds less the zone offset, and moved to
 * the 2001 epoch with the fraction added last.
 */
#include "core/Rfc3339.h"

#include <charconv>
#include <string>

namespace quorvane {

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years run from March here, which puts the leap day last; January and February count to the
    // year before.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 2001-01-01 becomes year 2000 with era 5, yoe 0 and doy 306, so 730485 + 306 - 719468 = 11323
    // days.
    return era * 146097 + qint64(doe) - 719468;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

class Cursor {
public:
    explicit Cursor(QStringView text)
        : m_text(text)
    {
    }
    // Needs exactly `count` digits. A failure leaves the cursor where it stopped, so the caller
    // has to give up.
    bool digits(int count, int& out)
    {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (m_at >= m_text.size())
                return false;
            const char16_t c = m_text[m_at].unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
            ++m_at;
        }
        return true;
    }
    bool take(char16_t c)
    {
        if (m_at < m_text.size() && m_text[m_at].unicode() == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool peekDigit() const
    {
        return m_at < m_text.size() && m_text[m_at].unicode() >= u'0' && m_text[m_at].unicode() <= u'9';
    }
    // Gives 0 at the end of the text, which matches no zone mark, so a missing zone is refused.
    char16_t next() { return m_at < m_text.size() ? m_text[m_at++].unicode() : char16_t(0); }
    bool atEnd() const { return m_at == m_text.size(); }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<Instant> parseRfc3339(QStringView text)
{
    Cursor at(text);
    int year, month, day, hour, minute, second;
    if (!at.digits(4, year) || !at.take(u'-') || !at.digits(2, month) || !at.take(u'-') || !at.digits(2, day))
        return std::nullopt;
    if (!(at.take(u'T') || at.take(u't')))
        return std::nullopt;
    if (!at.digits(2, hour) || !at.take(u':') || !at.digits(2, minute) || !at.take(u':') || !at.digits(2, second))
        return std::nullopt;
    // The month is tested before daysInMonth(), which uses it as an array index.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;

    double fraction = 0;
    if (at.take(u'.')) {
        std::string digits = "0.";
        while (at.peekDigit())
            digits.push_back(char(at.next()));
        if (digits.size() == 2)
            return std::nullopt;
        std::from_chars(digits.data(), digits.data() + digits.size(), fraction);
    }

    qint64 offset = 0;
    const char16_t zone = at.next();
    if (zone == u'Z' || zone == u'z') {
        offset = 0;
    } else if (zone == u'+' || zone == u'-') {
        int oh, om;
        if (!at.digits(2, oh) || !at.take(u':') || !at.digits(2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // The offset is subtracted later: 12:00+02:00 has offset 7200 and means 10:00Z.
        offset = (oh * 3600 + om * 60) * (zone == u'-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    if (!at.atEnd())
        return std::nullopt;

    // Second 60 reads as the following second, and only where a leap second can be: at the end of a UTC day.
    const qint64 unix = daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second
                        - offset;
    if (second == 60 && unix % 86400 != 0)
        return std::nullopt;
    // The whole seconds are shifted as integers first, so the fraction is added to a smaller
    // double and loses less precision.
    return Instant::fromReferenceSeconds(double(unix - qint64(Instant::unixOffset)) + fraction);
}

} // namespace quorvane
