#pragma once

#include "core/Instant.h"
#include "core/json/RecordFields.h"

#include <QString>

namespace quorvane {

// One dated line of a job's trail.
struct Audit {
    Instant date;
    QString comment;

    // A line dated now.
    explicit Audit(QString comment);

    static constexpr auto fields()
    {
        using R = Audit;
        return std::tuple{field("date", &R::date), field("comment", &R::comment)};
    }
    bool operator==(const Audit&) const = default;

private:
    friend struct json::Blank;
    explicit Audit(json::Blank) {}
};

} // namespace quorvane
