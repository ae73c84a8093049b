#include "core/tenant/TenantWorkspace.h"

#include <QSet>

namespace quorvane {

qsizetype TenantWorkspace::approve(const QList<CatalogueEntry>& batch)
{
    for (const CatalogueEntry& entry : batch)
        entry.validate();

    QSet<QString> names;
    for (const CatalogueEntry& entry : std::as_const(catalogue))
        names.insert(CatalogueEntry::normalizedName(entry.item.name));
    qsizetype added = 0;
    for (const CatalogueEntry& entry : batch) {
        const QString name = CatalogueEntry::normalizedName(entry.item.name);
        if (names.contains(name))
            continue;
        names.insert(name);
        catalogue.append(entry);
        ++added;
    }
    return added;
}

TenantWorkspace TenantWorkspace::read(const json::Object& o)
{
    return TenantWorkspace{o.required<AgentPreferences>("preferences"), o.required<QList<CatalogueEntry>>("catalogue")};
}

void TenantWorkspace::write(json::Writer& w) const
{
    w.beginObject();
    w.field("preferences", preferences);
    w.field("catalogue", catalogue);
    w.endObject();
}

} // namespace quorvane
