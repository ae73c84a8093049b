/*
 * Finds the application's own window and turns it into an image, then into PNG bytes. A screen
 * grab goes through a replaceable backend and falls back to the platform's way, which itself falls
 * back to drawing the widget.
 */
#include "platform/WindowCapture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace quorvane {

namespace {
WindowCapture::Backend& backend()
{
    // Built on first use and empty until setBackend() fills it; screenGrab() reads empty as "use
    // the platform's".
    static WindowCapture::Backend current;
    return current;
}
} // namespace

QWidget* WindowCapture::firstVisibleWindow()
{
    // A widget's window is made when it is first shown, and QGuiApplication keeps its windows in that
    // order; QApplication's widget list has none.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || (window->type() != Qt::Window && window->type() != Qt::Dialog))
            continue;
        // find() gives null for a native window that belongs to no widget, so such a window is
        // passed over.
        if (QWidget* widget = QWidget::find(window->winId()); widget && widget->isVisible())
            return widget;
    }
    return nullptr;
}

QImage WindowCapture::grab(QWidget& window) { return window.grab().toImage(); }

QImage WindowCapture::screenGrab(QWidget& window) { return backend() ? backend()(window) : platformGrab(window); }

void WindowCapture::setBackend(Backend replacement) { backend() = std::move(replacement); }

QImage WindowCapture::platformGrab(QWidget& window)
{
    const QString platform = QGuiApplication::platformName();
    QScreen* screen = window.screen();
    if (!screen || (platform != u"xcb" && platform != u"offscreen"))
        return grab(window);
    return screen->grabWindow(window.winId()).toImage();
}

QByteArray WindowCapture::png(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    // The buffer writes straight into bytes, so a successful save leaves the whole PNG there.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace quorvane
