#pragma once

#include <QString>

#include <vector>

namespace quorvane {

// The order of possible customers, best first: higher score first; equal scores by the place of the name
// (NameRanks); equal names by id in plain text order; customers alike in all three in list order. The
// order is of a whole pass's customers, and it is worked out on one thread: scores and name places are
// small numbers, so two stable counting passes order by both in linear time (by name place, then by
// score), and only the few runs alike in both compare their ids.
class ProspectOrder {
public:
    ProspectOrder() = delete;

    struct Entry {
        int score;         // 0 to 100
        quint32 namePlace; // below `places`
        const QString* id;
    };

    // The positions of `entries`, given in list order, best first.
    static std::vector<quint32> bestFirst(const std::vector<Entry>& entries, quint32 places);
};

} // namespace quorvane
