/*
 * Stamps a new audit line with the current instant during construction.
 */
#include "core/workspace/Audit.h"

namespace quorvane {

Audit::Audit(QString comment)
    : date(Instant::now())
    , comment(std::move(comment))
{
}

} // namespace quorvane
