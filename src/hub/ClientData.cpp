#include "hub/ClientData.h"

namespace quorvane {

ClientData ClientData::of(const CRM& crm)
{
    return {.phase = crm.phase(),
            .customers = crm.customers(),
            .calls = crm.calls(),
            .bookings = crm.bookings(),
            .shopCustomers = crm.shopCustomers(),
            .liveCatalog = crm.liveCatalog(),
            .issues = crm.issues(),
            .lastRefresh = crm.lastRefresh(),
            .companyName = crm.companyName(),
            .host = crm.host(),
            .leadTotal = crm.leadTotal(),
            .liveRules = crm.liveRules()};
}

} // namespace quorvane
