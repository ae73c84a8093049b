/*
 * Looks a resource up by trying the folders in list order; image() and sound() only build the file
 * name and leave the search to file().
 */
#include "platform/ResourceLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quorvane {

ResourceLocator::ResourceLocator(QStringList folders)
    : m_folders(std::move(folders))
{
}

ResourceLocator ResourceLocator::standard()
{
    // The order matters: a file beside the executable hides one of the same name in the source
    // tree.
    return ResourceLocator({QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources")),
                            QStringLiteral(QUORVANE_RESOURCE_DIR)});
}

QString ResourceLocator::file(const QString& relativePath) const
{
    for (const QString& folder : m_folders) {
        const QString path = QDir(folder).filePath(relativePath);
        // A directory of that name does not count, and the search goes on.
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString ResourceLocator::image(const QString& name) const { return file(name + QStringLiteral(".png")); }

QString ResourceLocator::sound(const QString& name) const { return file(name.toLower() + QStringLiteral(".wav")); }

} // namespace quorvane
