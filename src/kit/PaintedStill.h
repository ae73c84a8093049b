#pragma once

#include <QImage>
#include <QRect>

class QWidget;

namespace quorvane {

// What the window last drew of `area` (in `widget`'s coordinates), copied from its backing store: a picture
// of what is on screen without drawing it again. Null where the window is not on screen, `area` is not
// wholly inside it, its backing store is not a picture in memory, or the widget holds one the backing store
// does not (a web view, an OpenGL view, a native window).
QImage paintedStill(const QWidget& widget, const QRect& area);

} // namespace quorvane
