#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"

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

    static constexpr auto fields()
    {
        using R = Receipt;
        return std::tuple{field("id", &R::id), field("leadID", &R::leadID), field("cents", &R::cents),
                          field("date", &R::date), field("reference", &R::reference)};
    }
    bool operator==(const Receipt&) const = default;

private:
    friend struct json::Blank;
    explicit Receipt(json::Blank) {}
};

} // namespace quorvane
