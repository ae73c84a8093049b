#pragma once

#include "account/CRMRecords.h"

#include <QAbstractTableModel>

namespace quorvane {

class CallsModel;

// The calls of the chosen tab as the calls page's five columns. Texts are made when a cell is drawn,
// so thousands of calls open at once; every cell also names its row "call-" + the call's id.
class CallsTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { numberColumn, nameColumn, timeColumn, durationColumn, outcomeColumn, columns };
    // The rows are the SAMPLE fixtures and carry the badge.
    static constexpr int SampleRole = Qt::UserRole + 1;

    explicit CallsTableModel(const CallsModel& calls, QObject* parent = nullptr);

    // Takes the calls model's rows of its current tab afresh.
    void reload();

    const CRMCall& call(int row) const { return m_rows.at(row); }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The column titles, "Number" to "Outcome".
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CallsModel& m_calls;
    QList<CRMCall> m_rows;
    bool m_sample = false;
};

} // namespace quorvane
