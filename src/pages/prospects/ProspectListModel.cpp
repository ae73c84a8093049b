/*
 * Presents a filtered list of prospects as rows, where each row is a position in the full list, so
 * a new search replaces positions and leaves the records alone. New rows reset the attached views,
 * while new ticks are compared with the old set by id and reported row by row.
 */
#include "pages/prospects/ProspectListModel.h"

namespace quorvane {

void ProspectListModel::setRows(QList<Prospect> all, QList<qsizetype> shown)
{
    // A refresh that scored the same prospects, or a keystroke that shows the same ones, resets nothing.
    if (m_all.isSharedWith(all) && m_shown == shown)
        return;
    beginResetModel();
    m_all = std::move(all);
    m_shown = std::move(shown);
    endResetModel();
}

QList<Prospect> ProspectListModel::rows() const
{
    QList<Prospect> rows;
    rows.reserve(m_shown.size());
    for (const qsizetype at : m_shown)
        rows.append(m_all.at(at));
    return rows;
}

void ProspectListModel::setChecked(const QSet<QString>& checked)
{
    // The new set is in place before the first signal, so a slot that calls isChecked() reads the
    // new ticks. Ticked ids without a shown row are kept but signal nothing.
    const QSet<QString> before = std::exchange(m_checked, checked);
    for (int row = 0; row < m_shown.size(); ++row) {
        const QString& id = prospect(row).id;
        if (before.contains(id) != m_checked.contains(id))
            Q_EMIT dataChanged(index(row), index(row), {CheckedRole});
    }
}

int ProspectListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

QVariant ProspectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    if (role == Qt::DisplayRole)
        return prospect(index.row()).customer->name;
    if (role == CheckedRole)
        return isChecked(index.row());
    return {};
}

} // namespace quorvane
