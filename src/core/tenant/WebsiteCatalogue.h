#pragma once

#include "core/tenant/CatalogueEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvane {

// Explicit fixed prices read from the HTML of one public page: first the page's JSON-LD products,
// services and menu items with exactly one offer, then headings followed by a body that holds exactly
// one price. Anything ambiguous is left out without a word; at most 20 entries come back. Pure text
// work, safe on any thread. Every scan is linear in the page, so a hostile page cannot stall it.
namespace WebsiteCatalogue {

// Candidates in reading order: JSON-LD entries first, then headed lines. `source` is stored unchanged
// as every entry's address; `defaultCurrency` stands for a bare "$" and for an offer without currency.
QList<CatalogueEntry> extract(const QString& html, const QString& source, const QString& defaultCurrency);

// Every non-overlapping match of `pattern` in `text`, in text order: the whole match, then one text
// per capture group (empty for a group that took no part). A pattern that does not compile gives none.
QList<QStringList> matches(const QString& pattern, const QString& text);

// Page HTML as plain text: tags become spaces, eight entities are decoded in a fixed order, white
// space is collapsed and trimmed.
QString text(const QString& html);

} // namespace WebsiteCatalogue

} // namespace quorvane
