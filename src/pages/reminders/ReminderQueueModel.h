#pragma once

#include "hub/HubRecords.h"

#include <QAbstractListModel>

namespace quorvane {

// The reminder queue as its view lists it: the item appended last in the first row.
class ReminderQueueModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setQueue(const QList<ReminderItem>& queue);
    const ReminderItem& item(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The customer's name as display text, the message as edit text (shown read-only to select from).
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<ReminderItem> m_rows;
};

} // namespace quorvane
