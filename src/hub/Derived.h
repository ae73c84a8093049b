#pragma once

#include "hub/ClientData.h"
#include "hub/PeopleIndex.h"
#include "hub/UnifiedLead.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quorvane {

// What the hub derives from one refresh's lists for the pages, made whole on a worker and never changed
// after: a page reads it instead of deriving the same again on every redraw.
struct Derived {
    ClientData crm;           // the lists it was made from
    PeopleIndex people;       // the first lead and shop customer of each id among them
    QList<QString> callers;   // who each of crm.calls was with, in its order
    QList<UnifiedLead> leads; // the unified list, best first
    // Where in `leads` the first unified lead of each record's id stands, by the record's place: the
    // website leads in the client's order, then the shop customers; -1 for a record whose id an earlier
    // record has. Found through the people index, it takes a number per record where positions by id
    // would take a hash of texts.
    QList<qint32> leadAt;

    // Made in two steps, as the feed and the announcements need the callers before the unified list
    // is made. What comes out as `previous` (when given) had it, from the same lists, is taken from
    // `previous`: after a refresh that brought nothing new, the state the pages read stays where it
    // was, and what was made again goes with the work.
    // The lists, the people index and the callers.
    static Derived named(const ClientData& crm, const Derived* previous = nullptr);
    // Then the unified list and its positions; ages are counted to `now`, read once where the work began.
    void unify(Instant now, const Derived* previous = nullptr);
    // Null when no unified lead has the id ("lead-…" or "shop-…").
    const UnifiedLead* lead(const QString& id) const;

private:
    // A record's place among the positions: it is one of crm's.
    qsizetype leadPlace(const CRMCustomer& record) const;
    qsizetype shopPlace(const ShopCustomer& record) const;
};

} // namespace quorvane
