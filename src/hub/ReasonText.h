#pragma once

#include "core/CivilDay.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstring>

namespace quorvane {

// The texts of possible-customer reasons, each joined in one allocation. A pass writes several texts for
// each of thousands of customers; made piece by piece (a text for every number, then the joined one)
// each would cost several allocations, and those cost more than the rest of the ladder. Numbers and days
// are written straight into the joined text, in en_US_POSIX wording.
namespace reasonText {

// A whole number, optionally with "," between groups of three digits.
class Number {
public:
    explicit Number(qint64 value, bool grouped = false);
    QStringView view() const { return QStringView(m_characters.data() + m_start, m_characters.data() + size); }

private:
    static constexpr qsizetype size = 26; // "-9,223,372,036,854,775,808"
    std::array<char16_t, size> m_characters;
    qsizetype m_start;
};

// "150,000".
struct Grouped : Number {
    explicit Grouped(qint64 value)
        : Number(value, true)
    {
    }
};

// "1 day", "3 days".
struct Count {
    Number number;
    QStringView unit;
    bool plural;

    Count(qint64 count, QStringView unit)
        : number(count)
        , unit(unit)
        , plural(count != 1)
    {
    }
};

// "Mar 5".
struct ShortDate {
    CivilDay day;
};

// "Mar" within `thisYear`, "Nov 2023" otherwise.
struct MonthName {
    CivilDay day;
    int thisYear;
};

// "Mar": the month of a day.
QStringView monthAbbreviation(const CivilDay& day);

// Whether `text` is a label MonthName gives.
bool isMonthName(QStringView text);

// Each piece's length, then the piece written at `at`, which has room for it; write() gives its end.
inline qsizetype length(QStringView piece) { return piece.size(); }
template <size_t N>
constexpr qsizetype length(const char16_t (&)[N]) // a literal's size is known without measuring it
{
    return qsizetype(N - 1);
}
inline qsizetype length(QChar) { return 1; }
inline qsizetype length(const Number& piece) { return piece.view().size(); }
inline qsizetype length(const Count& piece) { return length(piece.number) + 1 + piece.unit.size() + piece.plural; }
inline qsizetype length(const ShortDate& piece) { return piece.day.day >= 10 ? 6 : 5; }
inline qsizetype length(const MonthName& piece)
{
    return piece.day.year == piece.thisYear ? 3 : 4 + length(Number(piece.day.year));
}

inline QChar* write(QChar* at, QStringView piece) { return std::copy(piece.cbegin(), piece.cend(), at); }
template <size_t N>
QChar* write(QChar* at, const char16_t (&piece)[N])
{
    std::memcpy(static_cast<void*>(at), piece, (N - 1) * sizeof(char16_t));
    return at + N - 1;
}
inline QChar* write(QChar* at, QChar piece)
{
    *at = piece;
    return at + 1;
}
inline QChar* write(QChar* at, const Number& piece) { return write(at, piece.view()); }
inline QChar* write(QChar* at, const Count& piece)
{
    at = write(write(write(at, piece.number), u' '), piece.unit);
    return piece.plural ? write(at, u's') : at;
}
inline QChar* write(QChar* at, const ShortDate& piece)
{
    return write(write(write(at, monthAbbreviation(piece.day)), u' '), Number(piece.day.day));
}
inline QChar* write(QChar* at, const MonthName& piece)
{
    at = write(at, monthAbbreviation(piece.day));
    return piece.day.year == piece.thisYear ? at : write(write(at, u' '), Number(piece.day.year));
}

// The pieces joined.
template <class... Pieces>
QString text(const Pieces&... pieces)
{
    QString joined((qsizetype(0) + ... + length(pieces)), Qt::Uninitialized);
    QChar* at = joined.data();
    ((at = write(at, pieces)), ...);
    return joined;
}

} // namespace reasonText

} // namespace quorvane
