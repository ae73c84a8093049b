/*
 * Compares prospects by content, supplies their shared empty customer, and maps reminder templates
 * to their stored texts and back.
 */
#include "hub/HubRecords.h"

#include "hub/SameRecord.h"

#include <tuple>

namespace quorvane {

bool Prospect::operator==(const Prospect& other) const
{
    // The customer stays out of the tie, where two shared pointers would compare by address. It
    // comes last, so the whole record is compared only when all else is equal.
    return std::tie(id, vehicle, score, reasons, service, blocked)
               == std::tie(other.id, other.vehicle, other.score, other.reasons, other.service, other.blocked)
           && sameRecord(customer, other.customer);
}

const std::shared_ptr<const ShopCustomer>& Prospect::noCustomer()
{
    static const auto empty = std::make_shared<const ShopCustomer>();
    return empty;
}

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
    // Reading goes through the writing function, so the two directions cannot disagree; a new
    // template must also be in reminderTemplates to be read back. The match is exact, case
    // included.
    for (const ReminderTemplate value : reminderTemplates) {
        if (text == reminderTemplateText(value))
            return value;
    }
    return std::nullopt;
}

} // namespace quorvane
