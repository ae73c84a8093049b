#include "pages/prospects/ProspectListModel.h"

namespace quorvane {

void ProspectListModel::setRows(QList<Prospect> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ProspectListModel::setChecked(const QSet<QString>& checked)
{
    const QSet<QString> before = std::exchange(m_checked, checked);
    for (int row = 0; row < m_rows.size(); ++row) {
        const QString& id = m_rows.at(row).id;
        if (before.contains(id) != m_checked.contains(id))
            Q_EMIT dataChanged(index(row), index(row), {CheckedRole});
    }
}

int ProspectListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ProspectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_rows.at(index.row()).customer.name;
    if (role == CheckedRole)
        return isChecked(index.row());
    return {};
}

} // namespace quorvane
