#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvane {

class RootController;

// The step-file driver of the interactive self-test: under "--qa-mock" with "--qa-steps <folder>" it
// reads "step.txt" in that folder and hands each new step to the window through the public calls of
// its root and pages. A step is only ever compared with fixed texts, never used as a path or a command.
class StepDriver {
public:
    using Apply = std::function<void(const QString& step)>;

    // The self-test runner: starts polling once a second with the launch arguments, each step going to
    // the main window's root that `root` names (none before it is built); false, as the window goes on.
    static QCoro::Task<bool> run(std::function<RootController*()> root);

    // Effective once per process, on the first call that finds both options; a call without them
    // leaves the driver idle so a later one can try again. Polls every `interval` on the main thread.
    static void start(const QStringList& arguments, std::chrono::milliseconds interval, Apply apply);
    // The steps of the main window: "page:", "ask:", "chat-close", "expand-last" and "expand-briefing"
    // go to `root` (when given); the calendar's, the possible customers' and the reminder sheet's to
    // those pages while they stand (the calendar only while it is shown).
    static void apply(const QString& step, RootController* root);
    // The calendar mode a "cal-" step chooses: "Month" for "cal-month", "Week" for any other.
    static std::optional<QString> calendarMode(const QString& step);
};

} // namespace quorvane
