/*
 * Maps one row number onto two optional parts laid end to end, each a heading followed by its
 * records. shopsStart() gives the offset of the second part and kind() classifies a row by it;
 * lead() and shop() rely on that, so callers check the kind first. setParts() resets the model,
 * while setOpen() just reports the rows as changed.
 */
#include "testwindow/RecordsListModel.h"

#include "account/OffMainThread.h"

#include <utility>

namespace quorvane {

void RecordsListModel::setParts(std::optional<Part<CRMCustomer>> leads, std::optional<Part<ShopCustomer>> shops)
{
    beginResetModel();
    // Swapping leaves the old parts in the parameters, so their rows are released after the reset
    // has ended.
    std::swap(m_leads, leads);
    std::swap(m_shops, shops);
    endResetModel();
    // A part may hold the last reference to a copy of thousands of records.
    if (leads)
        releaseAway(std::move(leads->rows));
    if (shops)
        releaseAway(std::move(shops->rows));
}

void RecordsListModel::setOpen(std::optional<QString> lead, std::optional<QString> shop)
{
    m_openLead = std::move(lead);
    m_openShop = std::move(shop);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

RecordsListModel::Kind RecordsListModel::kind(int row) const
{
    // With 3 leads shopsStart() is 4: row 0 is a heading, rows 1 to 3 are leads, row 4 is the shop
    // heading and row 5 the first customer.
    if (m_leads && row < shopsStart())
        return row == 0 ? Kind::heading : Kind::lead;
    return row == shopsStart() ? Kind::heading : Kind::shop;
}

QString RecordsListModel::heading(int row) const { return m_leads && row == 0 ? m_leads->heading : m_shops->heading; }

bool RecordsListModel::isOpen(int row) const
{
    switch (kind(row)) {
    case Kind::lead:
        return m_openLead == lead(row).id;
    case Kind::shop:
        return m_openShop == shop(row).id;
    case Kind::heading:
        break;
    }
    return false;
}

int RecordsListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return shopsStart() + (m_shops ? int(m_shops->rows.size()) + 1 : 0);
}

QVariant RecordsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    switch (kind(index.row())) {
    case Kind::heading:
        return heading(index.row());
    case Kind::lead:
        return lead(index.row()).name.value_or(QStringLiteral("Unnamed lead"));
    case Kind::shop:
        return shop(index.row()).name;
    }
    return {};
}

} // namespace quorvane
