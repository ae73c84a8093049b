#include "pages/products/ServerItemsModel.h"

namespace quorvane {

ServerItemsModel::ServerItemsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ServerItemsModel::setItems(const QList<ShopCatalogItem>& items)
{
    beginResetModel();
    m_groups = {{QString(), items}};
    m_rows.clear();
    m_rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i)
        m_rows.append({0, i});
    endResetModel();
}

void ServerItemsModel::setGroups(const QList<CatalogGroup>& groups)
{
    beginResetModel();
    m_groups = groups;
    m_rows.clear();
    for (int g = 0; g < groups.size(); ++g) {
        m_rows.append({g, -1});
        for (int i = 0; i < groups.at(g).items.size(); ++i)
            m_rows.append({g, i});
    }
    endResetModel();
}

const ShopCatalogItem& ServerItemsModel::item(int row) const
{
    const Row& r = m_rows.at(row);
    return m_groups.at(r.group).items.at(r.item);
}

bool ServerItemsModel::lastInGroup(int row) const
{
    const Row& r = m_rows.at(row);
    return r.item == m_groups.at(r.group).items.size() - 1;
}

int ServerItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ServerItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return isHeading(index.row()) ? group(index.row()).label : item(index.row()).name;
}

} // namespace quorvane
