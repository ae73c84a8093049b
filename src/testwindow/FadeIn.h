#pragma once

class QWidget;

namespace quorvane {

// Fades a widget just shown in over 0.2 s, unless motion is reduced: a veil of the canvas colour laid
// over it grows clear. The veil paints only what is in view, so a page far taller than the window
// costs what a short one does (an opacity effect renders the whole widget into a picture each frame).
void fadeIn(QWidget* widget);

} // namespace quorvane
