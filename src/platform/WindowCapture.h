#pragma once

#include <QByteArray>
#include <QImage>

class QWidget;

namespace quorvane {

// Pictures of our own windows for the self-test runs: what a widget draws, through QWidget::grab(),
// so no display server or screen-recording permission is involved.
class WindowCapture {
public:
    // The first of the application's shown windows, in the order they were first shown; popups and
    // tooltips do not count. nullptr when no window is shown.
    static QWidget* firstVisibleWindow();
    // What the window shows, at its device pixel ratio; a null image when there is nothing to draw.
    static QImage grab(QWidget& window);
    // The image as PNG; empty when the image is null or cannot be encoded.
    static QByteArray png(const QImage& image);
};

} // namespace quorvane
