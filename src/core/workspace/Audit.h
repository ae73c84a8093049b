#pragma once

#include "core/Instant.h"
#include "core/json/JsonCodec.h"

#include <QString>

namespace quorvane {

// One dated line of a job's trail.
struct Audit {
    Instant date;
    QString comment;

    // A line dated now.
    explicit Audit(QString comment);

    static Audit read(const json::Object& o);
    void write(json::Writer& w) const;
    bool operator==(const Audit&) const = default;

private:
    Audit(Instant date, QString comment);
};

} // namespace quorvane
