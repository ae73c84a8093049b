#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// Finds the application's own resource files (images, icons, sounds) in a list of resource folders,
// first match wins.
class ResourceLocator {
public:
    explicit ResourceLocator(QStringList folders);
    // "resources" beside the executable, then the source tree's "resources" folder.
    static ResourceLocator standard();

    // The path of `relativePath` ("icons/tag.svg") in the first folder that has it, or an empty text.
    QString file(const QString& relativePath) const;
    // The path of "<name>.png" ("quorvane-logo", "tevo-cat"), or an empty text when no folder has it.
    QString image(const QString& name) const;
    // The path of the sound named by its system name, as "<name in lower case>.wav" ("Tink" is
    // "tink.wav"), or an empty text when no folder has it.
    QString sound(const QString& name) const;

private:
    QStringList m_folders;
};

} // namespace quorvane
