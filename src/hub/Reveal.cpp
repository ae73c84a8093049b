/*
 * Waits through the given sleeper, or else on a one-shot timer.
 */
#include "hub/Reveal.h"

#include <QCoroTimer>
#include <QTimer>

namespace quorvane {

QCoro::Task<> Reveal::pause(const Sleeper& sleeper, std::chrono::milliseconds duration)
{
    if (sleeper)
        return sleeper(duration);
    // The wait is a parameter, so the coroutine frame still holds it after this temporary lambda
    // is gone.
    return [](std::chrono::milliseconds wait) -> QCoro::Task<> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(wait);
        co_await timer;
    }(duration);
}

} // namespace quorvane
