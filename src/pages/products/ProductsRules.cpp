/*
 * Turns the server catalogue into what the page lists: live() filters it by kind and search text,
 * and groups() sorts the result into labelled categories. The functions keep no state between
 * calls beyond constant lookup tables and return new lists, so the input catalogue stays as it
 * was. Labels decide the grouping: categories with the same label end up together.
 */
#include "pages/products/ProductsRules.h"

#include "core/Capitalized.h"

#include <QHash>

#include <algorithm>

namespace quorvane::products {

namespace {

// Composing first makes equivalent spellings compare equal: "e" followed by U+0301 becomes the
// single U+00E9. The lists then compare element by element, so "Z" (0x5A) comes before "a" (0x61).
QList<uint> codePoints(const QString& text) { return text.normalized(QString::NormalizationForm_C).toUcs4(); }

} // namespace

QString categoryLabel(const std::optional<QString>& category)
{
    static const QHash<QString, QString> known = {
        {QStringLiteral("ac"), QStringLiteral("A/C")},
        {QStringLiteral("a/c"), QStringLiteral("A/C")},
        {QStringLiteral("oil_change"), QStringLiteral("Oil changes")},
        {QStringLiteral("tires"), QStringLiteral("Tires")},
        {QStringLiteral("brakes"), QStringLiteral("Brakes")},
        {QStringLiteral("parts"), QStringLiteral("Parts")},
        {QStringLiteral("electrical"), QStringLiteral("Electrical")},
        {QStringLiteral("diagnostics"), QStringLiteral("Diagnostics")},
    };
    const QString trimmed = category.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Other");
    // Keys are lower case, so "AC" is lowered to "ac" and reads "A/C"; text outside the table
    // keeps its own case for the step below.
    if (const auto found = known.constFind(trimmed.toLower()); found != known.cend())
        return *found;
    return capitalized(QString(trimmed).replace(u'_', u' '));
}

QString sourceLabel(const std::optional<QString>& source)
{
    // No source at all reads "CRM", while an empty string is present and passes through as it is.
    if (!source)
        return QStringLiteral("CRM");
    static const QHash<QString, QString> known = {
        {QStringLiteral("alldata_jobs"), QStringLiteral("ALLDATA jobs")},
        {QStringLiteral("alldata_inventory"), QStringLiteral("ALLDATA parts")},
        {QStringLiteral("website"), QStringLiteral("Website")},
        {QStringLiteral("manual"), QStringLiteral("Manual")},
        {QStringLiteral("seed"), QStringLiteral("Standard")},
    };
    return known.value(*source, *source);
}

Kind kindOf(const QString& tab)
{
    if (tab == u"All")
        return Kind::all;
    // Text other than "All" and "Services" falls to products.
    return tab == u"Services" ? Kind::services : Kind::products;
}

// A kind other than exactly "product" counts as a service in live().
bool isProduct(const ShopCatalogItem& item) { return item.kind == u"product"; }

QList<ShopCatalogItem> live(const QList<ShopCatalogItem>& catalog, Kind kind, const QString& search)
{
    QList<ShopCatalogItem> kept;
    for (const ShopCatalogItem& item : catalog) {
        if (item.active == false)
            continue;
        if ((kind == Kind::services && isProduct(item)) || (kind == Kind::products && !isProduct(item)))
            continue;
        if (!search.isEmpty()) {
            // The fields are joined, so a search may span them: "oil parts" finds the item "Oil"
            // in category "parts". The raw category is searched, not its label.
            const QString text = item.name + u' ' + item.category.value_or(QString()) + u' '
                                 + item.code.value_or(QString());
            if (!text.contains(search, Qt::CaseInsensitive))
                continue;
        }
        kept.append(item);
    }
    return kept;
}

bool codePointLess(const QString& a, const QString& b) { return codePoints(a) < codePoints(b); }

QList<CatalogGroup> groups(const QList<ShopCatalogItem>& items)
{
    QList<CatalogGroup> grouped;
    QHash<QString, qsizetype> at;
    for (const ShopCatalogItem& item : items) {
        const QString label = categoryLabel(item.category);
        auto found = at.constFind(label);
        if (found == at.cend()) {
            // The size before the append is the new group's index. An index stays right while the
            // list grows, where a pointer could dangle; the final sort comes after the last
            // lookup.
            found = at.insert(label, grouped.size());
            grouped.append({label, {}});
        }
        grouped[*found].items.append(item);
    }
    // Sorting on precomputed keys keeps ten thousand items cheap: each name is normalised once.
    for (CatalogGroup& group : grouped) {
        QList<std::pair<QList<uint>, qsizetype>> keys;
        keys.reserve(group.items.size());
        for (qsizetype i = 0; i < group.items.size(); ++i)
            keys.append({codePoints(group.items.at(i).name), i});
        std::stable_sort(keys.begin(), keys.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        QList<ShopCatalogItem> sorted;
        sorted.reserve(keys.size());
        for (const auto& key : keys)
            sorted.append(group.items.at(key.second));
        group.items = std::move(sorted);
    }
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](const CatalogGroup& l, const CatalogGroup& r) { return codePointLess(l.label, r.label); });
    return grouped;
}

// Inactive items count too, as live() is not applied.
QSet<QString> serverNames(const QList<ShopCatalogItem>& catalog)
{
    QSet<QString> names;
    for (const ShopCatalogItem& item : catalog)
        names.insert(CatalogueEntry::normalizedName(item.name));
    return names;
}

} // namespace quorvane::products
