#include "core/workspace/Audit.h"

namespace quorvane {

Audit::Audit(QString comment)
    : Audit(Instant::now(), std::move(comment))
{
}

Audit::Audit(Instant date, QString comment)
    : date(date)
    , comment(std::move(comment))
{
}

Audit Audit::read(const json::Object& o)
{
    const Instant date = o.required<Instant>("date");
    return Audit(date, o.required<QString>("comment"));
}

void Audit::write(json::Writer& w) const
{
    w.beginObject();
    w.field("date", date);
    w.field("comment", comment);
    w.endObject();
}

} // namespace quorvane
