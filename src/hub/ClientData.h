#pragma once

#include "account/CRM.h"

#include <optional>

namespace quorvane {

// What the hub's rules read of the account client, as one plain value. The lists are shared with the
// client, so taking one costs no copy; tests build it directly with the lists they need.
struct ClientData {
    CRM::Phase phase = CRM::Phase::signedOut;
    CRM::Customers customers;
    CRM::Calls calls;
    CRM::Bookings bookings;
    CRM::ShopCustomers shopCustomers;
    CRM::Catalog liveCatalog;
    CRM::Issues issues;
    std::optional<Instant> lastRefresh;
    QString companyName;
    QString host;
    qint64 leadTotal = 0;
    std::optional<ShopTevoRules> liveRules;

    static ClientData of(const CRM& crm);
};

} // namespace quorvane
