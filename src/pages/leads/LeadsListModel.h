#pragma once

#include "hub/UnifiedLead.h"

#include <QAbstractListModel>

#include <optional>

namespace quorvane {

// The rows of the Leads page as the rules chose them, and the id of the lead whose drawer is open.
class LeadsListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<UnifiedLead> rows);
    void setSelectedId(const std::optional<QString>& id);

    const UnifiedLead& lead(int row) const { return m_rows.at(row); }
    bool isSelected(int row) const { return m_selected && m_rows.at(row).id == *m_selected; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The lead's name as display text.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<UnifiedLead> m_rows;
    std::optional<QString> m_selected;
};

} // namespace quorvane
