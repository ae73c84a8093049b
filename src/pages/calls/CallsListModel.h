#pragma once

#include "account/CRMSnapshot.h"
#include "account/CallDirection.h"

#include <QAbstractListModel>

#include <optional>

namespace quorvane {

// The calls of one tab, in the client's order, with their caller names and the drawer's selection. The
// names come with the calls, named once per refresh by the hub.
class CallsListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SelectedRole = Qt::UserRole + 1 };

    explicit CallsListModel(QObject* parent = nullptr);

    // `callers` names each of `calls`, in the same order.
    void setCalls(const CRMSnapshot::Calls& calls, const QList<QString>& callers);
    void setTab(CallDirection tab);
    void setSelectedId(const std::optional<QString>& id);

    CallDirection tab() const { return m_tab; }
    const CRMCall& call(int row) const { return m_calls.at(m_rows.at(row)); }
    QString callerName(int row) const;
    bool isSelected(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The caller name as display text; SelectedRole for the highlighted row.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void rebuild();

    CRMSnapshot::Calls m_calls;
    QList<QString> m_callers;
    QList<qsizetype> m_rows; // indexes into m_calls of this tab's calls
    CallDirection m_tab = CallDirection::incoming;
    std::optional<QString> m_selected;
};

} // namespace quorvane
