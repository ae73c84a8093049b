#pragma once

#include "account/CRMSnapshot.h"

#include <QHash>
#include <QString>
#include <QStringView>

namespace quorvane {

struct ClientData;

// The first website lead and the first shop customer of each id among one snapshot's lists, found
// without a scan. It shares the lists it was built from, so what it finds stays valid as long as it lives.
class PeopleIndex {
public:
    PeopleIndex() = default;
    explicit PeopleIndex(const ClientData& crm);

    // Null when no record has the id.
    const CRMCustomer* lead(QStringView id) const;
    const ShopCustomer* shopCustomer(QStringView id) const;

private:
    CRMSnapshot::Customers m_leads;
    CRMSnapshot::ShopCustomers m_shopCustomers;
    // Keyed by views of the records' own ids, which the lists above keep.
    QHash<QStringView, qint32> m_leadAt;
    QHash<QStringView, qint32> m_shopCustomerAt;
};

} // namespace quorvane
