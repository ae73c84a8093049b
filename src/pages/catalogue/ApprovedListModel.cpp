/*
 * Keeps the entries and their normalised names in two lists that share one row number, so asking
 * whether the server has a name costs a set lookup. New entries reset the model, while new server
 * names only have the rows repainted.
 */
#include "pages/catalogue/ApprovedListModel.h"

namespace quorvane {

ApprovedListModel::ApprovedListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ApprovedListModel::setEntries(const QList<CatalogueEntry>& entries)
{
    beginResetModel();
    m_entries = entries;
    m_normalized.clear();
    m_normalized.reserve(entries.size());
    for (const CatalogueEntry& entry : entries)
        m_normalized.append(CatalogueEntry::normalizedName(entry.item.name));
    endResetModel();
}

void ApprovedListModel::setServerNames(const QSet<QString>& names)
{
    if (names == m_serverNames)
        return;
    m_serverNames = names;
    // With no entries the last row would be -1, an invalid index, so there is nothing to announce.
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

bool ApprovedListModel::alsoOnServer(int row) const { return m_serverNames.contains(m_normalized.at(row)); }

int ApprovedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ApprovedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_entries.at(index.row()).item.name;
    return {};
}

} // namespace quorvane
