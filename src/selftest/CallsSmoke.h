#pragma once

namespace quorvane {

// The calls self-test ("--calls-smoke").
class CallsSmoke {
public:
    static inline bool started = false;
};

} // namespace quorvane
