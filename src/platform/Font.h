#pragma once

#include <QFont>

namespace quorvane {

// The application font at `size` logical pixels. Half sizes (11.5) are kept: the size is set in points
// for the screen's logical resolution, since setPixelSize() takes whole pixels only.
QFont appFont(qreal size, QFont::Weight weight = QFont::Normal);

// The same in DejaVu Sans, whose figures all share one advance, so changing numbers do not jitter.
QFont appDigitsFont(qreal size, QFont::Weight weight = QFont::Normal);

} // namespace quorvane
