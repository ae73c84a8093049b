#pragma once

#include "pages/catalogue/CatalogueRules.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvane::products {

// The heading of a server category: the known keys by their table, blank or none as "Other", any other
// text trimmed, "_" read as a space and every word capitalised.
QString categoryLabel(const std::optional<QString>& category);
// The chip text of an item's source; texts outside the table are shown as they are.
QString sourceLabel(const std::optional<QString>& source);

enum class Kind { all, services, products };
Kind kindOf(const QString& tab);
bool isProduct(const ShopCatalogItem& item);

// The active items of the kind, whose name, category and code contain `search` as typed, in server order.
QList<ShopCatalogItem> live(const QList<ShopCatalogItem>& catalog, Kind kind, const QString& search);
// `items` grouped by category label; groups and the items in each ordered by code point after canonical
// normalisation (upper case before lower case), equal names keeping their order.
QList<CatalogGroup> groups(const QList<ShopCatalogItem>& items);
// Code-point order of the canonical (NFC) forms; QString::compare orders UTF-16 units instead.
bool codePointLess(const QString& a, const QString& b);

// The normalised names of every server item, for the "Also in CRM" mark.
QSet<QString> serverNames(const QList<ShopCatalogItem>& catalog);

} // namespace quorvane::products
