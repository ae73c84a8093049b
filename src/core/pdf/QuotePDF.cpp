/*
 * Lays out one quotation as a PDF and saves it. write() settles the amounts, then opens a
 * PdfTextFlow whose callback paints the header and footer of each page, and sends the body through
 * it from top to bottom. The target path is touched only after finish() has delivered the whole
 * document, so a failure before that leaves the disk alone. Arithmetic and document failures end
 * in cannotCreate(). renderer() wraps write() with a fixed resource locator.
 */
#include "core/pdf/QuotePDF.h"

#include "core/AtomicFile.h"
#include "core/CheckedMath.h"
#include "core/DateTexts.h"
#include "core/Error.h"
#include "core/Graphemes.h"
#include "core/pdf/PdfTextFlow.h"
#include "core/workspace/Business.h"
#include "core/workspace/Lead.h"
#include "core/workspace/Money.h"
#include "core/workspace/Quote.h"
#include "core/workspace/QuoteRenderer.h"

#include <QImage>
#include <QStringList>

#include <algorithm>

namespace quorvane::QuotePDF {

namespace {

const QColor darkInk = QColor::fromRgbF(0.06f, 0.13f, 0.25f);
const QColor accentBlue = QColor::fromRgbF(0.10f, 0.36f, 0.88f);
const QColor grey = QColor::fromRgbF(0.42f, 0.42f, 0.42f);

// Never returns, so callers may dereference a checked result right after the test that calls it.
[[noreturn]] void cannotCreate() { throw RuleError::invalid(cannotCreateQuotation()); }

// The logo fits 126 pt wide at its own proportions, at most 40 pt high.
void drawLogo(PdfTextFlow& flow, const QImage& logo)
{
    if (logo.isNull())
        return;
    const qreal width = logo.width();
    const qreal height = width <= 1 ? 126.0 * logo.height() : 126.0 * logo.height() / width;
    // A 200 × 50 logo becomes 126 × 31.5. The right edge, 440 + 126 = 566, lines up with that of
    // the text column, 46 + 520.
    flow.drawImage(QRectF(440, 54, 126, std::min(height, 40.0)), logo);
}

// Adds up the item prices before tax; no items give 0, and a sum that checked::add rejects ends
// the export.
qint64 subtotalOf(const Quote& quote)
{
    qint64 sum = 0;
    for (const Item& item : quote.items) {
        const auto next = checked::add(sum, item.cents);
        if (!next)
            cannotCreate();
        sum = *next;
    }
    return sum;
}

} // namespace

void write(const Quote& quote, const Lead& lead, const Business& business, const QString& path,
           const ResourceLocator& resources)
{
    const QString title = graphemes::prefix(business.name, 90);
    const QString number = QStringLiteral("QUOTATION  ·  ") + quote.id.text().left(8);
    const QString logoPath = resources.image(QStringLiteral("quorvane-logo"));
    // A file that cannot be read also gives a null image, which drawLogo() skips, so a missing
    // logo does not stop the quotation.
    const QImage logo = logoPath.isEmpty() ? QImage() : QImage(logoPath);

    // Amounts first: a quote whose total cannot be computed fails before anything is drawn.
    const qint64 total = quote.totalCents();
    const qint64 subtotal = subtotalOf(quote);
    // Tax is the difference and not a second calculation from the rates, so the printed lines add
    // up: a total of 11300 and a subtotal of 10000 give 1300.
    const auto tax = checked::subtract(total, subtotal);
    if (!tax)
        cannotCreate();

    // Runs inside the constructor for page 1 and again from flow.text() at each page break. It
    // captures by reference, so title, number and logo must be declared before the flow and
    // outlive it.
    PdfTextFlow flow([&](PdfTextFlow& f, int page) {
        f.fill(QRectF(46, 38, 34, 4), accentBlue);
        // The title box ends at 46 + 350 = 396, which keeps a long business name clear of the logo
        // at 440.
        f.drawBox(QRectF(46, 57, 350, 50), title, 21, true, darkInk);
        drawLogo(f, logo);
        f.drawBox(QRectF(46, 112, 520, 50), page == 1 ? number : number + QStringLiteral("  ·  continued"), 12, true,
                  accentBlue);
        f.drawBox(QRectF(46, 751, 520, 50),
                  QStringLiteral("Prepared with TEVO · Page ") + QString::number(page) + QStringLiteral(" · ")
                      + quote.currency,
                  9, false, grey);
    });
    if (!flow.isOpen())
        cannotCreate();

    const QTimeZone zone = business.calendar();

    flow.text(QStringLiteral("PREPARED FOR"), 9, true, grey, 5);
    flow.text(lead.name, 16, true, darkInk, 5);
    QStringList contacts;
    for (const QString& contact : {lead.email, lead.phone}) {
        if (!contact.isEmpty())
            contacts.append(contact);
    }
    // With neither contact the joined text is empty, which still takes up one empty line.
    flow.text(contacts.join(QStringLiteral("  ·  ")), 11, false, grey, 5);
    flow.advance(12);
    const DateTexts dates(zone);
    flow.text(QStringLiteral("Issued ") + dates.abbreviatedDate(quote.created) + QStringLiteral("    ·    Valid until ")
                  + dates.abbreviatedDate(quote.expires),
              10, false, darkInk, 5);
    flow.text(QStringLiteral("Status: ") + quote.status + QStringLiteral(" · owner-recorded"), 10, false, grey, 5);
    flow.advance(18);
    flow.text(QStringLiteral("ITEMIZED SERVICES & PRODUCTS"), 10, true, accentBlue, 5);
    for (const Item& item : quote.items) {
        // If this gap carries the cursor past the body limit, the next line opens a new page at
        // bodyTop and the gap is not repeated there.
        flow.advance(10);
        flow.text(item.name, 13, true, darkInk, 5);
        flow.text(QStringLiteral("Approved price: ") + money(item.cents, quote.currency)
                      + QStringLiteral("    ·    Tax: ") + percentText(item.taxBasisPoints) + QStringLiteral("%"),
                  11, false, darkInk, 5);
        // Empty text would still use the height of one line, hence the test.
        if (!item.conditions.isEmpty())
            flow.text(item.conditions, 10, false, grey, 5);
    }
    flow.advance(20);
    flow.text(QStringLiteral("Subtotal: ") + money(subtotal, quote.currency), 11, false, darkInk, 5);
    flow.text(QStringLiteral("Tax: ") + money(*tax, quote.currency), 11, false, darkInk, 5);
    flow.text(QStringLiteral("TOTAL  ") + money(total, quote.currency), 20, true, accentBlue, 10);
    flow.advance(16);
    flow.text(QStringLiteral("TERMS & VALIDITY"), 10, true, accentBlue, 5);
    flow.text(quote.terms.isEmpty()
                  ? QStringLiteral("No additional terms configured. Valid through the date shown above.")
                  : quote.terms,
              10, false, darkInk, 5);
    flow.advance(12);
    flow.text(QStringLiteral("This document does not send or accept a quotation. Prices are approved catalogue "
                             "snapshots; custom requirements require an owner decision."),
              9, false, grey, 5);

    // flow.text() reports nothing when a page cannot be made; such a failure shows up only here.
    const auto document = flow.finish();
    if (!document)
        cannotCreate();
    writeFileAtomically(path, *document);
}

QuoteRenderer renderer(const ResourceLocator& resources)
{
    // Captured by value, so the returned function does not depend on the caller's reference, which
    // may be bound to the temporary default argument.
    return [resources](const Quote& quote, const Lead& lead, const Business& business, const QString& path) {
        write(quote, lead, business, path, resources);
    };
}

} // namespace quorvane::QuotePDF
