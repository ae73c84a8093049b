#pragma once

#include <memory>

namespace quorvane {

// Whether two shared records are equal by value: records shared with a list compare by what they
// hold, not by where they live.
template <class Record>
bool sameRecord(const std::shared_ptr<const Record>& a, const std::shared_ptr<const Record>& b)
{
    return a == b || (a && b && *a == *b);
}

} // namespace quorvane
