/*
 * Hashes bytes with SHA-256; text goes through the same byte overload.
 */
#include "core/Digest.h"

#include <QCryptographicHash>

namespace quorvane {

QString sha256Hex(const QByteArray& bytes)
{
    // Hex digits are ASCII, so Latin-1 decoding is exact.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString sha256Hex(const QString& text) { return sha256Hex(text.toUtf8()); }

} // namespace quorvane
