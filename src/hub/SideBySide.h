#pragma once

#include <QFuture>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace quorvane {

// Work spread over the pool's threads beside the calling one. Each call returns when all its work is
// done, so it waits on the pool as long as the longest piece runs: call it from a worker, not from a
// thread that must stay responsive.
class SideBySide {
public:
    SideBySide() = delete;

    // Items a thread takes at a time.
    static constexpr qsizetype batchSize = 250;

    // How many batches a list of `count` items makes.
    static constexpr qsizetype batchesOf(qsizetype count) { return (count + batchSize - 1) / batchSize; }

    // The results of `first` (on a pool thread) and `second` (on this one), run at the same time.
    template <class First, class Second>
    static auto both(First first, Second second)
    {
        QFuture<std::invoke_result_t<First&>> started = QtConcurrent::run(std::move(first));
        auto done = second();
        // Taken here when the pool has not started it yet.
        return std::pair(started.takeResult(), std::move(done));
    }

    // Calls work(state, batch, from, to) for every batch [from, to) of [0, count). The calling thread and,
    // for a list long enough to be worth it, some pool threads take batches from one shared cursor until
    // none is left, so a thread that wakes late costs nothing. Each thread makes its state (`make()`)
    // once, before its first batch, and keeps it for all its batches.
    template <class Make, class Work>
    static void inBatches(qsizetype count, Make make, Work work)
    {
        const qsizetype batches = batchesOf(count);
        std::atomic<qsizetype> next = 0;
        const auto take = [&] {
            std::optional<decltype(make())> state;
            for (qsizetype batch; (batch = next.fetch_add(1, std::memory_order_relaxed)) < batches;) {
                if (!state)
                    state.emplace(make());
                work(*state, batch, batch * batchSize, std::min(count, (batch + 1) * batchSize));
            }
        };
        // A few hundred items are not worth a thread.
        constexpr qsizetype perThread = 1000;
        const qsizetype threads = std::clamp<qsizetype>(count / perThread, 1, std::max(1, QThread::idealThreadCount()));
        std::vector<QFuture<void>> helpers;
        for (qsizetype helper = 1; helper < threads; ++helper)
            helpers.push_back(QtConcurrent::run(take));
        take();
        // A helper the pool has not started yet runs here, and finds nothing left.
        for (QFuture<void>& helper : helpers)
            helper.waitForFinished();
    }

    // The same for work that keeps no state: work(from, to).
    template <class Work>
    static void inBatches(qsizetype count, Work work)
    {
        inBatches(
            count, [] { return 0; }, [&work](int, qsizetype, qsizetype from, qsizetype to) { work(from, to); });
    }
};

} // namespace quorvane
