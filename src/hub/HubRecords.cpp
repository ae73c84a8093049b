#include "hub/HubRecords.h"

namespace quorvane {

QString reminderTemplateText(ReminderTemplate value)
{
    switch (value) {
    case ReminderTemplate::service:
        return QStringLiteral("Service reminder");
    case ReminderTemplate::winter:
        return QStringLiteral("Winter prep");
    case ReminderTemplate::declined:
        return QStringLiteral("Declined-work follow-up");
    }
    return QString(); // not reached: every case returns above
}

std::optional<ReminderTemplate> reminderTemplateFromText(QStringView text)
{
    for (const ReminderTemplate value : reminderTemplates) {
        if (text == reminderTemplateText(value))
            return value;
    }
    return std::nullopt;
}

} // namespace quorvane
