/*
 * Keeps texts in a hash keyed by the pair of service and account; no method here waits for
 * anything before it returns its result.
 */
#include "platform/MemoryKeychain.h"

namespace quorvane {

QCoro::Task<std::optional<QString>> MemoryKeychain::load(QString service, QString account)
{
    const auto it = m_items.constFind({service, account});
    if (it == m_items.cend())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<KeychainStatus> MemoryKeychain::save(QString text, QString service, QString account)
{
    // The old item goes before the failure check, so a failed save leaves nothing under the key
    // and a later load gives nullopt.
    m_items.remove({service, account});
    if (!m_saveFailure.ok())
        co_return m_saveFailure;
    m_items.insert({service, account}, text);
    co_return KeychainStatus{};
}

QCoro::Task<> MemoryKeychain::remove(QString service, QString account)
{
    m_items.remove({service, account});
    co_return;
}

bool MemoryKeychain::contains(const QString& service, const QString& account) const
{
    return m_items.contains({service, account});
}

} // namespace quorvane
