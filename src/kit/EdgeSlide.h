#pragma once

#include "kit/Motion.h"

#include <QPixmap>
#include <QPoint>

class QWidget;

namespace quorvane {

// A view that a layout places, coming in from an edge or going out past one, together with a fade.
// `from` and `to` are the offsets from where the layout put it. A slide ends where the layout puts the
// view then, also when the layout changed meanwhile or another slide took over.
void slideIn(QWidget& widget, QPoint from, const motion::Curve& curve);
// The view's picture slides out over `host` (the view's window part that stays on screen); the caller
// then removes the view itself at once. `still` is that picture when the caller made it ahead.
void slideOut(QWidget& widget, QWidget& host, QPoint to, const motion::Curve& curve, const QPixmap& still = {});

} // namespace quorvane
