#pragma once

#include "account/CRMPhase.h"
#include "account/CRMSnapshot.h"
#include "core/Tint.h"
#include "hub/LiveHub.h"

#include <QList>
#include <QString>

namespace quorvane::sources {

struct Chip {
    QString text;
    Tint tint = Tint::Green;
    bool filled = false;
    bool operator==(const Chip&) const = default;
};

// The ALLDATA card's state: synced, signed in with nothing yet, or signed out.
Chip historyChip(CRMPhase phase, bool hasShopCustomers);
// The website card's state; green in every state, filled only once leads were counted.
Chip websiteChip(CRMPhase phase, bool hasCustomers, qint64 leadTotal);

// The latest readable last visit as a shop day, or "—".
QString lastVisit(const CRMSnapshot::ShopCustomers& shopCustomers);
// How long ago the newest website lead was created, or "—".
QString latest(const CRMSnapshot::Customers& customers);

inline constexpr int shownFindings = 30;
QString findingsHeading(qsizetype count);

struct Negatives {
    QString text; // distinct "-word" entries, sorted, one a line
    qsizetype count = 0;
};
Negatives negatives(const QList<LiveHub::NegativeMatch>& findings);
QString copiedToast(qsizetype count);

} // namespace quorvane::sources
