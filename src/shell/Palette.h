#pragma once

class QApplication;

namespace quorvane {

// Fusion with our dark palette, whatever the desktop's theme is.
void applyDarkAppearance(QApplication& app);

} // namespace quorvane
