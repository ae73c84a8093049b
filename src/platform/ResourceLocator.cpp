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
    return ResourceLocator({QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources")),
                            QStringLiteral(QUORVANE_RESOURCE_DIR)});
}

QString ResourceLocator::image(const QString& name) const
{
    return find(name + QStringLiteral(".png"));
}

QString ResourceLocator::sound(const QString& name) const
{
    return find(name.toLower() + QStringLiteral(".wav"));
}

QString ResourceLocator::find(const QString& fileName) const
{
    for (const QString& folder : m_folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace quorvane
