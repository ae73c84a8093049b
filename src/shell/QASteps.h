#pragma once

#include <QStringList>

#include <chrono>

namespace quorvane {

// The step-file driver of the interactive self-test: under "--qa-mock" with "--qa-steps <folder>" it
// reads "step.txt" in that folder once a second and posts each new step as NotificationBus::qaStep.
// The step is only ever compared with fixed texts by its observers, never used as a path or a command.
class QASteps {
public:
    // start() with the launch arguments, polling once a second.
    static void start();
    // Effective once per process, on the first call that finds both options; a call without them
    // leaves the driver idle so a later one can try again. Polls every `interval` on the main thread.
    static void start(const QStringList& arguments, std::chrono::milliseconds interval);
};

} // namespace quorvane
