#include "core/workspace/Lead.h"

namespace quorvane {

Lead::Lead(QString name, QString email, QString phone, QString request, QString source, QString sourceID)
    : id(Uuid::create())
    , name(std::move(name))
    , email(std::move(email))
    , phone(std::move(phone))
    , request(std::move(request))
    , source(std::move(source))
    , sourceID(std::move(sourceID))
    , stage(QStringLiteral("New"))
    , created(Instant::now())
{
}

Lead Lead::read(const json::Object& o)
{
    Lead lead{Blank{}};
    lead.id = o.required<Uuid>("id");
    lead.name = o.required<QString>("name");
    lead.email = o.required<QString>("email");
    lead.phone = o.required<QString>("phone");
    lead.request = o.required<QString>("request");
    lead.source = o.required<QString>("source");
    lead.sourceID = o.required<QString>("sourceID");
    lead.stage = o.required<QString>("stage");
    lead.notes = o.required<QString>("notes");
    lead.created = o.required<Instant>("created");
    lead.lastContact = o.optional<Instant>("lastContact");
    lead.followUp = o.optional<Instant>("followUp");
    lead.optOut = o.required<bool>("optOut");
    lead.emailPermission = o.required<bool>("emailPermission");
    lead.smsPermission = o.required<bool>("smsPermission");
    return lead;
}

void Lead::write(json::Writer& w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("email", email);
    w.field("phone", phone);
    w.field("request", request);
    w.field("source", source);
    w.field("sourceID", sourceID);
    w.field("stage", stage);
    w.field("notes", notes);
    w.field("created", created);
    w.field("lastContact", lastContact);
    w.field("followUp", followUp);
    w.field("optOut", optOut);
    w.field("emailPermission", emailPermission);
    w.field("smsPermission", smsPermission);
    w.endObject();
}

} // namespace quorvane
