#pragma once

#include "platform/ResourceLocator.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quorvane {

// Symbol names ("phone.fill", "tray.full.fill") stay data; each maps to one of our monochrome drawings
// in resources/icons, tinted when drawn. A name outside the table draws the fallback.
class IconRegistry {
public:
    explicit IconRegistry(ResourceLocator locator);
    // The registry over the standard resource folders, made once.
    static const IconRegistry& standard();

    // Every known symbol name and the base name of its drawing ("phone.fill" → "phone").
    static const QHash<QString, QString>& table();
    static QString fallbackDrawing() { return QStringLiteral("fallback"); }

    // The file drawn for `symbol`: its own drawing, the fallback's for unknown names, or an empty
    // text when even that is missing.
    QString drawingPath(const QString& symbol) const;

    // `symbol` filled with `tint`, `size` logical pixels square at the given device pixel ratio.
    QPixmap pixmap(const QString& symbol, int size, const QColor& tint, qreal devicePixelRatio = 2.0) const;
    QIcon icon(const QString& symbol, int size, const QColor& tint) const;

private:
    ResourceLocator m_locator;
};

} // namespace quorvane
