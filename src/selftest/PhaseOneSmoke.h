#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace quorvane {

class CRM;
class Store;
class TenantStore;

// The phase-one self-test ("--phase1-smoke") and the sheet capture it shares with the calls run.
class PhaseOneSmoke {
public:
    static inline bool started = false;

    // Under "--phase1-smoke", once per process: the per-account features inside the test workspace
    // window (the not-deployed and signed-in sign-ins against the mock server at "--phase1-mock-base",
    // the refused call, preferences, manual and imported catalogue entries, sealed restart and account
    // isolation, every page and settings tab, the sign-out), one line per step in "qa-phase1/result.txt"
    // up to the first failure, and the pictures beside it. Never throws; true when it ran, by which time
    // the application has been asked to quit.
    static QCoro::Task<bool> run(Store& store, CRM& crm, TenantStore& tenant);

    // Shows `view` alone in a dark 820 × 680 window of its own over the kit's canvas, waits 0.5 s for it
    // to lay out and draw, and writes what it shows as "<name>.png" in the existing folder `dir`,
    // replacing an earlier file. Throws RuleError "Sheet did not render" when the picture is empty and
    // the write's FileError. The window is hidden and the view destroyed on every path.
    static QCoro::Task<> captureSheet(std::unique_ptr<QWidget> view, QString name, QString dir);
};

} // namespace quorvane
