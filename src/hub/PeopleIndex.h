#pragma once

#include "account/CRMSnapshot.h"

#include <QHash>
#include <QString>

namespace quorvane {

struct ClientData;

// The first website lead and the first shop customer of each id among one snapshot's lists, found
// without a scan. It shares the lists it was built from, so what it finds stays valid as long as it lives.
class PeopleIndex {
public:
    PeopleIndex() = default;
    explicit PeopleIndex(const ClientData& crm);

    // Null when no record has the id.
    const CRMCustomer* lead(const QString& id) const;
    const ShopCustomer* shopCustomer(const QString& id) const;

private:
    CRMSnapshot::Customers m_leads;
    CRMSnapshot::ShopCustomers m_shopCustomers;
    QHash<QString, qsizetype> m_leadAt;
    QHash<QString, qsizetype> m_shopCustomerAt;
};

} // namespace quorvane
