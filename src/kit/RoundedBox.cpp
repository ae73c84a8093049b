#include "kit/RoundedBox.h"

#include <QPainter>

namespace quorvane {

RoundedBox::RoundedBox(const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
}

void RoundedBox::setFill(const QColor& fill)
{
    if (fill == m_look.fill)
        return;
    m_look.fill = fill;
    update();
}

void RoundedBox::setOutline(const QColor& outline)
{
    if (outline == m_look.outline)
        return;
    m_look.outline = outline;
    update();
}

void RoundedBox::paint(QPainter& painter, const QRectF& area, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(look.outline.alpha() ? QPen(look.outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(look.fill);
    const qreal inset = look.inset;
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), look.radius, look.radius);
    painter.restore();
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_look);
}

} // namespace quorvane
