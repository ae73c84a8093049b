#pragma once

#include "core/json/JsonCodec.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace quorvane {

// Fills the buffer with cryptographically secure random bytes; false when the source fails.
using RandomSource = std::function<bool(unsigned char* buffer, size_t size)>;
RandomSource systemRandom();

// Named JSON records, each sealed with AES-256-GCM in "<name>.sealed" beside the 32-byte "local.key".
// File layout: nonce (12) ‖ ciphertext ‖ tag (16); the record name's UTF-8 is the associated data, so a
// file copied under another record's name fails to open. The key is protected by file permissions only.
// Every operation is synchronous and throws: RuleError for the fixed sentences, FileError, CryptoError,
// EncodeError or json::DecodeError for the system's failures.
class Vault {
public:
    static constexpr qsizetype keySize = 32;
    static constexpr qsizetype nonceSize = 12;
    static constexpr qsizetype tagSize = 16;
    // A larger sealed file is refused unread, and a record that would make one is not saved: records
    // are small, and the cipher takes lengths as int.
    static constexpr qsizetype maximumSealedSize = qsizetype(256) << 20;

    explicit Vault(const QString& root, RandomSource random = systemRandom());

    const QString& root() const { return m_root; }

    template <class T>
    void save(const T& value, const QString& name)
    {
        saveData(json::encode(value), name);
    }

    // Nothing when the record has never been saved.
    template <class T>
    std::optional<T> load(const QString& name) const
    {
        const auto data = loadData(name);
        if (!data)
            return std::nullopt;
        return json::decode<T>(*data);
    }

    void saveData(const QByteArray& json, const QString& name);
    std::optional<QByteArray> loadData(const QString& name) const;
    void remove(const QString& name);
    // Keeps the file of a record that failed to open or decode as "<name>.sealed.unreadable" before a
    // save can replace it. Only the first copy is kept: an existing one is never replaced, and the copy
    // is never opened as a record. Does nothing when the record has no file.
    void keepUnreadableCopy(const QString& name);
    // The record, or nothing when it has never been saved or cannot be read. A caller that starts empty
    // saves over an unreadable record next, so its file is kept aside first. Never throws.
    template <class T>
    std::optional<T> loadKeepingUnreadable(const QString& name)
    {
        try {
            return load<T>(name);
        } catch (const std::exception&) {
            try {
                keepUnreadableCopy(name);
            } catch (const std::exception&) {
                // Nothing more can be kept; the empty start stands either way.
            }
            return std::nullopt;
        }
    }

    // Letters, numbers and "-" only, at least one character.
    static bool isValidName(QStringView name);

private:
    QString url(const QString& name) const;

    QString m_root;
    QByteArray m_key;
    RandomSource m_random;
};

} // namespace quorvane
