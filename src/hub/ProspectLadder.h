#pragma once

#include "account/ShopRecords.h"
#include "core/CivilDay.h"
#include "core/Instant.h"
#include "hub/HubRecords.h"
#include "hub/ShopCalendar.h"
#include "hub/TextMemo.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace quorvane {

// The ladder of rules that scores one shop customer as a possible customer.
class ProspectLadder {
public:
    ProspectLadder() = delete;

    // What the rules read of one customer.
    struct Facts {
        const ShopCustomer& customer;
        // Of the customers sharing its phone key but not its id, the one serviced last; null when none.
        const ShopCustomer* householdMember = nullptr;
        const ShopDetail* detail = nullptr;
        const ContactRecord* contact = nullptr;
    };

    // The first tags of a customer, viewed in place.
    struct FirstTags {
        std::span<const QString> tags;

        bool operator==(const FirstTags& other) const { return std::ranges::equal(tags, other.tags); }
        friend size_t qHash(const FirstTags& key, size_t seed)
        {
            for (const QString& tag : key.tags)
                seed = qHash(tag, seed);
            return seed;
        }
    };

    // One thread's pass over many customers: the moment they are scored at and its shop day, the zone's
    // offsets read so far, and the reason texts that depend on one value, made once per value. Texts
    // keyed by a view view the customers' own texts, which outlive the pass.
    struct Pass {
        Instant now;
        ShopCalendar calendar;
        CivilDay today;
        TextMemo<QStringView> oilServices;        // by trimmed oil type
        TextMemo<qint64> oilReasons;              // by the oil due day
        TextMemo<qint64> lastVisits;              // by the last visit's day
        TextMemo<qint64> serviceChecks;           // by the service check's day
        TextMemo<qint64> vehicleAges;             // by model year
        TextMemo<qint64> visitCounts;             // by the number of visits
        TextMemo<qint64> vehicleCounts;           // by the number of vehicles
        TextMemo<const ShopCustomer*> households; // by household member
        TextMemo<FirstTags> histories;            // by the tags shown

        explicit Pass(Instant now);
    };

    // A kept customer's score.
    struct Score {
        QString vehicle; // the first vehicle's description, trimmed
        int score = 0;   // 0 to 100
        QList<QString> reasons;
        QString service; // never empty
        std::optional<QString> blocked;
    };

    // The shop day a day text names in its first ten characters ("yyyy-MM-dd").
    static std::optional<CivilDay> day(const std::optional<QString>& text);

    // Nothing when the customer is excluded or not worth offering. Pure: the result depends on the facts,
    // the rules and the pass's moment only, whatever the pass has scored before.
    static std::optional<Score> score(const Facts& facts, const ProspectRules& rules, Pass& pass);
};

} // namespace quorvane
