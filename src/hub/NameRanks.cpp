/*
 * Gives each customer a number that sorts as the name does. Identical names are first folded into
 * one entry, the distinct ones are sorted once, and the resulting places are copied back to the
 * customers in list order.
 */
#include "hub/NameRanks.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace quorvane {

NameRanks::NameRanks(const QList<ShopCustomer>& customers)
{
    // The keys are views into the customers' own names, valid while the constructor runs.
    QHash<QStringView, quint32> distinct;
    distinct.reserve(customers.size());
    QList<QStringView> names;
    std::vector<quint32> nameOf;
    nameOf.reserve(size_t(customers.size()));
    for (const ShopCustomer& customer : customers) {
        auto found = distinct.constFind(customer.name);
        if (found == distinct.cend()) {
            found = distinct.insert(customer.name, quint32(names.size()));
            names.append(customer.name);
        }
        nameOf.push_back(*found);
    }

    // One sort by the collator's own comparison costs less than making a sort key for each name.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<quint32> sorted(size_t(names.size()));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(),
              [&](quint32 a, quint32 b) { return collator.compare(names[a], names[b]) < 0; });
    std::vector<quint32> rank(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        const bool sameAsBefore = i > 0 && collator.compare(names[sorted[i]], names[sorted[i - 1]]) == 0;
        // "Ann", "bob" and "ANN" get places 0, 2 and 0: a tie repeats the earlier place and the
        // next name skips ahead.
        rank[sorted[i]] = sameAsBefore ? rank[sorted[i - 1]] : quint32(i);
    }
    m_places = quint32(names.size());
    m_ranks.resize(nameOf.size());
    std::transform(nameOf.cbegin(), nameOf.cend(), m_ranks.begin(), [&rank](quint32 name) { return rank[name]; });
}

} // namespace quorvane
