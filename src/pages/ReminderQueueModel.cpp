/*
 * Holds a reminder queue in the order reminders::newestFirst() gives and offers its names as a
 * flat list; setQueue() replaces the rows inside a model reset, so views reread everything.
 */
#include "pages/ReminderQueueModel.h"

#include "pages/ReminderRules.h"

namespace quorvane {

void ReminderQueueModel::setQueue(const QList<ReminderItem>& queue)
{
    beginResetModel();
    m_rows = reminders::newestFirst(queue);
    endResetModel();
}

int ReminderQueueModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReminderQueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    return m_rows.at(index.row()).name;
}

} // namespace quorvane
