/*
 * Holds the part of a refresh that is cached and lists its members for the JSON codec. It has no
 * member for calls, rules or issues, so a restore from it cannot bring those back.
 */
#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "core/Instant.h"
#include "core/json/RecordFields.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// The last applied refresh as the response cache keeps it, sealed per server address and login.
struct CachedSnapshot {
    QList<CRMCustomer> customers;
    QList<CRMBooking> bookings;
    QList<ShopCustomer> shop;
    QList<ShopCatalogItem> catalog;
    QString name;
    qint64 total = 0;
    std::optional<Instant> refreshed;

    // Pairs each stored name with its member. The names belong to the stored format, so a changed
    // one no longer matches records already written.
    static constexpr auto fields()
    {
        using R = CachedSnapshot;
        return std::tuple{json::field("customers", &R::customers), json::field("bookings", &R::bookings),
                          json::field("shop", &R::shop),           json::field("catalog", &R::catalog),
                          json::field("name", &R::name),           json::field("total", &R::total),
                          json::field("refreshed", &R::refreshed)};
    }
    bool operator==(const CachedSnapshot&) const = default;
};

} // namespace quorvane
