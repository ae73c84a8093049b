#pragma once

#include "hub/UnifiedLead.h"

#include <QAbstractListModel>

#include <optional>

namespace quorvane {

// The rows of the Leads page as the rules chose them, and the id of the lead whose drawer is open. Its
// highlight moves from the row open before as the progress goes from 0 to 1.
class LeadsListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<UnifiedLead> rows);
    // The lead open now; the one open before keeps its highlight until the progress moves on.
    void setSelectedId(const std::optional<QString>& id);
    void setHighlightProgress(qreal progress);

    const UnifiedLead& lead(int row) const { return m_rows.at(row); }
    // How strongly the row is highlighted, 0 to 1.
    qreal highlight(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The lead's name as display text.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<UnifiedLead> m_rows;
    void rowsChanged(const std::optional<QString>& id);

    std::optional<QString> m_selected;
    std::optional<QString> m_before;
    qreal m_beforeStrength = 0; // how strongly it was highlighted when another was opened
    qreal m_progress = 1;
};

} // namespace quorvane
