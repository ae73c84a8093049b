#include "core/workspace/Business.h"

namespace quorvane {

Business::Business()
    : id(Uuid::create())
    , name(QStringLiteral("My business"))
    , currency(QStringLiteral("CAD"))
    , timezone(QStringLiteral("America/Toronto"))
    , monitoringHours(8)
{
}

QTimeZone Business::calendar() const
{
    const QTimeZone zone(timezone.toUtf8());
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

Business Business::read(const json::Object& o)
{
    Business b{Blank{}};
    b.id = o.required<Uuid>("id");
    b.name = o.required<QString>("name");
    b.currency = o.required<QString>("currency");
    b.timezone = o.required<QString>("timezone");
    b.location = o.required<QString>("location");
    b.terms = o.required<QString>("terms");
    b.transfer = o.required<QString>("transfer");
    b.monitoringHours = o.required<qint64>("monitoringHours");
    b.dailyAdLimitCents = o.required<qint64>("dailyAdLimitCents");
    b.incoming = o.required<bool>("incoming");
    b.outgoing = o.required<bool>("outgoing");
    b.automaticFollowUp = o.required<bool>("automaticFollowUp");
    return b;
}

void Business::write(json::Writer& w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("currency", currency);
    w.field("timezone", timezone);
    w.field("location", location);
    w.field("terms", terms);
    w.field("transfer", transfer);
    w.field("monitoringHours", monitoringHours);
    w.field("dailyAdLimitCents", dailyAdLimitCents);
    w.field("incoming", incoming);
    w.field("outgoing", outgoing);
    w.field("automaticFollowUp", automaticFollowUp);
    w.endObject();
}

} // namespace quorvane
