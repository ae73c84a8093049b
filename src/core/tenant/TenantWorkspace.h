#pragma once

#include "core/json/RecordFields.h"
#include "core/tenant/AgentPreferences.h"
#include "core/tenant/CatalogueEntry.h"

#include <QList>
#include <QMetaType>

namespace quorvane {

// One account's assistant preferences and approved catalogue, sealed as one record per identity.
struct TenantWorkspace {
    AgentPreferences preferences;
    QList<CatalogueEntry> catalogue; // in the order of approval

    // Appends, in batch order, every entry whose normalised name is neither in the catalogue nor earlier
    // in the batch, and returns how many were appended; existing entries and their prices are never
    // replaced. Throws the entry rule's RuleError, adding nothing, when any entry of the batch breaks it.
    qsizetype approve(const QList<CatalogueEntry>& batch);

    static constexpr auto fields()
    {
        using R = TenantWorkspace;
        return std::tuple{field("preferences", &R::preferences), field("catalogue", &R::catalogue)};
    }
    bool operator==(const TenantWorkspace&) const = default;
};

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::TenantWorkspace)
