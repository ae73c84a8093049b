#pragma once

#include "account/CachedSnapshot.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace quorvane {

class Vault;

// Where the response cache's snapshots are encoded, sealed, written and read back: one worker thread
// that takes the work in the order it was handed over, so an older snapshot never lands after a newer
// one and a read sees every write queued before it. Every failure is silent (the cache is a
// convenience): a failed write leaves the earlier record whole, a failed read gives nothing.
// The vault must outlive the queue; destroying the queue waits for the work already handed over.
class CacheQueue {
public:
    CacheQueue();
    ~CacheQueue();
    CacheQueue(const CacheQueue&) = delete;
    CacheQueue& operator=(const CacheQueue&) = delete;

    // The snapshot holds the client's lists by reference (they are shared, never changed in place),
    // so handing it over copies nothing.
    QFuture<void> save(Vault& vault, QString record, CachedSnapshot snapshot);
    QFuture<std::optional<CachedSnapshot>> load(Vault& vault, QString record);

private:
    QThreadPool m_thread;
};

} // namespace quorvane
