#include "core/CivilDay.h"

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

bool isLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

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
    // A field's value, or -1 unless each of its characters is an ASCII digit.
    const auto field = [&text](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype at = from; at < from + count; ++at) {
            const unsigned digit = unsigned(text[at].unicode()) - unsigned(u'0');
            if (digit > 9)
                return -1;
            value = value * 10 + int(digit);
        }
        return value;
    };
    const int year = field(0, 4);
    const int month = field(5, 2);
    const int day = field(8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    return fromParts(year, month, day);
}

} // namespace quorvane
