#pragma once

#include <QFont>

namespace quorvane {

// The application font at `size` logical pixels. Qt 6.4 draws every font at a whole pixel size (it
// rounds even a fractional point size when it picks the font engine), so a half size such as 11.5
// draws at the next whole pixel.
QFont appFont(qreal size, QFont::Weight weight = QFont::Normal);

// The same in DejaVu Sans, whose figures all share one advance, so changing numbers do not jitter.
QFont appDigitsFont(qreal size, QFont::Weight weight = QFont::Normal);

// Qt reads the desktop's font configuration (fontconfig's) when the first font is matched, which takes
// several milliseconds; this starts reading it on a thread of its own. Called first thing in main(), it
// is read while the application object and the stores are made. The first appFont() waits for it, so
// that the configuration is not read twice at once.
void readFontConfigurationAhead();

} // namespace quorvane
