#pragma once

#include "platform/Keychain.h"

#include <QHash>
#include <QPair>

namespace quorvane {

// A keychain that lives in memory only: the test double, and the store of a memory-only client.
class MemoryKeychain final : public Keychain {
public:
    QCoro::Task<std::optional<QString>> load(QString service, QString account) override;
    QCoro::Task<KeychainStatus> save(QString text, QString service, QString account) override;
    QCoro::Task<> remove(QString service, QString account) override;

    // Makes every later save fail with this status (0 restores success).
    void failSaves(KeychainStatus status) { m_saveFailure = std::move(status); }
    bool contains(const QString& service, const QString& account) const;
    qsizetype size() const { return m_items.size(); }

private:
    QHash<QPair<QString, QString>, QString> m_items;
    KeychainStatus m_saveFailure;
};

} // namespace quorvane
