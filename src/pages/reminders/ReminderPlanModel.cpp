/*
 * Serves one reminder plan as list rows and takes the edits made to it. setPlan() swaps the whole
 * plan under a model reset, while removeDraft() and setData() change it in place and announce just
 * the row concerned. A text edit emits dataChanged() alone, since it leaves the counts as they
 * were.
 */
#include "pages/reminders/ReminderPlanModel.h"

namespace quorvane {

void ReminderPlanModel::setPlan(ReminderQueue::Plan plan)
{
    beginResetModel();
    m_plan = std::move(plan);
    endResetModel();
    Q_EMIT countsChanged();
}

void ReminderPlanModel::removeDraft(const QString& id)
{
    // Runs from the end, so a removal shifts only rows already checked. Drafts come first in the
    // list, so a draft's index is also its row number.
    for (int row = int(m_plan.drafts.size()) - 1; row >= 0; --row) {
        if (m_plan.drafts.at(row).id != id)
            continue;
        beginRemoveRows({}, row, row);
        m_plan.drafts.removeAt(row);
        endRemoveRows();
    }
    Q_EMIT countsChanged();
}

int ReminderPlanModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_plan.drafts.size() + m_plan.skipped.size());
}

QVariant ReminderPlanModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    if (role == Qt::DisplayRole)
        return isDraft(row) ? draft(row).name : skip(row).name;
    if (role == Qt::EditRole && isDraft(row))
        return draft(row).message;
    return {};
}

bool ReminderPlanModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !isDraft(index.row()))
        return false;
    QString& message = m_plan.drafts[index.row()].message;
    const QString text = value.toString();
    // Writing the same text again succeeds without a dataChanged(), so views do not refresh for
    // nothing.
    if (message == text)
        return true;
    message = text;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags ReminderPlanModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return isDraft(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled;
}

} // namespace quorvane
