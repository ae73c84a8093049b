/*
 * Holds the catalogue's search, quick-add, source link and removal as free functions without
 * state. Searching and link checking only read what they are given, while adding and removing go
 * through the TenantStore, whose answer decides the result.
 */
#include "pages/catalogue/CatalogueRules.h"

#include "core/tenant/PriceParser.h"
#include "core/tenant/TenantStore.h"

namespace quorvane::catalogue {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// White space at both ends, line breaks kept.
QString trimmedInline(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // A line break stops the trimming from either end: two spaces, "Wash", a line break and a
    // space become "Wash" with its line break.
    const auto blank = [](QChar c) { return c.isSpace() && !isLineBreak(c); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QList<CatalogueEntry> filtered(const QList<CatalogueEntry>& entries, const QString& search)
{
    if (search.isEmpty())
        return entries;
    QList<CatalogueEntry> kept;
    for (const CatalogueEntry& entry : entries) {
        // The parts are searched as one text, so a match may run across them: "wash basic" finds
        // the name "Car Wash" in the category "Basic".
        const QString text = entry.item.name + u' ' + entry.category + u' ' + entry.item.details;
        if (text.contains(search, Qt::CaseInsensitive))
            kept.append(entry);
    }
    return kept;
}

QuickAddRule panelQuickAdd() { return {QStringLiteral("Service"), false, true}; }

QuickAddRule pageQuickAdd() { return {QString(), true, false}; }

QuickAddOutcome quickAdd(TenantStore& tenant, const QString& name, const QString& price, const QuickAddRule& rule)
{
    const QString trimmed = rule.trimLineBreaks ? name.trimmed() : trimmedInline(name);
    const std::optional<qint64> cents = PriceParser::cents(price);
    // A price that cannot be read or a missing required name ends here, before the store is
    // touched.
    if (!cents || (rule.requireName && trimmed.isEmpty()))
        return QuickAddOutcome::invalidInput;
    const CatalogueEntry entry(trimmed, QString(), *cents, rule.category, tenant.data().preferences.currency,
                               std::nullopt);
    return tenant.approve({entry}) ? QuickAddOutcome::added : QuickAddOutcome::refused;
}

std::optional<QUrl> sourceLink(const CatalogueEntry& entry)
{
    if (!entry.sourceURL)
        return std::nullopt;
    const QUrl url(*entry.sourceURL, QUrl::StrictMode);
    // QUrl lowers the scheme's case, so "HTTPS" passes too; other schemes and addresses without a
    // host give no link.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool remove(TenantStore& tenant, const Uuid& id)
{
    return tenant.update([&](TenantWorkspace& workspace) {
        // An id that matches no entry leaves the catalogue as it was.
        workspace.catalogue.removeIf([&](const CatalogueEntry& entry) { return entry.id() == id; });
    });
}

} // namespace quorvane::catalogue
