#include "hub/Derived.h"

#include "core/tenant/AgentPreferences.h"
#include "hub/LiveHub.h"

namespace quorvane {

Derived Derived::of(const ClientData& crm, Instant now)
{
    // Read through a const view: a list shared with the client must not be copied to be walked.
    Derived derived;
    derived.people = PeopleIndex(crm);
    derived.callers.reserve(crm.calls.size());
    for (const CRMCall& call : crm.calls)
        derived.callers.append(LiveHub::callerName(call, derived.people));
    // The preferences do not change the list.
    derived.leads = LiveHub::unified(crm, AgentPreferences(), now);
    // From the end, so that the first lead of an id is the one found.
    derived.leadAt.reserve(derived.leads.size());
    for (qsizetype at = derived.leads.size() - 1; at >= 0; --at)
        derived.leadAt.insert(derived.leads.at(at).id, at);
    derived.crm = crm;
    return derived;
}

const UnifiedLead* Derived::lead(const QString& id) const
{
    const auto found = leadAt.constFind(id);
    return found == leadAt.cend() ? nullptr : &leads.at(*found);
}

} // namespace quorvane
