#pragma once

#include "selftest/LaunchArguments.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace quorvane {

class CRM;
class Store;

// The screenshot run ("--smooth-qa"): against the localhost mock account server, the test workspace
// window in seven page states and with the chat dock open, each captured as the window server shows
// it into "qa-smooth/after", with "capture-status.txt" saying how it went.
class SmoothQA {
public:
    // Under "--smooth-qa" only, and never throws: the run, its status file, the sign-out, the removal of
    // the throw-away storage and the request to quit. True when it ran.
    static QCoro::Task<bool> run(Store& store, CRM& crm, QStringList arguments = launchArguments());

    // After one second for the window to draw its new state, the first shown window as the window
    // server shows it, as "<name>.png" in the existing folder `output`. Throws RuleError "No visible app
    // window" when no window is shown, RuleError "screencapture failed; screen recording access may be
    // needed" when the window server refuses, and the write's FileError.
    static QCoro::Task<> capture(QString name, QString output);
};

} // namespace quorvane
