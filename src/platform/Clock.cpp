/*
 * Keeps one process-wide pointer to the clock in use; null means the system clock.
 */
#include "platform/Clock.h"

namespace quorvane {

namespace {
const SystemClock systemClock;
const Clock* installed = nullptr;
} // namespace

const Clock& Clock::current() { return installed ? *installed : systemClock; }

void Clock::install(const Clock* clock) { installed = clock; }

} // namespace quorvane
