/*
 * Presents a snapshot of the calls model to a table view. reload() takes the current direction's
 * rows and the sample flag together, and data() then formats single cells through text() as the
 * view asks for them. Nothing here listens to the calls model, so the owner has to call reload()
 * after a change, and that model must outlive this one because it is held by reference.
 */
#include "testwindow/CallsTableModel.h"

#include "hub/Formatters.h"
#include "kit/KitStyle.h"
#include "testwindow/CallsModel.h"
#include "testwindow/CallsWorkspaceRules.h"

namespace quorvane {

CallsTableModel::CallsTableModel(const CallsModel& calls, QObject* parent)
    : QAbstractTableModel(parent)
    , m_calls(calls)
{
    reload();
}

void CallsTableModel::reload()
{
    beginResetModel();
    m_rows = m_calls.rows(m_calls.direction());
    m_sample = m_calls.isSample();
    endResetModel();
}

QString CallsTableModel::text(int row, int column) const
{
    const CRMCall& call = m_rows.at(row);
    switch (Column(column)) {
    case numberColumn:
        return m_calls.number(call);
    case nameColumn:
        return m_calls.name(call);
    case timeColumn:
        return crmDateText(call.created_at);
    case durationColumn:
        return durationText(call.durationSeconds());
    case outcomeColumn:
    // `columns` is the count, not a column; a value outside the first four ends in the outcome
    // text.
    case columns:
        break;
    }
    return callsWorkspace::outcomeText(call);
}

int CallsTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int CallsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QVariant CallsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleDescriptionRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole:
        // The tooltip carries the full text, which the delegate may have elided in the cell.
        return kit::tooltip(text(index.row(), index.column()));
    case Qt::AccessibleTextRole:
        return QStringLiteral("call-") + m_rows.at(index.row()).id;
    case SampleRole:
        return m_sample;
    default:
        return {};
    }
}

QVariant CallsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Time"),
                                    QStringLiteral("Duration"), QStringLiteral("Outcome")};
    // The titles must keep the order of Column; value() gives an empty string for a section out of
    // range.
    return titles.value(section);
}

} // namespace quorvane
