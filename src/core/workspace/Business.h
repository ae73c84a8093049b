#pragma once

#include "core/Uuid.h"
#include "core/json/RecordFields.h"

#include <QString>
#include <QTimeZone>

namespace quorvane {

// The business profile, one per workspace. Several fields are only kept: nothing reads or changes them
// after creation, but stored workspaces carry them, so they stay part of the record and its JSON.
struct Business {
    Uuid id;
    QString name;
    QString currency;
    QString timezone;
    QString location;
    QString terms;
    QString transfer;
    qint64 monitoringHours = 0;
    qint64 dailyAdLimitCents = 0;
    bool incoming = false;
    bool outgoing = false;
    bool automaticFollowUp = false;

    // A new profile: fresh id, "My business", CAD, America/Toronto, 8 monitoring hours, the rest empty.
    Business();

    // Days of the business are Gregorian (Qt's default calendar) in this zone: the zone named by
    // `timezone`, or the system zone when that is not a known identifier.
    QTimeZone calendar() const;

    static constexpr auto fields()
    {
        using R = Business;
        return std::tuple{field("id", &R::id),
                          field("name", &R::name),
                          field("currency", &R::currency),
                          field("timezone", &R::timezone),
                          field("location", &R::location),
                          field("terms", &R::terms),
                          field("transfer", &R::transfer),
                          field("monitoringHours", &R::monitoringHours),
                          field("dailyAdLimitCents", &R::dailyAdLimitCents),
                          field("incoming", &R::incoming),
                          field("outgoing", &R::outgoing),
                          field("automaticFollowUp", &R::automaticFollowUp)};
    }
    bool operator==(const Business&) const = default;

private:
    friend struct json::Blank;
    explicit Business(json::Blank) {}
};

} // namespace quorvane
