#include "platform/WindowCapture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace quorvane {

QWidget* WindowCapture::firstVisibleWindow()
{
    // A widget's window is made when it is first shown, and QGuiApplication keeps its windows in that
    // order; QApplication's widget list has none.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || (window->type() != Qt::Window && window->type() != Qt::Dialog))
            continue;
        if (QWidget* widget = QWidget::find(window->winId()); widget && widget->isVisible())
            return widget;
    }
    return nullptr;
}

QImage WindowCapture::grab(QWidget& window)
{
    return window.grab().toImage();
}

QByteArray WindowCapture::png(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace quorvane
