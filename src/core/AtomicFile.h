#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane {

// Replaces the file at `path` as a whole: a 0600 temporary file beside it is written, flushed to
// disk and renamed over the old one, and the folder is flushed. On any failure the old file is left
// whole, the temporary file is removed and FileError says what failed.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace quorvane
