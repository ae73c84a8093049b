#pragma once

#include "account/CRM.h"
#include "hub/ClientData.h"
#include "hub/Derived.h"
#include "hub/LiveHub.h"

#include <memory>
#include <optional>

// The hub's derivations between the main thread and a worker: what is read here, and what comes back.
namespace quorvane {

// What a rebuild, a pass or a scoring works from, read here and handed to a worker; each part that
// is set is derived.
struct LiveHub::ScoringInput {
    CRMSnapshot::ShopCustomers customers;
    QMap<QString, ShopDetail> details;
    ContactLog contacts;
    ProspectRules rules;
    Prospects before; // the prospects shown when the scoring started
};
struct LiveHub::Work {
    ClientData crm;
    Instant now;
    std::optional<IdSet> known = {};              // set: the feed and what the pages read, over these known ids
    std::shared_ptr<const Derived> previous = {}; // what the pages read now, kept where it comes out the same
    std::optional<ScoringInput> scoring = {};
    std::optional<AnnouncedState> announced = {}; // set: the announcements, planned over this state
    QSet<AnnounceItem::Kind> loaded = {};
};
// The server-made feed of one rebuild: latest first, cut to what the feed shows, new events marked.
struct LiveHub::FeedPart {
    Feed events;
    IdSet known;  // with the ids of this rebuild
    QString news; // the toast for new calls, leads and booking changes; empty without any
};
struct LiveHub::Scoring {
    Prospects prospects;
    bool unchanged = false; // equal to the `before` it was scored against
    Prospects before;
};
struct LiveHub::Derivation {
    ClientData crm; // the lists it was made from
    std::shared_ptr<const Derived> derived;
    std::optional<FeedPart> feed;
    std::optional<Scoring> scoring;
    std::optional<Announcer::Plan> plan;
};

} // namespace quorvane
