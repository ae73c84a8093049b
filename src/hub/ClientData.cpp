#include "hub/ClientData.h"

#include "account/CRM.h"

namespace quorvane {

ClientData ClientData::of(const CRM& crm)
{
    return {.phase = crm.phase(),
            .customers = crm.snapshot().customers,
            .calls = crm.snapshot().calls,
            .bookings = crm.snapshot().bookings,
            .shopCustomers = crm.snapshot().shopCustomers,
            .liveCatalog = crm.snapshot().liveCatalog,
            .issues = crm.snapshot().issues,
            .lastRefresh = crm.lastRefresh(),
            .companyName = crm.snapshot().companyName,
            .host = crm.host(),
            .leadTotal = crm.snapshot().leadTotal,
            .liveRules = crm.snapshot().liveRules};
}

} // namespace quorvane
