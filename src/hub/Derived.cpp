#include "hub/Derived.h"

#include "core/tenant/AgentPreferences.h"
#include "hub/LiveHub.h"

namespace quorvane {

Derived Derived::of(const ClientData& crm, Instant now, const Derived* previous)
{
    // Only what was made from the very same lists is taken: a lead points into its list, so an equal
    // lead of an earlier list would keep that list alive beside the new one.
    const bool samePeople = previous && previous->crm.customers.isSharedWith(crm.customers)
                            && previous->crm.shopCustomers.isSharedWith(crm.shopCustomers);
    // Read through a const view: a list shared with the client must not be copied to be walked.
    Derived derived;
    if (samePeople && previous->crm.calls.isSharedWith(crm.calls)) {
        derived.people = previous->people;
        derived.callers = previous->callers;
    } else {
        derived.people = samePeople ? previous->people : PeopleIndex(crm);
        derived.callers.reserve(crm.calls.size());
        for (const CRMCall& call : crm.calls)
            derived.callers.append(LiveHub::callerName(call, derived.people));
    }
    // The preferences do not change the list. Its scores follow the clock, so it is made again
    // and compared.
    derived.leads = LiveHub::unified(crm, AgentPreferences(), now);
    if (samePeople && derived.leads == previous->leads) {
        derived.leads = previous->leads;
        derived.leadAt = previous->leadAt;
    } else {
        // From the end, so that the first lead of an id is the one found.
        derived.leadAt.reserve(derived.leads.size());
        for (qsizetype at = derived.leads.size() - 1; at >= 0; --at)
            derived.leadAt.insert(derived.leads.at(at).id, at);
    }
    derived.crm = crm;
    return derived;
}

const UnifiedLead* Derived::lead(const QString& id) const
{
    const auto found = leadAt.constFind(id);
    return found == leadAt.cend() ? nullptr : &leads.at(*found);
}

} // namespace quorvane
