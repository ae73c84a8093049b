#pragma once

#include "platform/Keychain.h"

namespace quorvane {

// The system keychain through the freedesktop Secret Service (QtKeychain's libsecret backend).
// QtKeychain's clear-text fallback stays off: without a Secret Service every call fails.
class SecretServiceKeychain final : public Keychain {
public:
    QCoro::Task<std::optional<QString>> load(QString service, QString account) override;
    QCoro::Task<KeychainStatus> save(QString text, QString service, QString account) override;
    QCoro::Task<> remove(QString service, QString account) override;
};

} // namespace quorvane
