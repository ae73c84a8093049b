/*
 * Sorts positions into the list, never the entries, with the less significant key first: the pass
 * by score is stable, so it keeps the name order made before it within each score.
 */
#include "hub/ProspectOrder.h"

#include <algorithm>
#include <numeric>

namespace quorvane {

namespace {

// A stable counting sort of `positions` by `key`, which is below `keys`.
template <class Key>
std::vector<quint32> countedBy(const std::vector<quint32>& positions, size_t keys, Key key)
{
    // One slot more than the keys, as each count sits one past its key; the running sums then give
    // each key's first index. Keys 0, 2, 2 of three give 0, 1, 1, 3.
    std::vector<quint32> start(keys + 1);
    for (const quint32 at : positions)
        ++start[key(at) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<quint32> sorted(positions.size());
    for (const quint32 at : positions)
        sorted[start[key(at)]++] = at;
    return sorted;
}

} // namespace

std::vector<quint32> ProspectOrder::bestFirst(const std::vector<Entry>& entries, quint32 places)
{
    const auto place = [&](quint32 at) { return size_t(entries[at].namePlace); };
    const auto scoreSlot = [&](quint32 at) { return size_t(100 - entries[at].score); }; // best first
    std::vector<quint32> listed(entries.size());
    std::iota(listed.begin(), listed.end(), 0);
    std::vector<quint32> order = countedBy(countedBy(listed, places, place), 101, scoreSlot);
    for (auto run = order.begin(); run != order.end();) {
        const auto alike = [&](quint32 at) { return scoreSlot(at) == scoreSlot(*run) && place(at) == place(*run); };
        const auto end = std::find_if_not(run + 1, order.end(), alike);
        // Stable, so equal ids keep list order.
        std::stable_sort(run, end, [&](quint32 a, quint32 b) { return *entries[a].id < *entries[b].id; });
        run = end;
    }
    return order;
}

} // namespace quorvane
