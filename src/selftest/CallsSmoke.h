#pragma once

#include <qcoro/qcorotask.h>

namespace quorvane {

class CRM;
class CallsModel;
class Store;
class TenantStore;

// The calls self-test ("--calls-smoke").
class CallsSmoke {
public:
    static inline bool started = false;

    // Under "--calls-smoke", once per process: signs in to the localhost mock named by
    // "--calls-mock-base" with the mock login and drives the calls page through the server's calls
    // (with "--calls-expect-ready") or its not-deployed state, then SAMPLE mode and back, and the
    // settings page; proves no call or setting was written, signs out, and leaves its captures and
    // "result.txt" in "qa-calls/ready" or "qa-calls/not-deployed". Never throws; true when it ran.
    static QCoro::Task<bool> run(Store& store, CRM& crm, CallsModel& model, TenantStore& tenant);
};

} // namespace quorvane
