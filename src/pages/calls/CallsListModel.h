#pragma once

#include "account/CRMSnapshot.h"
#include "account/CallDirection.h"

#include <QAbstractListModel>
#include <QHash>

#include <optional>

namespace quorvane {

// The calls of one tab, in the client's order, with their caller names and the drawer's selection.
// Caller names are looked up when a row is first drawn, so a list of thousands opens at once.
class CallsListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SelectedRole = Qt::UserRole + 1 };

    explicit CallsListModel(QObject* parent = nullptr);

    void setCalls(const CRMSnapshot::Calls& calls);
    // The people a caller's name is looked up among.
    void setPeople(const CRMSnapshot::Customers& customers, const CRMSnapshot::ShopCustomers& shopCustomers);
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
    QList<qsizetype> m_rows; // indexes into m_calls of this tab's calls
    CRMSnapshot::Customers m_customers;
    CRMSnapshot::ShopCustomers m_shopCustomers;
    // The first lead and the first shop customer of each id, so a row's name costs no scan.
    QHash<QString, qsizetype> m_customerAt;
    QHash<QString, qsizetype> m_shopCustomerAt;
    CallDirection m_tab = CallDirection::incoming;
    std::optional<QString> m_selected;
    mutable QList<std::optional<QString>> m_names; // by row, filled as rows are drawn
};

} // namespace quorvane
