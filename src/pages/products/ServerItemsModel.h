#pragma once

#include "pages/catalogue/CatalogueRules.h"

#include <QAbstractListModel>

namespace quorvane {

// Server catalogue items as a list shows them, in the order given: the approved-catalogue panel's
// whole catalogue, or one category of the Products & Services page.
class ServerItemsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ServerItemsModel(QObject* parent = nullptr);

    void setItems(const QList<ShopCatalogItem>& items);

    const ShopCatalogItem& item(int row) const { return m_items.at(row); }
    // True for the last item (no divider below it).
    bool last(int row) const { return row == m_items.size() - 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ShopCatalogItem> m_items;
};

} // namespace quorvane
