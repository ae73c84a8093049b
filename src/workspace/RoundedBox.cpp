/*
 * Paints a rounded rectangle across the widget, stroked only when the outline colour has some
 * alpha.
 */
#include "workspace/RoundedBox.h"

#include <QPainter>

namespace quorvane {

RoundedBox::RoundedBox(const QColor& fill, qreal radius, const QColor& outline, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_radius(radius)
    , m_outline(outline)
{
}

void RoundedBox::setFill(const QColor& fill)
{
    // An equal colour schedules no repaint.
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroked on the half-pixel so the outline stays inside the widget.
    painter.setPen(m_outline.alpha() ? QPen(m_outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    // A widget 100 wide gives a path from 0.5 to 99.5, whose 1-wide stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

} // namespace quorvane
