#pragma once

#include "account/Loose.h"
#include "account/ServerTime.h"
#include "core/Instant.h"
#include "core/OptionalText.h"
#include "core/json/RecordFields.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// The shop's history, catalogue and receptionist settings as the server's website interface sends them.
namespace quorvane {

// The shop's own time zone: due dates and the booking calendar are days in it.
QTimeZone shopTimeZone();

// The shop's calendar day at `now`; invalid when the zone is unknown.
QDate shopDay(Instant now);

// A day text "yyyy-MM-dd" exactly: four, two and two ASCII digits naming a real day; invalid otherwise.
QDate parseDay(QStringView text);

// One vehicle of a shop customer. The server sends the odometer under either of two keys; both are kept.
struct ShopVehicle {
    OptionalText description;
    OptionalText plate;
    InlineOptional<Loose> lastKm;
    InlineOptional<Loose> last_km;

    static constexpr auto fields()
    {
        using R = ShopVehicle;
        return std::tuple{repeating("description", &R::description), field("plate", &R::plate),
                          field("lastKm", &R::lastKm), field("last_km", &R::last_km)};
    }
    bool operator==(const ShopVehicle&) const = default;
};

// A customer from the shop-management history.
struct ShopCustomer {
    QString id;
    QString name;
    OptionalText phone;
    OptionalText email;
    std::optional<qint64> visit_count;
    OptionalText last_visit;
    std::optional<QList<QString>> service_tags;
    OptionalText oil_type;
    OptionalText oil_due_date;
    OptionalText service_check_due;
    std::optional<qint64> daysUntilDue;
    std::optional<QList<ShopVehicle>> vehicles;
    std::optional<bool> overdue;
    std::optional<bool> opt_out;

    static constexpr auto fields()
    {
        using R = ShopCustomer;
        return std::tuple{field("id", &R::id),
                          field("name", &R::name),
                          field("phone", &R::phone),
                          field("email", &R::email),
                          field("visit_count", &R::visit_count),
                          repeating("last_visit", &R::last_visit),
                          repeating("service_tags", &R::service_tags),
                          repeating("oil_type", &R::oil_type),
                          repeating("oil_due_date", &R::oil_due_date),
                          repeating("service_check_due", &R::service_check_due),
                          field("overdue", &R::overdue),
                          field("daysUntilDue", &R::daysUntilDue),
                          field("opt_out", &R::opt_out),
                          field("vehicles", &R::vehicles)};
    }

    // Whether the service-check date (basis "service") or the oil-change date (any other basis) falls in
    // the window: "all" is always true, "overdue" is before today, anything else is today to 30 days
    // ahead. Days are calendar days of the shop's time zone; the server's own flags are not consulted.
    bool isDue(const QString& basis, const QString& window, Instant now) const;
    // The same on the shop's day `today` (shopDay()), which a pass over many customers reads once.
    bool isDue(const QString& basis, const QString& window, QDate today) const;

    bool operator==(const ShopCustomer&) const = default;
};

// One customer's history.
struct ShopDetail {
    struct Line {
        QString description;
        InlineOptional<Loose> totalMinor;
        static constexpr auto fields()
        {
            return std::tuple{repeating("description", &Line::description), field("totalMinor", &Line::totalMinor)};
        }
    };
    struct Visit {
        QString id;
        QString invoice_no;
        QString invoice_date;
        InlineOptional<Loose> total_minor;
        QList<Line> lines;
        static constexpr auto fields()
        {
            return std::tuple{field("id", &Visit::id), field("invoice_no", &Visit::invoice_no),
                              repeating("invoice_date", &Visit::invoice_date),
                              field("total_minor", &Visit::total_minor), field("lines", &Visit::lines)};
        }
    };

    ShopCustomer customer;
    QList<ShopVehicle> vehicles;
    QList<Visit> visits;

    static constexpr auto fields()
    {
        return std::tuple{field("customer", &ShopDetail::customer), field("vehicles", &ShopDetail::vehicles),
                          field("visits", &ShopDetail::visits)};
    }
};

// One product or service of the server catalogue.
struct ShopCatalogItem {
    QString id;
    QString name;
    OptionalText category;
    OptionalText kind;
    InlineOptional<Loose> price_minor;
    OptionalText code;
    OptionalText source;
    InlineOptional<Loose> customers;
    InlineOptional<Loose> linked_lines;
    InlineOptional<ServerTime> updated_at;
    InlineOptional<ServerTime> created_at;
    std::optional<QList<QString>> keywords;
    std::optional<bool> active;

    static constexpr auto fields()
    {
        using R = ShopCatalogItem;
        return std::tuple{field("id", &R::id),
                          field("name", &R::name),
                          repeating("category", &R::category),
                          repeating("kind", &R::kind),
                          field("price_minor", &R::price_minor),
                          field("code", &R::code),
                          repeating("source", &R::source),
                          field("active", &R::active),
                          field("customers", &R::customers),
                          field("linked_lines", &R::linked_lines),
                          field("updated_at", &R::updated_at),
                          field("created_at", &R::created_at),
                          repeating("keywords", &R::keywords)};
    }
    bool operator==(const ShopCatalogItem&) const = default;
};

// The server's reminder rules.
struct ShopTevoRules {
    std::optional<bool> tevo_auto_enabled;
    InlineOptional<Loose> min_gap_days;
    OptionalText business_phone;
    OptionalText current_offer;
    OptionalText offer_expires_on;

    static constexpr auto fields()
    {
        using R = ShopTevoRules;
        return std::tuple{field("tevo_auto_enabled", &R::tevo_auto_enabled), field("min_gap_days", &R::min_gap_days),
                          field("business_phone", &R::business_phone), field("current_offer", &R::current_offer),
                          field("offer_expires_on", &R::offer_expires_on)};
    }
    bool operator==(const ShopTevoRules&) const = default;
};

// The receptionist's settings response.
struct ShopTevoSettings {
    OptionalText status;
    std::optional<bool> sendingAvailable;
    std::optional<ShopTevoRules> rules;

    static constexpr auto fields()
    {
        return std::tuple{field("status", &ShopTevoSettings::status),
                          field("sendingAvailable", &ShopTevoSettings::sendingAvailable),
                          field("rules", &ShopTevoSettings::rules)};
    }
};

inline size_t qHash(const ShopVehicle& record, size_t seed = 0) { return json::hashFields(record, seed); }
inline size_t qHash(const ShopCustomer& record, size_t seed = 0) { return json::hashFields(record, seed); }
inline size_t qHash(const ShopCatalogItem& record, size_t seed = 0) { return json::hashFields(record, seed); }

} // namespace quorvane
