/*
 * Draws one pixmap at a movable offset and opacity over an optional still backdrop; the setters
 * store the new values and schedule a repaint.
 */
#include "kit/SlidingPicture.h"

#include <QPainter>

#include <algorithm>

namespace quorvane {

SlidingPicture::SlidingPicture(QPixmap moving, const QRect& area, QWidget* parent)
    : QWidget(parent)
    , m_moving(std::move(moving))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(area);
}

void SlidingPicture::setBackdrop(QPixmap backdrop)
{
    m_backdrop = std::move(backdrop);
    // Opaque while it has one: nothing beneath is drawn meanwhile.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_backdrop.isNull());
    update();
}

void SlidingPicture::place(QPoint offset, qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    // Compared after clamping, so a repeated position, or opacities of 1 and 1.2 in turn, cause no
    // repaint.
    if (offset == m_offset && opacity == m_opacity)
        return;
    m_offset = offset;
    m_opacity = opacity;
    update();
}

void SlidingPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_backdrop.isNull())
        painter.drawPixmap(0, 0, m_backdrop);
    // Set after the backdrop is drawn, so only the moving picture fades.
    painter.setOpacity(m_opacity);
    painter.drawPixmap(m_offset, m_moving);
}

} // namespace quorvane
