/*
 * Holds call-answering preferences as a plain value whose static key table lets the generic JSON
 * code read, write and hash it.
 */
#pragma once

#include "core/json/RecordFields.h"

#include <QMetaType>
#include <QString>

namespace quorvane {

// The phone receptionist's local preferences, kept per signed-in account.
struct ReceptionSettings {
    bool autoAnswer = false;
    bool recordWithGreeting = false;
    QString greeting = QStringLiteral(
        "Thanks for calling. I'm Tevo, the virtual assistant. This call may be recorded so we can serve you better.");
    bool explainServices = true;
    bool bookAppointments = true;

    // All five keys are required when reading.
    static constexpr auto fields()
    {
        using R = ReceptionSettings;
        // A member left out here would still count in operator== but be lost when written and read
        // back.
        return std::tuple{json::field("autoAnswer", &R::autoAnswer),
                          json::field("recordWithGreeting", &R::recordWithGreeting),
                          json::field("greeting", &R::greeting), json::field("explainServices", &R::explainServices),
                          json::field("bookAppointments", &R::bookAppointments)};
    }
    bool operator==(const ReceptionSettings&) const = default;
};

} // namespace quorvane

// Stays outside the namespace because the macro specializes a global Qt template.
Q_DECLARE_METATYPE(quorvane::ReceptionSettings)
