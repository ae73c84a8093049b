#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvane {

// Result of a keychain write: code 0 is success, anything else is the backend's error code.
struct KeychainStatus {
    int code = 0;
    QString description;
    bool ok() const { return code == 0; }
};

// Generic-password items addressed by service and account. Every call is asynchronous because the
// Secret Service answers over D-Bus; callers co_await them on the main thread.
class Keychain {
public:
    virtual ~Keychain() = default;

    // The item's text; nothing when the item is missing, the lookup fails or the bytes are not UTF-8.
    virtual QCoro::Task<std::optional<QString>> load(QString service, QString account) = 0;
    // Deletes any item of the same service and account, then adds the new one; only the add is reported.
    virtual QCoro::Task<KeychainStatus> save(QString text, QString service, QString account) = 0;
    // Deletes the item; a missing item or a failed deletion is not reported.
    virtual QCoro::Task<> remove(QString service, QString account) = 0;
};

} // namespace quorvane
