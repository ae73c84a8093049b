#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

#include <time.h>

namespace quorvane::test {

// A 1 ms precise timer on the thread it is made on (the main thread, in benchmarks) that notes the gap
// between its ticks: the longest gap is the longest time the window could not have drawn a frame.
// Measure from start() to longest(); the time since the last tick counts as a gap too. On a loaded
// machine a gap also holds the time the thread waited for a core; busiest() is the most processor time
// the thread itself spent within one gap, which the load does not inflate.
class GapProbe {
public:
    GapProbe()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { note(); });
    }
    GapProbe(const GapProbe&) = delete;
    GapProbe& operator=(const GapProbe&) = delete;

    // Forgets the gaps so far and starts measuring now.
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_lastBusy = busyNow();
        m_busiest = 0;
        m_ticks.start();
    }
    void stop()
    {
        note();
        m_ticks.stop();
    }
    // The longest gap since start(), in milliseconds, the one still open included.
    double longest() const { return double(std::max(m_longest, m_clock.nsecsElapsed() - m_last)) / 1e6; }
    // The most processor time the thread spent within one gap since start(), in milliseconds.
    double busiest() const { return double(std::max(m_busiest, busyNow() - m_lastBusy)) / 1e6; }
    // Milliseconds since start().
    double elapsed() const { return double(m_clock.nsecsElapsed()) / 1e6; }

private:
    static qint64 busyNow()
    {
        timespec spent{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return qint64(spent.tv_sec) * 1'000'000'000 + spent.tv_nsec;
    }
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        const qint64 busy = busyNow();
        m_busiest = std::max(m_busiest, busy - m_lastBusy);
        m_lastBusy = busy;
    }

    QTimer m_ticks;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_lastBusy = 0;
    qint64 m_busiest = 0;
};

} // namespace quorvane::test
