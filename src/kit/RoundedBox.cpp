/*
 * Paints a rounded rectangle either directly or from a small cached pixmap cut into nine pieces.
 * The widget repaints through the cached way when a setter really changes a colour. That way falls
 * back on the direct one for small sizes and also uses it to draw the cached shape, so a change to
 * the direct drawing reaches both.
 */
#include "kit/RoundedBox.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <array>
#include <cmath>
#include <utility>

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
    // Callers pass their own painter, so its pen, brush and hints are put back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(look.outline.alpha() ? QPen(look.outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(look.fill);
    const qreal inset = look.inset;
    // With an inset of 0.5 a 40 wide area gives a 39 wide rectangle, and the one-point stroke on
    // its left edge covers 0 to 1.
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), look.radius, look.radius);
    painter.restore();
}

void RoundedBox::paintStretched(QPainter& painter, QSize size, const Look& look, qreal ratio)
{
    // A corner piece holds the whole curve and the inset, with a point to spare: radius 20 and
    // inset 0.5 give 21 + 1 = 22, so the shape is 45 on a side with a one-point middle.
    const int corner = int(std::ceil(look.radius + look.inset)) + 1;
    const int side = 2 * corner + 1;
    // Any smaller and the corner pieces would overlap or leave no middle to stretch.
    if (size.width() < side || size.height() < side) {
        paint(painter, QRectF(QPointF(0, 0), size), look);
        return;
    }
    // Whatever changes the drawn shape has to be in the key, or a stale pixmap would be found. The
    // widget's size is left out because one shape serves every size that is large enough.
    const QString key = QStringLiteral("rounded-box|%1|%2|%3|%4|%5")
                            .arg(look.fill.rgba())
                            .arg(look.outline.rgba())
                            .arg(look.radius)
                            .arg(look.inset)
                            .arg(ratio);
    QPixmap shape;
    if (!QPixmapCache::find(key, &shape)) {
        shape = QPixmap(QSize(side, side) * ratio);
        shape.setDevicePixelRatio(ratio);
        shape.fill(Qt::transparent);
        QPainter drawing(&shape);
        paint(drawing, QRectF(0, 0, side, side), look);
        drawing.end();
        // The local pixmap stays usable below whether or not the cache keeps its copy.
        QPixmapCache::insert(key, shape);
    }
    // Left or top, middle, right or bottom: where each band goes, and where it comes from in the shape.
    const std::array<std::pair<int, int>, 3> columns{
        {{0, corner}, {corner, size.width() - 2 * corner}, {size.width() - corner, corner}}};
    const std::array<std::pair<int, int>, 3> rows{
        {{0, corner}, {corner, size.height() - 2 * corner}, {size.height() - corner, corner}}};
    // For a width of 100 and a corner of 22 the columns start at 0, 22 and 78; the middle one, 56
    // wide, is filled from the single source column at 22.
    const std::array<std::pair<int, int>, 3> source{{{0, corner}, {corner, 1}, {corner + 1, corner}}};
    for (int across = 0; across < 3; ++across) {
        for (int down = 0; down < 3; ++down) {
            const QRect target(columns[across].first, rows[down].first, columns[across].second, rows[down].second);
            // The source rectangle counts the pixmap's device pixels while the target is in
            // points, so only the source is multiplied by the ratio.
            const QRectF from(source[across].first * ratio, source[down].first * ratio, source[across].second * ratio,
                              source[down].second * ratio);
            painter.drawPixmap(target, shape, from);
        }
    }
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintStretched(painter, size(), m_look, devicePixelRatioF());
}

} // namespace quorvane
