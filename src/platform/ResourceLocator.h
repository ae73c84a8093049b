#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// Finds the application's own image resources ("quorvane-logo", "tevo-cat") by name in a list of
// resource folders, first match wins.
class ResourceLocator {
public:
    explicit ResourceLocator(QStringList folders);
    // "resources" beside the executable, then the source tree's "resources" folder.
    static ResourceLocator standard();

    // The path of "<name>.png" in the first folder that has it, or an empty text when none has.
    QString image(const QString& name) const;

private:
    QStringList m_folders;
};

} // namespace quorvane
