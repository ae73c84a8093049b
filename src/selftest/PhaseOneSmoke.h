#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace quorvane {

// The phase-one self-test ("--phase1-smoke") and the sheet capture it shares with the calls run.
class PhaseOneSmoke {
public:
    static inline bool started = false;

    // Shows `view` alone in a dark 820 × 680 window of its own over the kit's canvas, waits 0.5 s for it
    // to lay out and draw, and writes what it shows as "<name>.png" in the existing folder `dir`,
    // replacing an earlier file. Throws RuleError "Sheet did not render" when the picture is empty and
    // the write's FileError. The window is hidden and the view destroyed on every path.
    static QCoro::Task<> captureSheet(std::unique_ptr<QWidget> view, QString name, QString dir);
};

} // namespace quorvane
