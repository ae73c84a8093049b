#pragma once

#include "account/ShopRecords.h"
#include "core/Instant.h"
#include "hub/HubRecords.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace quorvane {

// Scores the shop's existing customers 0–100 as possible customers likely due for a visit. Pure: the
// result depends on the arguments only. Days are calendar days of the shop's zone.
class ProspectEngine {
public:
    ProspectEngine() = delete;

    // The newest declined or recommended work found in a customer's invoice lines.
    struct Advice {
        QString text;
        bool declined = false;
        std::optional<Instant> date;
        bool operator==(const Advice&) const = default;
    };

    // The shop's zone ("America/Toronto"); the shop calendar is Gregorian in it.
    static const QTimeZone& zone();
    // The shop calendar's day of a moment.
    static QDate shopDay(Instant moment);

    // The kept customers, best first; `details` and `contacts` are keyed by shop customer id. A long list is
    // scored in batches on the pool's threads beside the calling one, which waits for them.
    static QList<Prospect> prospects(const QList<ShopCustomer>& customers, const QMap<QString, ShopDetail>& details,
                                     const ContactLog& contacts, const ProspectRules& rules, Instant now);
    // One customer scored against the others sharing its phone key; nothing when it is excluded or not
    // worth offering.
    static std::optional<Prospect> evaluate(const ShopCustomer& customer, const QList<ShopCustomer>& household,
                                            const ShopDetail* detail, const ContactRecord* contact,
                                            const ProspectRules& rules, Instant now);

    static std::optional<Advice> advice(const ShopDetail* detail);
    // A day text ("yyyy-MM-dd" in its first ten characters) as the start of that shop day.
    static std::optional<Instant> day(const std::optional<QString>& text);
    // The household key of a phone number: its last ten numeric characters, empty when it has fewer.
    static QString digits(const std::optional<QString>& text);
    // Calendar days from the day of `from` to the day of `to`; negative when `to` is earlier.
    static int days(Instant from, Instant to);
    // `n` with "," between groups of three digits.
    static QString grouped(qint64 n);
    // The first whole-word model year from 1950 to 2049.
    static std::optional<int> vehicleYear(const QString& text);
    // "Mar" within the year of `now`, "Nov 2023" otherwise.
    static QString monthName(Instant date, Instant now);
    // Whether `text` is a label monthName gives: a short month, optionally a space and a four-digit year.
    static bool isMonthName(QStringView text);
};

} // namespace quorvane
