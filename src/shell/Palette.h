#pragma once

#include <QColor>

class QApplication;

namespace quorvane {

// The dark colours every window shares.
namespace kit {
inline const QColor canvas = QColor::fromRgbF(0.045f, 0.049f, 0.057f);
} // namespace kit

// Fusion with our dark palette, whatever the desktop's theme is.
void applyDarkAppearance(QApplication& app);

} // namespace quorvane
