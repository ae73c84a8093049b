#pragma once

#include "core/Vault.h"

#include <QString>
#include <QThreadPool>

#include <exception>

namespace quorvane {

// Where a sealed record too large to save on the main thread is encoded, sealed and written: one worker
// thread that takes the saves in the order they were handed over, so an older value never lands after a
// newer one. A failed save is ignored and leaves the earlier record whole, as every saver of the hub
// wants. Destroying the queue waits for what was handed over; the vault must outlive it.
class SaveQueue {
public:
    SaveQueue() { m_thread.setMaxThreadCount(1); }
    ~SaveQueue() { m_thread.waitForDone(); }
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    // The value is a copy, shared with the hub's own until either changes.
    template <class T>
    void save(Vault& vault, T value, QString name)
    {
        m_thread.start([&vault, value = std::move(value), name = std::move(name)]() mutable {
            try {
                vault.save(value, name);
            } catch (const std::exception&) {
                // What is in memory stays as it is; the next change saves again.
            }
            // The last hold on a replaced value may be this one.
            T dropped = std::move(value);
        });
    }
    // Returns once every save handed over has landed, so that a read sees them.
    void wait() { m_thread.waitForDone(); }

private:
    QThreadPool m_thread;
};

} // namespace quorvane
