#pragma once

#include "account/ShopRecords.h"

#include <QList>

#include <vector>

namespace quorvane {

// The place of each customer's name among the names of a list, in the order of a locale-aware,
// case-insensitive comparison; names that compare equal share a place. Comparing two places costs less
// than comparing two names, and a list holds many names more than once: only the distinct ones are
// ordered.
class NameRanks {
public:
    explicit NameRanks(const QList<ShopCustomer>& customers);

    // The place of the name of the customer at `index`.
    quint32 of(qsizetype index) const { return m_ranks[size_t(index)]; }
    // Every place is below it.
    quint32 places() const { return m_places; }

private:
    std::vector<quint32> m_ranks;
    quint32 m_places = 0;
};

} // namespace quorvane
