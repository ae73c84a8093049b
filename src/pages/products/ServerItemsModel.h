#pragma once

#include "pages/catalogue/CatalogueRules.h"

#include <QAbstractListModel>

namespace quorvane {

// The server catalogue's items as a view lists them: either flat in the order given, or as category
// groups, each led by a heading row that carries the group's label and size.
class ServerItemsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ServerItemsModel(QObject* parent = nullptr);

    void setItems(const QList<ShopCatalogItem>& items);
    void setGroups(const QList<CatalogGroup>& groups);

    bool isHeading(int row) const { return m_rows.at(row).item < 0; }
    // The heading's group, for a heading row; the item's group otherwise.
    const CatalogGroup& group(int row) const { return m_groups.at(m_rows.at(row).group); }
    const ShopCatalogItem& item(int row) const;
    // True for the last item of its group (no divider below it).
    bool lastInGroup(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row {
        int group;
        int item; // -1 on a heading row
    };
    QList<CatalogGroup> m_groups;
    QList<Row> m_rows;
};

} // namespace quorvane
