#include "hub/PeopleIndex.h"

#include "hub/ClientData.h"

namespace quorvane {

namespace {

// Positions by id, filled from the end so that the first record of an id is the one kept.
template <class Record>
QHash<QStringView, qint32> positions(const QList<Record>& records)
{
    QHash<QStringView, qint32> at;
    at.reserve(records.size());
    for (qsizetype index = records.size() - 1; index >= 0; --index)
        at.insert(records.at(index).id, qint32(index));
    return at;
}

} // namespace

PeopleIndex::PeopleIndex(const ClientData& crm)
    : m_leads(crm.customers)
    , m_shopCustomers(crm.shopCustomers)
    , m_leadAt(positions(m_leads))
    , m_shopCustomerAt(positions(m_shopCustomers))
{
}

const CRMCustomer* PeopleIndex::lead(QStringView id) const
{
    const auto found = m_leadAt.constFind(id);
    return found == m_leadAt.cend() ? nullptr : &m_leads.at(*found);
}

const ShopCustomer* PeopleIndex::shopCustomer(QStringView id) const
{
    const auto found = m_shopCustomerAt.constFind(id);
    return found == m_shopCustomerAt.cend() ? nullptr : &m_shopCustomers.at(*found);
}

} // namespace quorvane
