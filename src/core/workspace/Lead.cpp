/*
 * Creates a lead and stamps it with id, stage and time. Follow-up and permissions are no
 * parameters: a caller sets them on the finished lead, as Store::demonstration() does with
 * followUp.
 */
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

} // namespace quorvane
