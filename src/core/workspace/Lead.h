/*
 * Holds one inquiry as plain data. The public constructor makes new leads, while the private one
 * leaves the fields for other code to fill; fields() gives the name and member pairs that such
 * code can walk.
 */
#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"

#include <QString>

#include <optional>

namespace quorvane {

// A customer inquiry kept locally. `source` and `sourceID` together identify an imported record.
struct Lead {
    Uuid id;
    QString name;
    QString email;
    QString phone;
    QString request;
    QString source;
    // Unique only together with `source`: two sources may use the same identifier.
    QString sourceID;
    QString stage;
    QString notes;
    Instant created;
    std::optional<Instant> lastContact;
    // May lie before `created`; nothing here orders the two times.
    std::optional<Instant> followUp;
    bool optOut = false;
    bool emailPermission = false;
    bool smsPermission = false;

    // A new lead: fresh id, stage "New", created now, no contact or follow-up, no permissions.
    Lead(QString name, QString email, QString phone, QString request, QString source, QString sourceID);

    // A new member must be added here too, or code that walks this list will not see it. The texts
    // are the names by which the fields are known outside the class.
    static constexpr auto fields()
    {
        using R = Lead;
        return std::tuple{field("id", &R::id),
                          field("name", &R::name),
                          field("email", &R::email),
                          field("phone", &R::phone),
                          field("request", &R::request),
                          field("source", &R::source),
                          field("sourceID", &R::sourceID),
                          field("stage", &R::stage),
                          field("notes", &R::notes),
                          field("created", &R::created),
                          field("lastContact", &R::lastContact),
                          field("followUp", &R::followUp),
                          field("optOut", &R::optOut),
                          field("emailPermission", &R::emailPermission),
                          field("smsPermission", &R::smsPermission)};
    }
    // Compares every member, id and created included, so two leads made separately from the same
    // texts differ.
    bool operator==(const Lead&) const = default;

private:
    friend struct json::Blank;
    // Skips the fresh id, the stage "New" and the current time, which would be wrong for a record
    // that already has its own.
    explicit Lead(json::Blank) {}
};

} // namespace quorvane
