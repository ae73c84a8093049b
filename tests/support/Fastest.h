#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace quorvane::test {

// The fastest of `runs` calls of `make`, in milliseconds, so a busy machine does not decide a printed
// figure. Only `make` is timed: what it returns is handed to `look`, then destroyed, outside the time.
template <class Make, class Look>
double fastestOf(Make make, Look look, int runs = 5)
{
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto made = make();
        fastest = std::min(fastest, timer.nsecsElapsed());
        look(*made);
    }
    return double(fastest) / 1e6;
}

} // namespace quorvane::test
