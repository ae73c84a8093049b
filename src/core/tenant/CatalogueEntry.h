#pragma once

#include "core/OptionalText.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"
#include "core/workspace/Item.h"

#include <QString>

#include <optional>

namespace quorvane {

// One approved fixed-price service or product of the per-account catalogue. Its identity is its
// item's id; the catalogue keeps at most one entry per normalised name.
struct CatalogueEntry {
    Item item;
    QString category;
    QString currency;
    OptionalText sourceURL; // the page it was imported from; none when entered by hand

    // A new approved, untaxed, non-custom entry with a fresh id; checks nothing.
    CatalogueEntry(const QString& name, const QString& description, qint64 cents, QString category, QString currency,
                   std::optional<QString> sourceURL);

    const Uuid& id() const { return item.id; }

    // Throws RuleError unless the name has words, the texts fit, the price is 0…1,000,000.00, the item
    // is approved and not custom, and the currency is one of the supported six.
    void validate() const;

    // The duplicate key of the catalogue: case-, diacritic- and width-folded, split at every character
    // that is not a letter, mark or number, the pieces joined with single spaces. Every rule that
    // compares catalogue names uses this one form.
    static QString normalizedName(const QString& text);

    static constexpr auto fields()
    {
        using R = CatalogueEntry;
        return std::tuple{field("item", &R::item), field("category", &R::category), field("currency", &R::currency),
                          field("sourceURL", &R::sourceURL)};
    }
    bool operator==(const CatalogueEntry&) const = default;

private:
    friend struct json::Blank;
    explicit CatalogueEntry(json::Blank)
        : item(json::Blank::start<Item>())
    {
    }
};

} // namespace quorvane
