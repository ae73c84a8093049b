#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <utility>
#include <vector>

namespace quorvane::test {

// Holds every pause of a word-by-word reveal until the test releases it, and logs the pauses (and
// whatever the test appends, such as the text shown so far), in order.
class Stepper {
public:
    using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    QStringList log;

    // A pause never ended would leave its task suspended for good; the tasks check on waking that
    // their owner is still there.
    ~Stepper() { finish(); }

    Sleeper sleeper()
    {
        return [this](std::chrono::milliseconds duration) { return sleep(duration); };
    }
    // Ends every pause now waiting; pauses begun meanwhile wait for the next step.
    void step()
    {
        for (const std::coroutine_handle<> waiting : std::exchange(m_waiting, {}))
            waiting.resume();
    }
    void finish()
    {
        while (!m_waiting.empty())
            step();
    }

private:
    struct Pause {
        Stepper* stepper;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { stepper->m_waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };

    QCoro::Task<> sleep(std::chrono::milliseconds duration)
    {
        log.append(QStringLiteral("wait ") + QString::number(duration.count()));
        co_await Pause{this};
    }

    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace quorvane::test
