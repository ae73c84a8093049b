#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvane {

// Replaces the file at `path` as a whole: a 0600 temporary file beside it is written, flushed to
// disk and renamed over the old one, and the folder is flushed. On any failure the old file is left
// whole, the temporary file is removed and FileError says what failed.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// The name of the file that writeFileAtomically() was replacing when it left `fileName` behind (its
// temporary: "." + name + "." + six letters or digits); nothing for any other file name.
std::optional<QString> atomicWriteTarget(const QString& fileName);

} // namespace quorvane
