#include "kit/PaintedStill.h"

#include <QBackingStore>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace quorvane {

QImage paintedStill(const QWidget& widget, const QRect& area)
{
    const QWidget* window = widget.window();
    const QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    if (!handle || !handle->isExposed() || !store || !widget.isVisible() || area.isEmpty())
        return {};
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    const auto& painted = *static_cast<const QImage*>(device);
    const qreal ratio = window->devicePixelRatioF();
    const QRectF inWindow(QPointF(widget.mapTo(window, area.topLeft())), QSizeF(area.size()));
    const QRect pixels(QPoint(int(std::lround(inWindow.x() * ratio)), int(std::lround(inWindow.y() * ratio))),
                       (inWindow.size() * ratio).toSize());
    if (!painted.rect().contains(pixels))
        return {};
    QImage still = painted.copy(pixels);
    still.setDevicePixelRatio(ratio);
    return still;
}

} // namespace quorvane
