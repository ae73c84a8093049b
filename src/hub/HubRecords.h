#pragma once

#include "account/ShopRecords.h"
#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"
#include "hub/IdSet.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// What the hub keeps per signed-in identity beside the chat: the contact rules, the contact log, the
// scored possible customers, the reminder queue and the announcement bookkeeping. The stored ones are
// read and written through their `fields()` tables, keys in table order.
namespace quorvane {

// How often a customer may be contacted; never stored.
struct ProspectRules {
    int annualLimit = 3; // recorded contacts within the last 365 days before a customer is blocked
    int minGapDays = 90; // least number of calendar days between two contacts

    bool operator==(const ProspectRules&) const = default;
};

// The moments the owner marked a customer as contacted, and an optional snooze.
struct ContactRecord {
    QList<Instant> dates; // in the order recorded
    std::optional<Instant> snoozedUntil;

    static constexpr auto fields()
    {
        using R = ContactRecord;
        return std::tuple{json::field("dates", &R::dates), json::field("snoozedUntil", &R::snoozedUntil)};
    }
    bool operator==(const ContactRecord&) const = default;
};

// Contact records by shop-customer id.
using ContactLog = QMap<QString, ContactRecord>;

// A shop customer scored as likely to come in; never stored.
struct Prospect {
    QString id; // the shop customer's id
    // The whole record as scored, never null. Shared with the list it was scored from, not copied:
    // a large shop's prospects would otherwise hold most of its customers twice.
    std::shared_ptr<const ShopCustomer> customer = noCustomer();
    QString vehicle; // the first vehicle's description, trimmed; empty without one
    int score = 0;   // 0 to 100
    QList<QString> reasons;
    QString service;                // never empty
    std::optional<QString> blocked; // why a contact is not allowed now

    // Field by field, the customer by value.
    bool operator==(const Prospect& other) const;

    // An empty record, shared by every prospect made without one.
    static const std::shared_ptr<const ShopCustomer>& noCustomer();
};

enum class ReminderTemplate { service, winter, declined };

// In the order they are offered.
inline constexpr std::array reminderTemplates{ReminderTemplate::service, ReminderTemplate::winter,
                                              ReminderTemplate::declined};

// The template's raw text, which is what queue items store.
QString reminderTemplateText(ReminderTemplate value);
// Nothing for any text other than the three raw texts.
std::optional<ReminderTemplate> reminderTemplateFromText(QStringView text);

// A drafted reminder waiting in the queue.
struct ReminderItem {
    Uuid id;
    QString customerId;
    QString name; // the customer's name when it was queued
    // The raw text of the template used, kept as plain text so an unknown one still loads
    // (`template` itself is a C++ keyword).
    QString templateName;
    QString message;
    Instant created;
    QString status;

    static constexpr auto fields()
    {
        using R = ReminderItem;
        return std::tuple{json::field("id", &R::id),           json::field("customerId", &R::customerId),
                          json::field("name", &R::name),       json::field("template", &R::templateName),
                          json::field("message", &R::message), json::field("created", &R::created),
                          json::field("status", &R::status)};
    }
    bool operator==(const ReminderItem&) const = default;
};

// What the announcement planner has already announced, and the day of the last briefing.
struct AnnouncedState {
    IdSet seen; // written sorted ascending
    bool seeded = false;
    QList<QString> seededKinds; // sorted ascending
    QString briefingDay;        // "yyyy-MM-dd"
    std::optional<Instant> lastRun;

    static constexpr auto fields()
    {
        using R = AnnouncedState;
        return std::tuple{json::field("seen", &R::seen), json::field("seeded", &R::seeded),
                          json::field("seededKinds", &R::seededKinds), json::field("briefingDay", &R::briefingDay),
                          json::field("lastRun", &R::lastRun)};
    }
    bool operator==(const AnnouncedState&) const = default;
};

} // namespace quorvane
