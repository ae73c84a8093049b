#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// Finds the application's own image and sound resources ("quorvane-logo", "tevo-cat", "Tink") by name
// in a list of resource folders, first match wins.
class ResourceLocator {
public:
    explicit ResourceLocator(QStringList folders);
    // "resources" beside the executable, then the source tree's "resources" folder.
    static ResourceLocator standard();

    // The path of "<name>.png" in the first folder that has it, or an empty text when none has.
    QString image(const QString& name) const;
    // The path of the sound named by its system name, as "<name in lower case>.wav" ("Tink" is
    // "tink.wav"), or an empty text when no folder has it.
    QString sound(const QString& name) const;

private:
    QString find(const QString& fileName) const;

    QStringList m_folders;
};

} // namespace quorvane
