#include "core/CivilDay.h"

#include <algorithm>
#include <iterator>

namespace quorvane {

namespace {

// Howard Hinnant's days-from-civil and civil-from-days: the calendar counted in 400-year eras of
// 146,097 days, each year starting on March 1 so the leap day falls at its end. Only the years 1 to
// 9999 come here, so the arithmetic of days from parts stays unsigned.
qint64 serialOf(int year, int month, int day)
{
    const unsigned y = unsigned(year) - (month <= 2 ? 1 : 0);
    const unsigned era = y / 400;
    const unsigned yearOfEra = y - era * 400;
    const unsigned dayOfYear = (153 * unsigned(month > 2 ? month - 3 : month + 9) + 2) / 5 + unsigned(day) - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + qint64(dayOfEra) - 719468;
}

bool isLeap(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : lengths[month - 1];
}

} // namespace

CivilDay CivilDay::fromSerial(qint64 serial)
{
    const qint64 z = serial + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return CivilDay{serial, year, month, day};
}

std::optional<CivilDay> CivilDay::fromParts(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return CivilDay{serialOf(year, month, day), year, month, day};
}

std::optional<CivilDay> CivilDay::parse(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const char16_t* c = text.utf16();
    // Each character's digit value, anything but an ASCII digit wrapping to a large one.
    const auto digit = [c](int at) { return unsigned(c[at]) - unsigned(u'0'); };
    const unsigned digits[8] = {digit(0), digit(1), digit(2), digit(3), digit(5), digit(6), digit(8), digit(9)};
    if (std::any_of(std::cbegin(digits), std::cend(digits), [](unsigned d) { return d > 9; }))
        return std::nullopt;
    return fromParts(int(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3]),
                     int(digits[4] * 10 + digits[5]), int(digits[6] * 10 + digits[7]));
}

} // namespace quorvane
