#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quorvane {

// Everything one refresh of the account client shows, as the server's decoded records. The client
// publishes a new one whole, only when it differs from the one shown, and never changes one in place:
// readers may keep it, copy its lists (shared, not copied) and read it on any thread.
struct CRMSnapshot {
    using Customers = QList<CRMCustomer>;
    using Calls = QList<CRMCall>;
    using Bookings = QList<CRMBooking>;
    using ShopCustomers = QList<ShopCustomer>;
    using Catalog = QList<ShopCatalogItem>;
    // A failed source's name and the text it left, one entry per source.
    using Issues = QMap<QString, QString>;

    Customers customers;
    Calls calls;
    Bookings bookings;
    ShopCustomers shopCustomers;
    Catalog liveCatalog;
    QString companyName;
    qint64 leadTotal = 0;
    QString liveTevoStatus;
    std::optional<ShopTevoRules> liveRules;
    Issues issues;

    bool operator==(const CRMSnapshot&) const = default;
};

} // namespace quorvane
