#include "hub/ClientData.h"

namespace quorvane {

ClientData ClientData::of(const CRM& crm)
{
    return {crm.phase(),       crm.customers(),   crm.calls(),       crm.bookings(),
            crm.shopCustomers(), crm.liveCatalog(), crm.issues(),      crm.lastRefresh(),
            crm.companyName(), crm.host(),        crm.leadTotal(),   crm.liveRules()};
}

} // namespace quorvane
