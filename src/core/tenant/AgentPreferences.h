#pragma once

#include "core/json/RecordFields.h"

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

    static constexpr auto fields()
    {
        using R = AgentPreferences;
        return std::tuple{field("automaticContact", &R::automaticContact),
                          field("annualContactLimit", &R::annualContactLimit),
                          field("minimumContactDays", &R::minimumContactDays),
                          field("name", &R::name),
                          field("tone", &R::tone),
                          field("greeting", &R::greeting),
                          field("workingDays", &R::workingDays),
                          field("opensAt", &R::opensAt),
                          field("closesAt", &R::closesAt),
                          field("slotMinutes", &R::slotMinutes),
                          field("timezone", &R::timezone),
                          field("autoAnswer", &R::autoAnswer),
                          field("recordAfterGreeting", &R::recordAfterGreeting),
                          field("maxCallSeconds", &R::maxCallSeconds),
                          field("hidePrices", &R::hidePrices),
                          field("explainServices", &R::explainServices),
                          field("bookAppointments", &R::bookAppointments),
                          field("outboundCalling", &R::outboundCalling),
                          field("statsDays", &R::statsDays),
                          field("currency", &R::currency)};
    }

    bool operator==(const AgentPreferences&) const = default;
};

} // namespace quorvane
