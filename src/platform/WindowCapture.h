#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>

class QWidget;

namespace quorvane {

// Pictures of our own windows for the self-test runs: what a widget draws, through QWidget::grab(),
// so no display server or screen-recording permission is involved; or, for the screenshot run, the
// window as the window server shows it.
class WindowCapture {
public:
    // Takes the window server's picture of a shown window; a null image means the server refused.
    using Backend = std::function<QImage(QWidget& window)>;

    // The first of the application's shown windows, in the order they were first shown; popups and
    // tooltips do not count. nullptr when no window is shown.
    static QWidget* firstVisibleWindow();
    // What the window shows, at its device pixel ratio; a null image when there is nothing to draw.
    static QImage grab(QWidget& window);
    // The window server's picture of the window, through the backend set (the platform's by default).
    static QImage screenGrab(QWidget& window);
    // Tests put a refusing server in the platform's place; an empty backend restores the platform's.
    static void setBackend(Backend backend);
    // The platform's: QScreen::grabWindow of the native window where the platform copies window
    // contents (X11, offscreen); elsewhere, Wayland among them, no outside program can, so what the
    // widget draws stands in.
    static QImage platformGrab(QWidget& window);
    // The image as PNG; empty when the image is null or cannot be encoded.
    static QByteArray png(const QImage& image);
};

} // namespace quorvane
