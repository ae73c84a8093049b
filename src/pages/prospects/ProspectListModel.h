#pragma once

#include "hub/HubRecords.h"

#include <QAbstractListModel>
#include <QSet>

namespace quorvane {

// The possible customers the page shows, in the hub's order, and which of them are ticked.
class ProspectListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CheckedRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<Prospect> rows);
    // Reports a change only for the rows whose tick changed.
    void setChecked(const QSet<QString>& checked);

    const QList<Prospect>& rows() const { return m_rows; }
    const Prospect& prospect(int row) const { return m_rows.at(row); }
    bool isChecked(int row) const { return m_checked.contains(m_rows.at(row).id); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The customer's name as display text; the tick under CheckedRole.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Prospect> m_rows;
    QSet<QString> m_checked;
};

} // namespace quorvane
