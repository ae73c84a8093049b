#include "pages/leads/LeadsListModel.h"

#include <utility>

namespace quorvane {

void LeadsListModel::setRows(QList<UnifiedLead> rows)
{
    // A refresh that changed nothing shown, or a keystroke that shows the same rows, resets nothing: the
    // rows are capped, so comparing them costs little beside a reset and a repaint of the list.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void LeadsListModel::setSelectedId(const std::optional<QString>& id)
{
    if (id == m_selected)
        return;
    // The row open till now fades from where its highlight was; one still fading out before it goes.
    m_beforeStrength = m_selected ? m_progress : 0;
    const std::optional<QString> gone = std::exchange(m_before, std::exchange(m_selected, id));
    m_progress = 0;
    for (const auto& changed : {gone, m_before, m_selected})
        rowsChanged(changed);
}

void LeadsListModel::setHighlightProgress(qreal progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    rowsChanged(m_before);
    rowsChanged(m_selected);
}

qreal LeadsListModel::highlight(int row) const
{
    const QString id = m_rows.at(row).id();
    if (m_selected && id == *m_selected)
        return m_progress;
    if (m_before && id == *m_before)
        return m_beforeStrength * (1 - m_progress);
    return 0;
}

void LeadsListModel::rowsChanged(const std::optional<QString>& id)
{
    if (!id)
        return;
    for (int row = 0; row < int(m_rows.size()); ++row)
        if (m_rows.at(row).id() == *id)
            Q_EMIT dataChanged(index(row), index(row));
}

int LeadsListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant LeadsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    return m_rows.at(index.row()).name();
}

} // namespace quorvane
