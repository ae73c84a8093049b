#include "hub/Derived.h"

#include "core/tenant/AgentPreferences.h"
#include "hub/LiveHub.h"

namespace quorvane {

namespace {

// Only what was made from the very same lists is taken: a lead points into its list, so an equal lead
// of an earlier list would keep that list alive beside the new one.
bool samePeople(const ClientData& crm, const Derived* previous)
{
    return previous && previous->crm.customers.isSharedWith(crm.customers)
           && previous->crm.shopCustomers.isSharedWith(crm.shopCustomers);
}

} // namespace

Derived Derived::named(const ClientData& crm, const Derived* previous)
{
    Derived derived;
    derived.crm = crm;
    const bool same = samePeople(crm, previous);
    if (same && previous->crm.calls.isSharedWith(crm.calls)) {
        derived.people = previous->people;
        derived.callers = previous->callers;
        return derived;
    }
    derived.people = same ? previous->people : PeopleIndex(crm);
    // Read through a const view: a list shared with the client must not be copied to be walked.
    derived.callers.reserve(crm.calls.size());
    for (const CRMCall& call : std::as_const(derived.crm.calls))
        derived.callers.append(LiveHub::callerName(call, derived.people));
    return derived;
}

void Derived::unify(Instant now, const Derived* previous)
{
    // The preferences do not change the list. Its scores follow the clock, so it is made again and
    // compared.
    leads = LiveHub::unified(crm, AgentPreferences(), now);
    if (samePeople(crm, previous) && leads == previous->leads) {
        leads = previous->leads;
        leadAt = previous->leadAt;
        return;
    }
    // From the end, so that the first lead of an id is the one found.
    leadAt.reserve(leads.size());
    for (qsizetype at = leads.size() - 1; at >= 0; --at)
        leadAt.insert(leads.at(at).id, at);
}

const UnifiedLead* Derived::lead(const QString& id) const
{
    const auto found = leadAt.constFind(id);
    return found == leadAt.cend() ? nullptr : &leads.at(*found);
}

} // namespace quorvane
