/*
 * Keeps one pixmap of a widget and paints only that, at a clamped opacity, where the widget stood
 * when the picture was made.
 */
#include "kit/Picture.h"

#include <QPainter>

#include <algorithm>

namespace quorvane {

Picture::Picture(QWidget& source, QWidget* parent, const QPixmap& still)
    : QWidget(parent)
    , m_picture(still.isNull() ? source.grab() : still)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // mapTo needs `parent` to be an ancestor of `source`. The place is taken once and does not
    // follow the source afterwards.
    setGeometry(QRect(source.mapTo(parent, QPoint(0, 0)), source.size()));
}

void Picture::setOpacity(qreal opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(rect(), m_picture);
}

} // namespace quorvane
