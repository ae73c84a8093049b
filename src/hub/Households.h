#pragma once

#include "account/ShopRecords.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quorvane {

// The households of a shop customer list: customers whose phone numbers share their last ten numeric
// characters. Found through one map, so the work is linear in the number of customers.
class Households {
public:
    explicit Households(const QList<ShopCustomer>& customers);

    // Of the household of the customer at `index`, leaving out every customer with its id, the member
    // serviced last (latest last visit first, ties in list order); null when none is left.
    const ShopCustomer* member(qsizetype index) const;

    // A household key: the last ten numeric characters of a phone number, in order.
    using PhoneKey = std::array<char16_t, 10>;
    // Nothing when the number is absent or has fewer than ten numeric characters.
    static std::optional<PhoneKey> phoneKey(const std::optional<QString>& phone);

    // Whether `a` was serviced after `b`, by the plain text of their last visits (absent reads as empty).
    static bool servicedLater(const ShopCustomer& a, const ShopCustomer& b);

private:
    struct Household {
        qsizetype first = -1;      // the member serviced last
        qsizetype firstOther = -1; // the member serviced last whose id is not the first's
    };

    const QList<ShopCustomer>& m_customers;
    std::vector<Household> m_households;
    std::vector<qsizetype> m_householdOf; // -1 without a key
    std::vector<bool> m_sharesFirstId;
};

} // namespace quorvane
