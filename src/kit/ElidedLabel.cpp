/*
 * Draws the label's text itself, shortened to the width at hand on each paint, so a resize needs
 * no bookkeeping.
 */
#include "kit/ElidedLabel.h"

#include <QPainter>

namespace quorvane {

// Zero width lets a layout squeeze the label below its text's width; otherwise it would rarely
// need to elide.
QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace quorvane
