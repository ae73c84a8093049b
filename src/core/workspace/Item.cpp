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

Item Item::read(const json::Object& o)
{
    Item item{Blank{}};
    item.id = o.required<Uuid>("id");
    item.name = o.required<QString>("name");
    item.details = o.required<QString>("details");
    item.cents = o.required<qint64>("cents");
    item.taxBasisPoints = o.required<qint64>("taxBasisPoints");
    item.conditions = o.required<QString>("conditions");
    item.custom = o.required<bool>("custom");
    item.approved = o.required<bool>("approved");
    return item;
}

void Item::write(json::Writer& w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("details", details);
    w.field("cents", cents);
    w.field("taxBasisPoints", taxBasisPoints);
    w.field("conditions", conditions);
    w.field("custom", custom);
    w.field("approved", approved);
    w.endObject();
}

} // namespace quorvane
