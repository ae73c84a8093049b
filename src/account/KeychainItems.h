#pragma once

#include "platform/Keychain.h"

#include <QString>

#include <optional>

namespace quorvane {

// The secrets the application keeps (session tokens, kept passwords, lead-source passwords) as items
// of the system keychain, addressed by service and account. A save that the keychain refuses fails
// with the client's keychain error; nothing ever falls back to clear text.
class KeychainItems {
public:
    explicit KeychainItems(Keychain& keychain)
        : m_keychain(keychain)
    {
    }

    // The item's text; nothing when it is missing or unreadable.
    QCoro::Task<std::optional<QString>> load(QString service, QString account) const;
    // Replaces any item of the same service and account; throws CRMError::keychain with the status.
    QCoro::Task<> save(QString text, QString service, QString account) const;
    // Deletes the item; the outcome is never reported.
    QCoro::Task<> remove(QString service, QString account) const;

private:
    Keychain& m_keychain;
};

} // namespace quorvane
