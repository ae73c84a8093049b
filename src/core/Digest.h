#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane {

// Lower-case hex SHA-256 (64 characters) of the bytes, or of the text's UTF-8.
QString sha256Hex(const QByteArray& bytes);
QString sha256Hex(const QString& text);

} // namespace quorvane
