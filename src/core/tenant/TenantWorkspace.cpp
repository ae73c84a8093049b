/*
 * Merges a batch of approved entries into the catalogue in two passes, first checking and then
 * appending.
 */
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
        // Recording the name at once makes a second entry of that name in the same batch a
        // duplicate too.
        names.insert(name);
        catalogue.append(entry);
        ++added;
    }
    return added;
}

} // namespace quorvane
