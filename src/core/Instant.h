#pragma once

#include <QDateTime>
#include <QMetaType>

#include <compare>

namespace quorvane {

// An absolute point in time: double seconds since 2001-01-01T00:00:00Z, stored and compared exactly.
// Convert to QDateTime only to display or to count calendar days.
class Instant {
public:
    // Seconds from the Unix epoch to 2001-01-01T00:00:00Z.
    static constexpr double unixOffset = 978307200.0;

    constexpr Instant() = default;
    static constexpr Instant fromReferenceSeconds(double seconds) { return Instant(seconds); }
    static constexpr Instant fromUnixSeconds(double seconds) { return Instant(seconds - unixOffset); }
    static Instant fromDateTime(const QDateTime& dateTime);
    static Instant now();

    constexpr double referenceSeconds() const { return m_seconds; }
    constexpr double unixSeconds() const { return m_seconds + unixOffset; }
    // Millisecond precision: for display and calendar arithmetic only.
    QDateTime toDateTime() const;

    constexpr Instant advanced(double seconds) const { return Instant(m_seconds + seconds); }
    constexpr double secondsSince(Instant other) const { return m_seconds - other.m_seconds; }

    constexpr auto operator<=>(const Instant&) const = default;
    constexpr bool operator==(const Instant&) const = default;

private:
    constexpr explicit Instant(double seconds)
        : m_seconds(seconds)
    {
    }
    double m_seconds = 0;
};

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::Instant)
