#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/JsonCodec.h"

#include <QString>

namespace quorvane {

// A payment the owner recorded; the local reply's revenue is the sum of all receipts.
struct Receipt {
    Uuid id;
    Uuid leadID;
    qint64 cents = 0;
    Instant date;
    QString reference;

    // A new receipt with a fresh id, dated now.
    Receipt(const Uuid& leadID, qint64 cents, QString reference);

    static Receipt read(const json::Object& o);
    void write(json::Writer& w) const;
    bool operator==(const Receipt&) const = default;

private:
    struct Blank {};
    explicit Receipt(Blank) {}
};

} // namespace quorvane
