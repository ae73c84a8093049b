/*
 * Holds a reversed copy of the reminder queue, replaced whole under a model reset on each
 * setQueue(). A row number is therefore not a position in the queue passed in.
 */
#include "pages/reminders/ReminderQueueModel.h"

#include "pages/reminders/ReminderRules.h"

namespace quorvane {

void ReminderQueueModel::setQueue(const QList<ReminderItem>& queue)
{
    beginResetModel();
    m_rows = reminders::newestFirst(queue);
    endResetModel();
}

int ReminderQueueModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ReminderQueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_rows.at(index.row()).name;
    if (role == Qt::EditRole)
        return m_rows.at(index.row()).message;
    return {};
}

Qt::ItemFlags ReminderQueueModel::flags(const QModelIndex& index) const
{
    // Rows count as editable although no setData() is implemented here: without the flag the view
    // would refuse to open the read-only text editor.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

} // namespace quorvane
