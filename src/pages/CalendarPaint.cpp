/*
 * Supplies the card, letter-spaced font and two grey shades; card() restores the painter's state,
 * so callers keep their own pen and brush.
 */
#include "pages/CalendarPaint.h"

#include "platform/Font.h"
#include "shell/kit/Colors.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvane::calendarpaint {

void card(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kit::hairline, 1));
    painter.setBrush(kit::surface);
    // The 1-point pen straddles its path, so half a point of inset keeps the outline inside
    // `rect`.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    painter.restore();
}

QFont spaced(qreal size, QFont::Weight weight, qreal spacing)
{
    QFont font = appFont(size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

QColor secondary() { return kit::color(Tint::Secondary); }

QColor tertiary() { return kit::color(Tint::Tertiary); }

} // namespace quorvane::calendarpaint
