#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/JsonCodec.h"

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
    QString sourceID;
    QString stage;
    QString notes;
    Instant created;
    std::optional<Instant> lastContact;
    std::optional<Instant> followUp;
    bool optOut = false;
    bool emailPermission = false;
    bool smsPermission = false;

    // A new lead: fresh id, stage "New", created now, no contact or follow-up, no permissions.
    Lead(QString name, QString email, QString phone, QString request, QString source, QString sourceID);

    static Lead read(const json::Object& o);
    void write(json::Writer& w) const;
    bool operator==(const Lead&) const = default;

private:
    struct Blank {};
    explicit Lead(Blank) {}
};

} // namespace quorvane
