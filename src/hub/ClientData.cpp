/*
 * Gathers the client's current snapshot, session phase, last refresh and host into one value for
 * the hub's rules.
 */
#include "hub/ClientData.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"

namespace quorvane {

ClientData ClientData::of(const CRM& crm)
{
    const CRMSnapshot& shown = crm.refresher().snapshot();
    // The lists keep sharing storage with the snapshot; Derived depends on that when it checks
    // isSharedWith() to reuse earlier results.
    return {.phase = crm.session().phase(),
            .customers = shown.customers,
            .calls = shown.calls,
            .bookings = shown.bookings,
            .shopCustomers = shown.shopCustomers,
            .liveCatalog = shown.liveCatalog,
            .issues = shown.issues,
            .lastRefresh = crm.refresher().lastRefresh(),
            .companyName = shown.companyName,
            .host = crm.host(),
            .leadTotal = shown.leadTotal,
            .liveRules = shown.liveRules};
}

} // namespace quorvane
