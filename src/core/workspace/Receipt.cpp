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

Receipt Receipt::read(const json::Object& o)
{
    Receipt receipt{Blank{}};
    receipt.id = o.required<Uuid>("id");
    receipt.leadID = o.required<Uuid>("leadID");
    receipt.cents = o.required<qint64>("cents");
    receipt.date = o.required<Instant>("date");
    receipt.reference = o.required<QString>("reference");
    return receipt;
}

void Receipt::write(json::Writer& w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("leadID", leadID);
    w.field("cents", cents);
    w.field("date", date);
    w.field("reference", reference);
    w.endObject();
}

} // namespace quorvane
