#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace quorvane {

// A day of the Gregorian calendar by plain arithmetic, for passes over thousands of dates where QDate's
// calendar machinery costs more than the rest of the work. Agrees with QDate for the years 1 to 9999
// (QDate has no year 0 either).
struct CivilDay {
    qint64 serial = 0; // days since 1970-01-01
    int year = 1970;
    int month = 1;
    int day = 1;

    static CivilDay fromSerial(qint64 serial);
    // Nothing unless the parts name a real day of the years 1 to 9999.
    static std::optional<CivilDay> fromParts(int year, int month, int day);
    // "yyyy-MM-dd" exactly: four, two and two ASCII digits naming a real day.
    static std::optional<CivilDay> parse(QStringView text);

    constexpr qint64 daysTo(const CivilDay& other) const { return other.serial - serial; }
    constexpr bool operator==(const CivilDay& other) const { return serial == other.serial; }
};

} // namespace quorvane
