#pragma once

#include "core/workspace/QuoteRenderer.h"
#include "platform/ResourceLocator.h"

#include <QString>

namespace quorvane {

struct Business;
struct Lead;
struct Quote;

// The quotation document: one quote for one lead of the local business, on US Letter pages that each
// carry the accent bar, business name, logo, quotation number and a numbered footer. It states that
// it is neither sent nor accepted.
namespace QuotePDF {

// Builds the whole PDF in memory and replaces `path` atomically. Throws RuleError "Cannot create
// quotation PDF." when the document cannot be made, FileError when the file cannot be written (an
// existing file then stays whole). The logo comes from `resources` and is left out when absent.
void write(const Quote& quote, const Lead& lead, const Business& business, const QString& path,
           const ResourceLocator& resources = ResourceLocator::standard());

// write() as the store's export, with the logo from `resources`.
QuoteRenderer renderer(const ResourceLocator& resources = ResourceLocator::standard());

} // namespace QuotePDF

} // namespace quorvane
