#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"
#include "core/workspace/Item.h"

#include <QList>
#include <QString>

namespace quorvane {

// A quotation for one local lead: full copies of approved, fixed-price items as they were when it was
// made, valid for 14 days. Never sent anywhere.
struct Quote {
    static constexpr double validitySeconds = 1'209'600;

    Uuid id;
    Uuid leadID;
    QList<Item> items;
    QString currency;
    QString terms;
    Instant created;
    Instant expires;
    QString status; // "draft" at creation; the insights count "sent" ones

    // A new draft. Throws RuleError unless the list is not empty and every item is approved, not
    // custom, priced 0…100,000,000 cents and taxed 0…10,000 basis points.
    Quote(const Uuid& leadID, const QList<Item>& items, QString currency, QString terms);

    // The total with tax rounded per line, half a cent up: sum of cents + (cents × bp + 5000) / 10000.
    // Throws RuleError rather than wrap when a total leaves the 64-bit range (only possible for a
    // record changed outside the quotation rule).
    qint64 totalCents() const;

    static constexpr auto fields()
    {
        using R = Quote;
        return std::tuple{field("id", &R::id),           field("leadID", &R::leadID),
                          field("items", &R::items),     field("currency", &R::currency),
                          field("terms", &R::terms),     field("created", &R::created),
                          field("expires", &R::expires), field("status", &R::status)};
    }
    bool operator==(const Quote&) const = default;

private:
    friend struct json::Blank;
    explicit Quote(json::Blank) {}
};

} // namespace quorvane
