#pragma once

#include "hub/ReminderQueue.h"

#include <QAbstractListModel>

namespace quorvane {

// The reminder sheet's list: the drafts in plan order, then the skipped customers. A draft's text is
// edited in place (Qt::EditRole); removing a draft does not make it a skip.
class ReminderPlanModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setPlan(ReminderQueue::Plan plan);
    const QList<ReminderDraft>& drafts() const { return m_plan.drafts; }
    const QList<ReminderSkip>& skipped() const { return m_plan.skipped; }

    bool isDraft(int row) const { return row < m_plan.drafts.size(); }
    const ReminderDraft& draft(int row) const { return m_plan.drafts.at(row); }
    const ReminderSkip& skip(int row) const { return m_plan.skipped.at(row - m_plan.drafts.size()); }
    // Removes every draft with this id.
    void removeDraft(const QString& id);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The customer's name as display text, a draft's message as edit text.
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The number of drafts or skips changed.
    void countsChanged();

private:
    ReminderQueue::Plan m_plan;
};

} // namespace quorvane
