/*
 * Cuts a widget's rectangle out of the image its window last painted into, without causing a
 * paint. The checks go from the window to the widget, its visible descendants and the store's
 * device, and each one that fails returns a null image.
 */
#include "kit/PaintedStill.h"

#include <QBackingStore>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace quorvane {

namespace {

// What the graphics card or a window of its own draws is put on screen beside the backing store, not in it.
bool drawnElsewhere(const QWidget& widget)
{
    return widget.testAttribute(Qt::WA_NativeWindow) || widget.inherits("QOpenGLWidget")
           || widget.inherits("QQuickWidget") || widget.inherits("QWebEngineView");
}

} // namespace

QImage paintedStill(const QWidget& widget, const QRect& area)
{
    const QWidget* window = widget.window();
    const QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    if (!handle || !handle->isExposed() || !store || !widget.isVisible() || area.isEmpty())
        return {};
    if (drawnElsewhere(widget))
        return {};
    for (const QWidget* inside : widget.findChildren<QWidget*>())
        if (inside->isVisible() && drawnElsewhere(*inside))
            return {};
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    // The cast holds only because devType() has just shown the device to be an image.
    const auto& painted = *static_cast<const QImage*>(device);
    const qreal ratio = window->devicePixelRatioF();
    const QRectF inWindow(QPointF(widget.mapTo(window, area.topLeft())), QSizeF(area.size()));
    // The image is addressed in device pixels: at ratio 1.5 an offset of 11 points becomes 16.5
    // and rounds to 17.
    const QRect pixels(QPoint(int(std::lround(inWindow.x() * ratio)), int(std::lround(inWindow.y() * ratio))),
                       (inWindow.size() * ratio).toSize());
    // QImage::copy would fill the part beyond the image with blank pixels instead of failing.
    if (!painted.rect().contains(pixels))
        return {};
    // A deep copy, so later painting in the window does not change it.
    QImage still = painted.copy(pixels);
    still.setDevicePixelRatio(ratio);
    return still;
}

} // namespace quorvane
