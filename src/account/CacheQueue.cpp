#include "account/CacheQueue.h"

#include "core/Vault.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quorvane {

CacheQueue::CacheQueue() { m_thread.setMaxThreadCount(1); }

CacheQueue::~CacheQueue() { m_thread.waitForDone(); }

QFuture<void> CacheQueue::save(Vault& vault, QString record, CachedSnapshot snapshot)
{
    return QtConcurrent::run(&m_thread, [&vault, record = std::move(record), snapshot = std::move(snapshot)]() mutable {
        try {
            vault.save(snapshot, record);
        } catch (const std::exception&) {
            // The sealed store replaces files atomically: the previous record stays whole.
        }
        // The lists may be the last references to a refresh that has been replaced meanwhile.
        CachedSnapshot dropped = std::move(snapshot);
    });
}

QFuture<std::optional<CachedSnapshot>> CacheQueue::load(Vault& vault, QString record)
{
    return QtConcurrent::run(&m_thread, [&vault, record = std::move(record)]() -> std::optional<CachedSnapshot> {
        try {
            return vault.load<CachedSnapshot>(record);
        } catch (const std::exception&) {
            // A damaged, foreign or outdated record is simply not used.
            return std::nullopt;
        }
    });
}

} // namespace quorvane
