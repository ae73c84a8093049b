#include "pages/leads/LeadsListModel.h"

namespace quorvane {

void LeadsListModel::setRows(QList<UnifiedLead> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void LeadsListModel::setSelectedId(const std::optional<QString>& id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int LeadsListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant LeadsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    return m_rows.at(index.row()).name;
}

} // namespace quorvane
