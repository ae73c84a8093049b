/*
 * Turns numbers into digits without allocating, and gives and recognises the month labels.
 */
#include "hub/ReasonText.h"

#include <algorithm>

namespace quorvane::reasonText {

namespace {

// en_US_POSIX "MMM".
constexpr std::array<QStringView, 12> monthAbbreviations{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

} // namespace

Number::Number(qint64 value, bool grouped)
{
    // Written from the last digit back.
    char16_t* at = m_characters.data() + size;
    // Negated as unsigned, since the lowest qint64 has no positive counterpart and -value would
    // overflow.
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    for (int inGroup = 0;; ++inGroup) {
        // Reached only while digits remain, so 150 gets no comma and 150000 becomes 150,000.
        if (grouped && inGroup == 3) {
            *--at = u',';
            inGroup = 0;
        }
        *--at = char16_t(u'0' + rest % 10);
        rest /= 10;
        if (rest == 0)
            break;
    }
    if (value < 0)
        *--at = u'-';
    m_start = at - m_characters.data();
}

// The month must be 1 to 12, as nothing checks the index.
QStringView monthAbbreviation(const CivilDay& day) { return monthAbbreviations[size_t(day.month - 1)]; }

bool isMonthName(QStringView text)
{
    // The lengths of "Mar" and "Nov 2023"; testing them first keeps first(3) and text[3] within
    // the text.
    if (text.size() != 3 && text.size() != 8)
        return false;
    if (std::find(monthAbbreviations.cbegin(), monthAbbreviations.cend(), text.first(3)) == monthAbbreviations.cend())
        return false;
    if (text.size() == 3)
        return true;
    return text[3] == u' '
           && std::all_of(text.cbegin() + 4, text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace quorvane::reasonText
