/*
 * Records a payment under a fresh id and the current time; it refers to its lead by id only.
 */
#include "core/workspace/Receipt.h"

namespace quorvane {

Receipt::Receipt(const Uuid& leadID, qint64 cents, QString reference)
    : id(Uuid::create())
    , leadID(leadID)
    , cents(cents)
    , date(Instant::now())
    , reference(std::move(reference))
{
}

} // namespace quorvane
