/*
 * Finds a customer's display name by linear search; a missing id, and an unmatched or nameless
 * one, get different texts.
 */
#include "account/CRMSnapshot.h"

namespace quorvane {

QString CRMSnapshot::nameForCustomer(const std::optional<QString>& id) const
{
    if (!id)
        return QStringLiteral("Unknown caller");
    for (const CRMCustomer& customer : customers) {
        if (customer.id == *id)
            return customer.name.value_or(QStringLiteral("Customer"));
    }
    return QStringLiteral("Customer");
}

} // namespace quorvane
