#pragma once

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "platform/Clock.h"

namespace quorvane::test {

// Before the application object exists: offscreen platform, C.UTF-8, fixed TZ, a home folder of the
// process's own (removed when it ends).
void prepareProcess();
// After it exists: test-mode standard paths, en_US locale, DejaVu Sans as the application font.
void prepareApplication();

// Runs a task to completion for a test body (tests only: the application never waits this way).
// A failure of the task is thrown here again: QCoro::waitFor alone would wait forever for a task that
// throws, because its loop is only told to quit when the task returns.
template <class T>
T await(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    std::exception_ptr failure;
    const auto run = [](QCoro::Task<T> inner, std::optional<T>& out, std::exception_ptr& error) -> QCoro::Task<> {
        try {
            out.emplace(co_await std::move(inner));
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(run(std::move(task), result, failure));
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}
inline void await(QCoro::Task<>&& task)
{
    std::exception_ptr failure;
    const auto run = [](QCoro::Task<> inner, std::exception_ptr& error) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(run(std::move(task), failure));
    if (failure)
        std::rethrow_exception(failure);
}

// A clock that stands still until the test moves it; installed for the life of the object.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint(std::chrono::seconds(1767225600)));
    ~ManualClock() override;
    // A moment as a start or a setting, to the millisecond.
    static TimePoint at(const QDateTime& moment)
    {
        return TimePoint(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
    }
    TimePoint now() const override { return m_now; }
    void set(TimePoint now) { m_now = now; }
    void advance(std::chrono::duration<double> by)
    {
        m_now += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
    }

private:
    TimePoint m_now;
};

// A fresh temporary folder path (the folder itself does not exist yet) inside a temporary parent.
class TempFolder {
public:
    TempFolder();
    QString path(const QString& name = QStringLiteral("store")) const;

private:
    QTemporaryDir m_parent;
};

} // namespace quorvane::test
