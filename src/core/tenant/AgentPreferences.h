#pragma once

#include "core/json/JsonCodec.h"

#include <QList>
#include <QString>

namespace quorvane {

// The owner's per-account settings of the assistant and of the pages that depend on it. Reading keeps
// whatever was stored; validate() is applied before every save.
struct AgentPreferences {
    bool automaticContact = false;
    qint64 annualContactLimit = 3;
    qint64 minimumContactDays = 90;
    QString name = QStringLiteral("Tevo");
    QString tone = QStringLiteral("Warm and professional");
    QString greeting = QStringLiteral("Thanks for calling. I'm Tevo, the virtual assistant. How can I help?");
    // Gregorian weekdays: 1 Sunday … 7 Saturday.
    QList<qint64> workingDays = {2, 3, 4, 5, 6};
    // Minutes after midnight in `timezone`; 1440 is the midnight that ends the day.
    qint64 opensAt = 540;
    qint64 closesAt = 1020;
    qint64 slotMinutes = 30;
    QString timezone = QStringLiteral("America/Toronto");
    bool autoAnswer = false;
    bool recordAfterGreeting = false;
    qint64 maxCallSeconds = 120;
    bool hidePrices = false;
    bool explainServices = true;
    bool bookAppointments = true;
    bool outboundCalling = false;
    qint64 statsDays = 30;
    QString currency = QStringLiteral("CAD");

    // Throws RuleError with one sentence for every broken rule; never changes the value.
    void validate() const;

    static AgentPreferences read(const json::Object& o);
    void write(json::Writer& w) const;

    bool operator==(const AgentPreferences&) const = default;
};

} // namespace quorvane
