#pragma once

#include <QString>

#include <functional>

namespace quorvane {

struct Business;
struct Lead;
struct Quote;

// Writes the quotation document of one quote for one lead of the business to `path`; throws a
// quorvane::Error carrying the sentence to show. The PDF writer above the records provides it
// (QuotePDF::renderer()), so the records and Store need no graphics.
using QuoteRenderer =
    std::function<void(const Quote& quote, const Lead& lead, const Business& business, const QString& path)>;

// The failure of a quotation document that cannot be made.
inline QString cannotCreateQuotation() { return QStringLiteral("Cannot create quotation PDF."); }

} // namespace quorvane
