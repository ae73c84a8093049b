#include "platform/Font.h"

#include <QGuiApplication>
#include <QScreen>

namespace quorvane {

namespace {
qreal logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}
} // namespace

QFont appFont(qreal size, QFont::Weight weight)
{
    QFont result = QGuiApplication::font();
    result.setPointSizeF(size * 72.0 / logicalDpi());
    result.setWeight(weight);
    return result;
}

QFont appDigitsFont(qreal size, QFont::Weight weight)
{
    QFont result = appFont(size, weight);
    result.setFamilies({QStringLiteral("DejaVu Sans")});
    return result;
}

} // namespace quorvane
