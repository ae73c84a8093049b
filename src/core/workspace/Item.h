#pragma once

#include "core/Uuid.h"
#include "core/json/RecordFields.h"

#include <QString>

namespace quorvane {

// A priced service or product: a local item, the content of an approved catalogue entry, a quote line.
struct Item {
    Uuid id;
    QString name;
    QString details;
    qint64 cents = 0;          // price before tax, minor units
    qint64 taxBasisPoints = 0; // 1300 = 13 %
    QString conditions;
    bool custom = false;   // needs a custom quotation
    bool approved = false; // the owner approved this fixed price

    // A new item with a fresh id; nothing is checked here (quotations and the reply check what they use).
    Item(QString name, QString details, qint64 cents, qint64 taxBasisPoints, QString conditions, bool custom,
         bool approved);

    static constexpr auto fields()
    {
        using R = Item;
        return std::tuple{field("id", &R::id),
                          field("name", &R::name),
                          field("details", &R::details),
                          field("cents", &R::cents),
                          field("taxBasisPoints", &R::taxBasisPoints),
                          field("conditions", &R::conditions),
                          field("custom", &R::custom),
                          field("approved", &R::approved)};
    }
    bool operator==(const Item&) const = default;

private:
    friend struct json::Blank;
    explicit Item(json::Blank) {}
};

} // namespace quorvane
