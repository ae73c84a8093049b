/*
 * Narrows the client's calls to one tab for a list view. Calls and names are kept whole, side by
 * side, and m_rows maps each view row to its index in both, so lookups go through it. New calls,
 * names or another tab rebuild that map with a model reset; a new selection only repaints.
 */
#include "pages/calls/CallsListModel.h"

#include "pages/calls/CallsRules.h"

namespace quorvane {

CallsListModel::CallsListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void CallsListModel::setCalls(const CRMSnapshot::Calls& calls, const QList<QString>& callers)
{
    // A refresh that brought the same calls, named the same, resets nothing.
    if (m_calls.isSharedWith(calls) && m_callers == callers)
        return;
    m_calls = calls;
    m_callers = callers;
    rebuild();
}

void CallsListModel::setTab(CallDirection tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    rebuild();
}

void CallsListModel::setSelectedId(const std::optional<QString>& id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    // Reports all rows, because the old and the new highlight both need repainting and either may
    // be outside this tab.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
}

QString CallsListModel::callerName(int row) const { return m_callers.at(m_rows.at(row)); }

bool CallsListModel::isSelected(int row) const { return m_selected && call(row).id == *m_selected; }

int CallsListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant CallsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return callerName(index.row());
    if (role == SelectedRole)
        return isSelected(index.row());
    return {};
}

// m_rows changes only inside the reset, so views never read a half-built map.
void CallsListModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    for (qsizetype at = 0; at < m_calls.size(); ++at) {
        if (calls::direction(m_calls.at(at)) == m_tab)
            m_rows.append(at);
    }
    endResetModel();
}

} // namespace quorvane
