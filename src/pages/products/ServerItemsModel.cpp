/*
 * Serves the rows of a plain item list; the item's name is its display text as well as its
 * accessible text, and replacing the list resets the attached views.
 */
#include "pages/products/ServerItemsModel.h"

namespace quorvane {

ServerItemsModel::ServerItemsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ServerItemsModel::setItems(const QList<ShopCatalogItem>& items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

// A flat list: an item has no children of its own.
int ServerItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

QVariant ServerItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return m_items.at(index.row()).name;
}

} // namespace quorvane
