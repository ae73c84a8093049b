#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "testwindow/RecordsRules.h"

#include <QAbstractListModel>

#include <optional>

namespace quorvane {

// The records page's one list: the website-lead heading and its rows, then the shop-customer heading
// and its rows, each part only when the segment shows it. Rows are addressed by offsets, so a list of
// thousands costs no per-row bookkeeping.
class RecordsListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { heading, lead, shop };

    template <class Row>
    using Part = records::Part<Row>;

    using QAbstractListModel::QAbstractListModel;

    // The parts the list shows; nothing for a part the segment hides. The rows it held before are freed
    // away from the main thread.
    void setParts(std::optional<Part<CRMCustomer>> leads, std::optional<Part<ShopCustomer>> shops);
    // The ids of the lead and the shop customer open in the drawer, which rows highlight.
    void setOpen(std::optional<QString> lead, std::optional<QString> shop);

    Kind kind(int row) const;
    QString heading(int row) const;
    const CRMCustomer& lead(int row) const { return m_leads->rows.at(row - 1); }
    const ShopCustomer& shop(int row) const { return m_shops->rows.at(row - shopsStart() - 1); }
    bool isOpen(int row) const;
    // The rows that are headings: one per part shown.
    int headings() const { return int(m_leads.has_value()) + int(m_shops.has_value()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The heading, the lead's name or the customer's name as display text.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int shopsStart() const { return m_leads ? int(m_leads->rows.size()) + 1 : 0; }

    std::optional<Part<CRMCustomer>> m_leads;
    std::optional<Part<ShopCustomer>> m_shops;
    std::optional<QString> m_openLead;
    std::optional<QString> m_openShop;
};

} // namespace quorvane
