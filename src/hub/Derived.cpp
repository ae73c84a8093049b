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
    // Each record of an id stands at the place of the first record of that id; the first lead there wins.
    leadAt = QList<qint32>(crm.customers.size() + crm.shopCustomers.size(), -1);
    for (qsizetype at = 0; at < leads.size(); ++at) {
        const UnifiedLead& each = leads.at(at);
        const qsizetype place = each.lead() ? leadPlace(*people.lead(each.lead()->id))
                                            : shopPlace(*people.shopCustomer(each.shop()->id));
        if (leadAt.at(place) < 0)
            leadAt[place] = qint32(at);
    }
}

qsizetype Derived::leadPlace(const CRMCustomer& record) const { return &record - crm.customers.constData(); }

qsizetype Derived::shopPlace(const ShopCustomer& record) const
{
    return crm.customers.size() + (&record - crm.shopCustomers.constData());
}

const UnifiedLead* Derived::lead(const QString& id) const
{
    const QStringView text(id);
    qsizetype place = -1;
    if (text.startsWith(u"lead-")) {
        if (const CRMCustomer* record = people.lead(text.sliced(5)))
            place = leadPlace(*record);
    } else if (text.startsWith(u"shop-")) {
        if (const ShopCustomer* record = people.shopCustomer(text.sliced(5)))
            place = shopPlace(*record);
    }
    if (place < 0 || place >= leadAt.size() || leadAt.at(place) < 0)
        return nullptr;
    return &leads.at(leadAt.at(place));
}

} // namespace quorvane
