#pragma once

#include "hub/HubRecords.h"

#include <QAbstractListModel>
#include <QSet>

namespace quorvane {

// The possible customers the page shows, in the hub's order, and which of them are ticked. It holds the
// hub's list and the places of the shown ones in it, so a search of thousands copies none of them.
class ProspectListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CheckedRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // `shown`: places in `all`, in the order of the rows.
    void setRows(QList<Prospect> all, QList<qsizetype> shown);
    // Reports a change only for the rows whose tick changed.
    void setChecked(const QSet<QString>& checked);

    // The shown prospects, copied.
    QList<Prospect> rows() const;
    const Prospect& prospect(int row) const { return m_all.at(m_shown.at(row)); }
    bool isChecked(int row) const { return m_checked.contains(prospect(row).id); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The customer's name as display text; the tick under CheckedRole.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Prospect> m_all;
    QList<qsizetype> m_shown;
    QSet<QString> m_checked;
};

} // namespace quorvane
