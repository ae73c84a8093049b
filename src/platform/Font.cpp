#include "platform/Font.h"

#include <QGuiApplication>

namespace quorvane {

QFont appFont(qreal size, QFont::Weight weight)
{
    QFont result = QGuiApplication::font();
    result.setPixelSize(qMax(1, qRound(size)));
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
