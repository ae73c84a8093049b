#pragma once

namespace quorvane {

// The step-file driver of the interactive self-test: under "--qa-mock" with "--qa-steps <folder>" it
// reads "step.txt" in that folder once a second and posts each new step on the notification bus. The
// step is only ever compared with fixed texts, never used as a path or a command.
class QASteps {
public:
    // Runs once per process; without both launch options it does nothing.
    static void start();
};

} // namespace quorvane
