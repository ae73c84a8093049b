#include "pages/calls/CallsListModel.h"

#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "pages/calls/CallsRules.h"

namespace quorvane {

CallsListModel::CallsListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void CallsListModel::setCalls(const CRMSnapshot::Calls& calls)
{
    m_calls = calls;
    rebuild();
}

void CallsListModel::setPeople(const CRMSnapshot::Customers& customers, const CRMSnapshot::ShopCustomers& shopCustomers)
{
    m_customers = customers;
    m_shopCustomers = shopCustomers;
    // Filled from the end, so the first record of an id is the one kept.
    m_customerAt.clear();
    m_shopCustomerAt.clear();
    for (qsizetype at = customers.size() - 1; at >= 0; --at)
        m_customerAt.insert(customers.at(at).id, at);
    for (qsizetype at = shopCustomers.size() - 1; at >= 0; --at)
        m_shopCustomerAt.insert(shopCustomers.at(at).id, at);
    m_names = QList<std::optional<QString>>(m_rows.size());
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {Qt::DisplayRole});
}

void CallsListModel::setTab(CallDirection tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    rebuild();
}

void CallsListModel::setSelectedId(const std::optional<QString>& id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
}

QString CallsListModel::callerName(int row) const
{
    std::optional<QString>& name = m_names[row];
    if (name)
        return *name;
    // The hub's rule over the only records it can pick: the first of each list with the call's id.
    const CRMCall& shown = call(row);
    ClientData people;
    if (shown.customer_id) {
        if (const auto found = m_customerAt.constFind(*shown.customer_id); found != m_customerAt.constEnd())
            people.customers.append(m_customers.at(*found));
        if (const auto found = m_shopCustomerAt.constFind(*shown.customer_id); found != m_shopCustomerAt.constEnd())
            people.shopCustomers.append(m_shopCustomers.at(*found));
    }
    name = LiveHub::callerName(shown, people);
    return *name;
}

bool CallsListModel::isSelected(int row) const { return m_selected && call(row).id == *m_selected; }

int CallsListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant CallsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return callerName(index.row());
    if (role == SelectedRole)
        return isSelected(index.row());
    return {};
}

void CallsListModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    for (qsizetype at = 0; at < m_calls.size(); ++at) {
        if (calls::direction(m_calls.at(at)) == m_tab)
            m_rows.append(at);
    }
    m_names = QList<std::optional<QString>>(m_rows.size());
    endResetModel();
}

} // namespace quorvane
