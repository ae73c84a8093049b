#pragma once

#include "account/ShopRecords.h"
#include "core/tenant/CatalogueEntry.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quorvane {

class TenantStore;

// Server items under one category label, in the order they are listed.
struct CatalogGroup {
    QString label;
    QList<ShopCatalogItem> items;
};

namespace catalogue {

// The approved entries whose name, category and details contain `search` as typed, case-insensitively,
// in stored order; every entry when `search` is empty.
QList<CatalogueEntry> filtered(const QList<CatalogueEntry>& entries, const QString& search);

// What differs between the two quick-add rows of the catalogue views.
struct QuickAddRule {
    QString category;
    // Trims line breaks as well as spaces and tabs.
    bool trimLineBreaks;
    // An empty name is refused as an input error before the store sees it.
    bool requireName;
};
// The approved-catalogue panel: "Service" entries, names trimmed of spaces and tabs, names required.
QuickAddRule panelQuickAdd();
// The Products & Services page: no category, all white space trimmed, the store judges the name.
QuickAddRule pageQuickAdd();

enum class QuickAddOutcome {
    invalidInput, // no price (or, where required, no name): nothing reached the store
    added,        // the store took it (a duplicate name counts as taken and skipped)
    refused,      // the store refused it; its error says why
};

// Builds the typed entry in the account's currency and approves it alone.
QuickAddOutcome quickAdd(TenantStore& tenant, const QString& name, const QString& price, const QuickAddRule& rule);

// The page an entry was imported from, when it is an https address with a host; nothing otherwise.
std::optional<QUrl> sourceLink(const CatalogueEntry& entry);

// Deletes every entry whose id is `id`, keeping the others' order; false with the store's error set.
bool remove(TenantStore& tenant, const Uuid& id);

} // namespace catalogue
} // namespace quorvane
