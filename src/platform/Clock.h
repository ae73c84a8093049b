#pragma once

#include <chrono>

namespace quorvane {

// The one source of "now". Records stamp their creation time through it, so tests replace it with a
// fixed or stepping clock instead of sleeping.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;

    // The clock in use; the system clock unless a test installed another.
    static const Clock& current();
    // Installs a clock (nullptr restores the system clock). The caller keeps ownership.
    static void install(const Clock* clock);
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
};

} // namespace quorvane
