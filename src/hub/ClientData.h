#pragma once

#include "account/CRMPhase.h"
#include "account/CRMSnapshot.h"
#include "core/Instant.h"

#include <optional>

namespace quorvane {

class CRM;

// What the hub's rules read of the account client, as one plain value. The lists are shared with the
// client, so taking one costs no copy; tests build it directly with the lists they need.
struct ClientData {
    CRMPhase phase = CRMPhase::signedOut;
    CRMSnapshot::Customers customers;
    CRMSnapshot::Calls calls;
    CRMSnapshot::Bookings bookings;
    CRMSnapshot::ShopCustomers shopCustomers;
    CRMSnapshot::Catalog liveCatalog;
    CRMSnapshot::Issues issues;
    std::optional<Instant> lastRefresh;
    QString companyName;
    QString host;
    qint64 leadTotal = 0;
    std::optional<ShopTevoRules> liveRules;

    static ClientData of(const CRM& crm);
};

} // namespace quorvane
