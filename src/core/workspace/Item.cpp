/*
 * Builds an item from the caller's values exactly as given and adds a fresh id. The approval,
 * custom and range conditions are applied later, when Quote's constructor takes the item.
 */
#include "core/workspace/Item.h"

namespace quorvane {

Item::Item(QString name, QString details, qint64 cents, qint64 taxBasisPoints, QString conditions, bool custom,
           bool approved)
    : id(Uuid::create())
    , name(std::move(name))
    , details(std::move(details))
    , cents(cents)
    , taxBasisPoints(taxBasisPoints)
    , conditions(std::move(conditions))
    , custom(custom)
    , approved(approved)
{
}

} // namespace quorvane
