/*
 * Writes quotes as PDF files and reads them back, to check what a customer would see: wording,
 * sums, dates, page breaks, title and logo. Each test builds a quote from small helpers, writes it
 * into a temporary folder and loads the file again through readBack. Wording is compared in a
 * flattened form of the extracted text, positions through glyph boxes, and colours through a page
 * rendered at one pixel to the point. A manual clock, renewed for each test, fixes the dates.
 */
#include "core/Error.h"
#include "core/Graphemes.h"
#include "core/pdf/PdfTextFlow.h"
#include "core/pdf/QuotePDF.h"
#include "core/workspace/Business.h"
#include "core/workspace/Lead.h"
#include "core/workspace/Money.h"
#include "core/workspace/Quote.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace quorvane;

namespace {

// 67 characters with the space at the end, which keeps repeats apart as words. Repeating it makes
// terms of a known length.
const QString sentence = QStringLiteral("Parts are quoted at today's approved catalogue prices, before tax. ");

// Amounts are whole numbers: 8500 cents are 85.00 and 1300 basis points are 13%. Empty conditions
// leave out the line below the price.
Item item(const QString& name, qint64 cents, qint64 basisPoints, const QString& conditions = QString())
{
    return Item(name, QStringLiteral("Details"), cents, basisPoints, conditions, false, true);
}

// The defaults give a lead with both contacts; passing empty strings makes one that cannot be
// reached.
Lead lead(const QString& email = QStringLiteral("jordan.avery@example.test"),
          const QString& phone = QStringLiteral("416-555-0142"))
{
    return Lead(QStringLiteral("Jordan Avery"), email, phone, QStringLiteral("Oil change"), QStringLiteral("Walk-in"),
                QStringLiteral("1"));
}

// Sets the name alone and leaves the other fields at their defaults; a test that needs another
// time zone changes its own copy.
Business business(const QString& name = QStringLiteral("Northstar Auto"))
{
    Business b;
    b.name = name;
    return b;
}

// Has no folder to search, so the quotes written with it do not depend on image files of the
// machine.
const ResourceLocator noResources{QStringList{}};

// Text extraction gives runs of white space as one space and breaks lines with CR LF; texts are
// compared in that flattened form.
QString flat(const QString& text) { return text.simplified(); }

// The document read back, one text per page.
struct ReadBack {
    // A QPdfDocument can be neither copied nor moved, so it is held by pointer to let a ReadBack
    // be returned by value. It stays loaded for rendering and for finding glyph boxes.
    std::unique_ptr<QPdfDocument> document = std::make_unique<QPdfDocument>();
    QStringList pages; // as extracted
    QStringList flatPages;
    // value() gives an empty string for a page that does not exist, so a missing page makes the
    // check false and does not stop the run.
    bool has(int page, const QString& text) const { return flatPages.value(page).contains(flat(text)); }
};

ReadBack readBack(const QString& path)
{
    ReadBack back;
    // After a failed load both lists stay empty, and the page count or has() fails in the test
    // that asked.
    if (back.document->load(path) != QPdfDocument::Error::None)
        return back;
    for (int page = 0; page < back.document->pageCount(); ++page) {
        back.pages.append(back.document->getAllText(page).text());
        back.flatPages.append(flat(back.pages.last()));
    }
    return back;
}

// Where the first glyph of `text` sits on the page, in points from the top-left corner.
QRectF boxOf(QPdfDocument& document, int page, const QString& pageText, const QString& text)
{
    // Wants the page's text as extracted and not flattened: the index found here is used to select
    // the glyph, and collapsed white space would shift it.
    const qsizetype at = pageText.indexOf(text);
    if (at < 0)
        return {};
    // Selects a single character, so a text that runs over two lines still gives the place where
    // it begins.
    return document.getSelectionAtIndex(page, int(at), 1).boundingRectangle();
}

// The title's lines in the text layer: what comes before the header. Text extraction gives a hyphen
// that ends a line as U+FFFE, in place of the hyphen and the line break.
QStringList titleLines(const QString& pageText)
{
    // Without the heading indexOf gives -1, and left() then returns the whole text, so the
    // comparison of titles fails with everything shown.
    QString title = pageText.left(pageText.indexOf(QStringLiteral("QUOTATION")));
    // Puts back what extraction merged: "Tire", U+FFFE and "Service" become "Tire-" and "Service"
    // on two lines.
    title.replace(QChar(0xFFFE), QStringLiteral("-\n"));
    QStringList lines;
    for (const QString& line : title.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
        lines.append(flat(line));
    return lines;
}

// Wrapping drops spaces and adds line breaks, so names are compared with both removed.
QString withoutSpaces(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

} // namespace

class QuotePdfTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<test::ManualClock> m_clock;

    QString pathOf(const QString& name) const { return m_folder.filePath(name); }

private Q_SLOTS:
    // Runs before each test function and each of its data rows, so a test that moved the clock
    // would not affect the next.
    void init() { m_clock = std::make_unique<test::ManualClock>(); }
    void cleanup() { m_clock.reset(); }

    void twoPagesWithFurnitureAndTotals()
    {
        // 40 repeats of 67 characters, 2,680 in all, push the terms past the first page. One item
        // has tax and conditions and the other neither, so both forms of an item appear.
        const Quote quote(lead().id,
                          {item(QStringLiteral("Oil change"), 8500, 1300, QStringLiteral("Up to 5 litres.")),
                           item(QStringLiteral("Wiper blades"), 2999, 0)},
                          QStringLiteral("CAD"), sentence.repeated(40));
        const QString path = pathOf(QStringLiteral("two.pdf"));
        QuotePDF::write(quote, lead(), business(), path, noResources);
        ReadBack back = readBack(path);
        QCOMPARE(back.pages.size(), 2);

        // A quote is numbered by the first eight characters of its id, and each page has to carry
        // the number.
        const QString number = QStringLiteral("QUOTATION  ·  ") + quote.id.text().left(8);
        for (int page = 0; page < 2; ++page) {
            QCOMPARE(back.document->pagePointSize(page), QSizeF(612, 792));
            QVERIFY2(back.has(page, QStringLiteral("Northstar Auto")), qPrintable(back.pages[page]));
            QVERIFY(back.has(page, number));
            // Compares two truth values: the mark must be missing on the first page as well as
            // present on the second.
            QCOMPARE(back.has(page, number + QStringLiteral("  ·  continued")), page == 1);
            QVERIFY(back.has(page, QStringLiteral("Prepared with TEVO · Page %1 · CAD").arg(page + 1)));
            // The accent bar: 34 × 4 points of accent blue at 46, 38.
            const QImage rendered = back.document->render(page, QSize(612, 792));
            // Rendered at one pixel to the point, so pixel positions are page positions. Each
            // channel may be off by less than 20, which allows for smoothing and rounding of
            // colours.
            const auto isAccent = [&](int x, int y) {
                const QColor c = rendered.pixelColor(x, y);
                return qAbs(c.red() - 26) < 20 && qAbs(c.green() - 92) < 20 && qAbs(c.blue() - 224) < 20;
            };
            // The bar covers x 46 to 80 and y 38 to 42. These two points lie just inside its
            // opposite corners.
            QVERIFY(isAccent(47, 39) && isAccent(78, 41));
            // The same bar from outside: above it, below it and to its right, so a bar that grew
            // would be noticed as well.
            QVERIFY(!isAccent(63, 36) && !isAccent(63, 44) && !isAccent(83, 40));
            // No body line reaches the footer band; the footer alone sits at 751.
            for (const QPolygonF& glyph : back.document->getAllText(page).bounds()) {
                const QRectF box = glyph.boundingRect();
                QVERIFY(box.bottom() <= PdfTextFlow::bodyBottom || box.top() >= 751);
            }
        }
        const QString cad = QStringLiteral("CAD");
        // Flattening joins neighbouring lines with one space. A single string over several lines
        // therefore also proves their order and that nothing stands between them.
        QVERIFY(back.has(0, QStringLiteral("PREPARED FOR Jordan Avery jordan.avery@example.test  ·  416-555-0142")));
        QVERIFY(back.has(0, QStringLiteral("Status: draft · owner-recorded ITEMIZED SERVICES & PRODUCTS Oil change")));
        QVERIFY(back.has(0, QStringLiteral("Approved price: ") + money(8500, cad)
                                + QStringLiteral("    ·    Tax: 13.0% Up to 5 litres. Wiper blades")));
        QVERIFY(
            back.has(0, QStringLiteral("Approved price: ") + money(2999, cad) + QStringLiteral("    ·    Tax: 0.0%")));
        // The subtotal is 8500 + 2999 = 11499. Tax is 13% of 8500, which is 1105, and nothing on
        // the second item; together they make 12604.
        QVERIFY(back.has(0, QStringLiteral("Subtotal: ") + money(11499, cad) + QStringLiteral(" Tax: ")
                                + money(1105, cad) + QStringLiteral(" TOTAL  ") + money(12604, cad)
                                + QStringLiteral(" TERMS & VALIDITY")));
        // The closing notice follows the terms, so here it has to be on the second page.
        QVERIFY(back.has(1, QStringLiteral("This document does not send or accept a quotation. Prices are approved "
                                           "catalogue snapshots; custom requirements require an owner decision.")));
    }

    // The 13,400-character terms line runs over several pages; every word arrives, in order.
    void longTermsBreakAcrossPages()
    {
        // Trimming takes off the last space, which would otherwise give an empty last word when
        // the terms are split.
        const QString terms = sentence.repeated(200).trimmed();
        QCOMPARE(terms.size() + 1, 13400);
        const Quote quote(lead().id, {item(QStringLiteral("Oil change"), 8500, 1300)}, QStringLiteral("USD"), terms);
        const QString path = pathOf(QStringLiteral("long.pdf"));
        QuotePDF::write(quote, lead(), business(), path, noResources);
        ReadBack back = readBack(path);
        QVERIFY(back.pages.size() >= 4);

        QString body;
        for (int page = 0; page < back.pages.size(); ++page) {
            QVERIFY(back.has(page, QStringLiteral("Prepared with TEVO · Page %1 · USD").arg(page + 1)));
            QCOMPARE(back.has(page, QStringLiteral("  ·  continued")), page > 0);
            for (const QPolygonF& glyph : back.document->getAllText(page).bounds()) {
                const QRectF box = glyph.boundingRect();
                QVERIFY(box.bottom() <= PdfTextFlow::bodyBottom || box.top() >= 751);
            }
            // The space keeps the last word of a page from running into the first word of the
            // next.
            body += back.flatPages[page] + QLatin1Char(' ');
        }
        // The search begins at the heading, because words such as "catalogue" or "tax" could also
        // be matched further up.
        const qsizetype start = body.indexOf(QStringLiteral("TERMS & VALIDITY"));
        QVERIFY(start > 0);
        const QString wordsOnPages = body.mid(start);
        qsizetype at = 0;
        for (const QString& word : terms.split(QLatin1Char(' '))) {
            // Each search goes on behind the word before, so matches have to come in the order of
            // the terms. Footers and headers between two pages are skipped over, since words need
            // not be adjacent.
            at = wordsOnPages.indexOf(word, at);
            QVERIFY2(at >= 0, qPrintable(word));
            at += word.size();
        }
    }

    // The line with the dates keeps its place when e-mail and phone are missing: the contact line
    // then stays empty and does not close up.
    void issuedLineStaysPutWithoutContacts()
    {
        // Empty terms are allowed, and the document prints a standard sentence in their place.
        const Quote quote(lead().id, {item(QStringLiteral("Oil change"), 8500, 1300)}, QStringLiteral("CAD"),
                          QString());
        qreal issuedTop[2] = {};
        const Lead leads[2] = {lead(), lead(QString(), QString())};
        for (int i = 0; i < 2; ++i) {
            const QString path = pathOf(QStringLiteral("contacts-%1.pdf").arg(i));
            QuotePDF::write(quote, leads[i], business(), path, noResources);
            ReadBack back = readBack(path);
            QCOMPARE(back.pages.size(), 1);
            QVERIFY(back.has(0, QStringLiteral("No additional terms configured. Valid through the date shown above.")));
            issuedTop[i] = boxOf(*back.document, 0, back.pages[0], QStringLiteral("Issued ")).top();
            // Also catches the text not being found: boxOf then gives a null rectangle with its
            // top at 0, and two of those would be equal below.
            QVERIFY(issuedTop[i] > PdfTextFlow::bodyTop);
        }
        QCOMPARE(issuedTop[1], issuedTop[0]);
    }

    // Names and terms come from outside: markup in them is shown as typed, never interpreted.
    void textIsDrawnAsPlainText()
    {
        // Read as HTML this would show as "Ann & Co", without the tags and with the entity
        // decoded.
        const QString markup = QStringLiteral("<b>Ann</b> &amp; <i>Co</i>");
        Lead customer = lead();
        customer.name = markup;
        const Quote quote(customer.id, {item(QStringLiteral("<u>Oil</u> change"), 8500, 1300)}, QStringLiteral("CAD"),
                          QStringLiteral("<h1>Terms</h1>"));
        const QString path = pathOf(QStringLiteral("markup.pdf"));
        QuotePDF::write(quote, customer, business(QStringLiteral("<i>North</i> &amp; <b>Star</b>")), path, noResources);
        const ReadBack back = readBack(path);
        // The markup stands in the four texts that come from outside: customer, item, terms and
        // business.
        for (const QString& text : {markup, QStringLiteral("<u>Oil</u> change"), QStringLiteral("<h1>Terms</h1>"),
                                    QStringLiteral("<i>North</i> &amp; <b>Star</b>")})
            QVERIFY2(back.has(0, text), qPrintable(back.flatPages.value(0)));
    }

    void datesInTheBusinessZone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("line");
        // The clock stands at 2026-01-01T00:00:00Z.
        QTest::newRow("Toronto") << QStringLiteral("America/Toronto")
                                 << QStringLiteral("Issued Dec 31, 2025    ·    Valid until Jan 14, 2026");
        // Midnight UTC is nine in the morning of the same day in Tokyo, while Toronto, five hours
        // behind, still has December 31. Validity ends 14 days later: January 15 here, January 14
        // there.
        QTest::newRow("Tokyo") << QStringLiteral("Asia/Tokyo")
                               << QStringLiteral("Issued Jan 1, 2026    ·    Valid until Jan 15, 2026");
        // A zone that cannot be found is no error. The expected January 1 holds where the system
        // zone is UTC or lies east of it.
        QTest::newRow("unknown zone: system zone")
            << QStringLiteral("Nowhere/Special")
            << QStringLiteral("Issued Jan 1, 2026    ·    Valid until Jan 15, 2026");
    }
    void datesInTheBusinessZone()
    {
        QFETCH(QString, zone);
        QFETCH(QString, line);
        // The zone is set on a copy of the business, and the clock is left alone, so the zone
        // alone decides the date.
        Business b = business();
        b.timezone = zone;
        const Quote quote(lead().id, {item(QStringLiteral("Oil change"), 8500, 1300)}, QStringLiteral("CAD"),
                          QString());
        const QString path = pathOf(QStringLiteral("dates.pdf"));
        QuotePDF::write(quote, lead(), b, path, noResources);
        const ReadBack back = readBack(path);
        QVERIFY2(back.has(0, line), qPrintable(back.flatPages.value(0)));
    }

    void taxRatesAndLines()
    {
        // Rates are in hundredths of a percent and print with at least one decimal: 1250 as 12.5%,
        // 5 as 0.05%, 0 as 0.0% and 10000 as 100.0%.
        const Quote quote(lead().id,
                          {item(QStringLiteral("Alpha"), 100, 1250, QStringLiteral("Alpha conditions")),
                           item(QStringLiteral("Beta"), 100, 5), item(QStringLiteral("Gamma"), 100, 0),
                           item(QStringLiteral("Delta"), 100, 10000)},
                          QStringLiteral("EUR"), QStringLiteral("First paragraph.\n\nSecond paragraph."));
        const QString path = pathOf(QStringLiteral("rates.pdf"));
        QuotePDF::write(quote, lead(), business(), path, noResources);
        ReadBack back = readBack(path);
        const QString eur = QStringLiteral("EUR");
        const QString price = QStringLiteral("Approved price: ") + money(100, eur) + QStringLiteral("    ·    Tax: ");
        // One string over the four items checks their order too. The tax is taken as the quote's
        // total less 400, because 12.5% and 0.05% of 100 cents are no whole cents and the rounding
        // is the quote's own.
        QVERIFY(back.has(0, QStringLiteral("Alpha ") + price + QStringLiteral("12.5% Alpha conditions Beta ") + price
                                + QStringLiteral("0.05% Gamma ") + price + QStringLiteral("0.0% Delta ") + price
                                + QStringLiteral("100.0% Subtotal: ") + money(400, eur) + QStringLiteral(" Tax: ")
                                + money(quote.totalCents() - 400, eur)));
        QVERIFY(back.has(0, QStringLiteral("Prepared with TEVO · Page 1 · EUR")));

        // An item without conditions takes two lines: the next item's name follows its price line at once.
        const QString text = back.pages.value(0);
        // The rates differ between items, so they find the right price line; "Approved price"
        // would find the first one each time.
        const QRectF alphaPrice = boxOf(*back.document, 0, text, QStringLiteral("Tax: 12.5%"));
        const QRectF betaName = boxOf(*back.document, 0, text, QStringLiteral("Beta"));
        const QRectF betaPrice = boxOf(*back.document, 0, text, QStringLiteral("Tax: 0.05%"));
        const QRectF gammaName = boxOf(*back.document, 0, text, QStringLiteral("Gamma"));
        // A text that was not found gives a null rectangle at 0, and the distances below would be
        // computed from it.
        QVERIFY(!betaPrice.isNull() && !gammaName.isNull() && !alphaPrice.isNull() && !betaName.isNull());
        // From Alpha's price to the next name there is a line of conditions in between, from
        // Beta's there is none. The first distance must be larger by more than 10 points.
        QVERIFY(betaName.top() - alphaPrice.top() > gammaName.top() - betaPrice.top() + 10);

        // A blank line between two paragraphs stays an empty line.
        const QRectF first = boxOf(*back.document, 0, text, QStringLiteral("First paragraph."));
        const QRectF second = boxOf(*back.document, 0, text, QStringLiteral("Second paragraph."));
        // Taking a text height of 10, a line step is 15 and the limit 27. Neighbouring lines are
        // 15 apart and fail; with an empty line between them they are 30 apart and pass.
        QVERIFY(second.top() - first.top() > 1.8 * (first.height() + 5));
    }

    // The long name gives the same document as its first 90 characters would.
    void businessNameIsCutTo90Characters()
    {
        // Narrow letters: the first 90 characters fill two lines of the title box; anything after them
        // would start a third line, which the box would still show in part.
        const QString name = QStringLiteral("iiiii ").repeated(14) + QStringLiteral("iiii1 QZX iiiii iiiii iiiii");
        const Quote quote(lead().id, {item(QStringLiteral("Oil change"), 8500, 1300)}, QStringLiteral("CAD"),
                          QString());
        QuotePDF::write(quote, lead(), business(name), pathOf(QStringLiteral("long-name.pdf")), noResources);
        // The 14 repeats take 84 characters and "iiii1 " six more, so "QZX" begins right after the
        // cut.
        QuotePDF::write(quote, lead(), business(name.left(90)), pathOf(QStringLiteral("cut-name.pdf")), noResources);
        const ReadBack longName = readBack(pathOf(QStringLiteral("long-name.pdf")));
        const ReadBack cutName = readBack(pathOf(QStringLiteral("cut-name.pdf")));
        // The last word within the limit has to arrive, or a cut made too early would go unnoticed
        // in the comparison below.
        QVERIFY(longName.has(0, QStringLiteral("iiii1")));
        // Both files are written from the same quote, so number and dates agree and a difference
        // can only come from the name.
        QCOMPARE(longName.pages, cutName.pages);
    }

    // Only whole lines of the title are drawn: what the box would clip is not in the text layer either,
    // where it would run into the header below.
    void clippedTitleLinesAreLeftOut()
    {
        const QStringList words = QStringLiteral("Zephyrine Quillbrook Varnatech Oxbow Marquetry Wrenfield Halcyon "
                                                 "Brakeworks Juniper")
                                      .split(QLatin1Char(' '));
        // The words all differ, so finding one in the page tells which part of the title was
        // drawn.
        const QString name = words.join(QLatin1Char(' '));
        // Keeps the cut at 90 characters out of play: what is missing was left out for lack of
        // room.
        QVERIFY(name.size() <= 90);
        const Quote quote(lead().id, {item(QStringLiteral("Oil change"), 8500, 1300)}, QStringLiteral("CAD"),
                          QString());
        const QString path = pathOf(QStringLiteral("clipped-name.pdf"));
        QuotePDF::write(quote, lead(), business(name), path, noResources);
        ReadBack back = readBack(path);
        const QString text = back.pages.value(0);

        // Every glyph lies in the title box (which ends at 107) or starts at the header (112) or below.
        for (const QPolygonF& glyph : back.document->getAllText(0).bounds()) {
            const QRectF box = glyph.boundingRect();
            // The title box starts at 57 and is 50 high. A glyph that lies partly in the gap
            // between 107 and 112 belongs to a line that should have been dropped.
            QVERIFY(box.bottom() <= 57 + 50 || box.top() >= 112);
        }
        QVERIFY(back.has(0, QStringLiteral("QUOTATION  ·  ") + quote.id.text().left(8)));
        // What is left out is the trailing lines, whole.
        qsizetype shown = 0;
        // Counts the words from the start that are on the page and stops at the first missing one.
        while (shown < words.size() && text.contains(words.at(shown)))
            ++shown;
        // Needs both kinds: with all words shown nothing was left out, and with none shown the
        // title would be lost.
        QVERIFY(shown > 0 && shown < words.size());
        // No word after the first missing one may appear, which rules out gaps in the middle and
        // half a line.
        for (qsizetype i = shown; i < words.size(); ++i)
            QVERIFY2(!text.contains(words.at(i)), qPrintable(words.at(i)));
        // The words that are shown also stand next to each other and in the order of the name.
        QVERIFY(back.has(0, words.first(shown).join(QLatin1Char(' '))));
    }

    // Whatever the name, the title box shows the lines that fit whole in it and nothing else: a word
    // wider than the box breaks between characters, a line break in the name starts a new line.
    void titleShowsEveryLineThatFits_data()
    {
        // The rows vary where a line can break: at spaces, at hyphens, at line breaks in the name,
        // or only between characters.
        QTest::addColumn<QString>("name");
        QTest::newRow("short name") << QStringLiteral("Northstar Auto");
        QTest::newRow("30-letter word") << QStringLiteral("Northstarautoandtireservicectr");
        QTest::newRow("51-letter word") << QStringLiteral("Northstarautoandtireserviceandcollisionrepaircentre");
        QTest::newRow("web domain") << QStringLiteral("northstarautoandtireservice.ca");
        QTest::newRow("hyphenated") << QStringLiteral("Northstar-Auto-and-Tire-Service-Collision-Centre");
        QTest::newRow("one line break") << QStringLiteral("Northstar Auto and Tire Service Centre\nCollision");
        QTest::newRow("two line breaks") << QStringLiteral("Northstar\nAuto & Tire\nService");
        // Exactly at the limit, so the name is not shortened before it is wrapped.
        QTest::newRow("90 characters") << QStringLiteral(
            "Northstar Auto & Tire Service Centre of Greater Mississauga, Brampton, Oakville and Milton");
        QTest::newRow("accented letters") << QStringLiteral("Garage Éloïse Bérubé-Côté Mécanique Générale Québec");
        QTest::newRow("combining marks in one long word")
            << QStringLiteral("Me\u0301caniqueGe\u0301ne\u0301raleBe\u0301rube\u0301Co\u0302te\u0301");
    }
    void titleShowsEveryLineThatFits()
    {
        QFETCH(QString, name);
        // Counted in characters as seen, where "e" with a combining accent is one and not two.
        // Within the limit the full name can serve as the source of the expected lines.
        QVERIFY(graphemes::count(name) <= 90);
        const QRectF titleBox(46, 57, 350, 50);
        // The same device resolution as the document's gives the same widths, so the test wraps
        // the name where the drawing does.
        QBuffer buffer;
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        const QFontMetricsF metrics(PdfTextFlow::font(21, true), &writer);
        // Two lines of bold 21 fit in the box, a third would not.
        QVERIFY(metrics.height() + metrics.lineSpacing() <= titleBox.height());
        // n lines need one height and n − 1 line spacings. If the font changed so that three lines
        // fitted, the 2 used below would be wrong, and this check says so first.
        QVERIFY(metrics.height() + 2 * metrics.lineSpacing() > titleBox.height());

        const Quote quote(lead().id, {item(QStringLiteral("Oil change"), 8500, 1300)}, QStringLiteral("CAD"),
                          QString());
        const QString path = pathOf(QStringLiteral("title.pdf"));
        QuotePDF::write(quote, lead(), business(name), path, noResources);
        ReadBack back = readBack(path);

        // Every glyph above the header lies in the title box; the accents of capitals may rise a little
        // above the font's ascent, and so above the box.
        for (const QPolygonF& glyph : back.document->getAllText(0).bounds()) {
            const QRectF box = glyph.boundingRect();
            // Glyphs from the header downwards are not part of the title.
            if (box.top() >= 112)
                continue;
            QVERIFY2(box.left() >= titleBox.left() && box.right() <= titleBox.right() && box.top() >= titleBox.top() - 1
                         && box.bottom() <= titleBox.bottom(),
                     qPrintable(QStringLiteral("%1, %2 to %3, %4")
                                    .arg(box.left())
                                    .arg(box.top())
                                    .arg(box.right())
                                    .arg(box.bottom())));
        }

        // The text layer holds the drawn lines and nothing else: the name from its start, as many lines
        // as fit.
        const QStringList lines = titleLines(back.pages.value(0));
        const QString shown = withoutSpaces(lines.join(QString()));
        // The drawn text has to be a beginning of the name, so nothing was added, repeated or
        // skipped.
        QVERIFY2(withoutSpaces(name).startsWith(shown), qPrintable(lines.join(QStringLiteral(" | "))));
        // Part of the name may be missing only if the box is full, which means two lines.
        if (shown != withoutSpaces(name))
            QCOMPARE(lines.size(), 2);
        QStringList wrapped = PdfTextFlow::wrap(name, metrics, titleBox.width(),
                                                PdfTextFlow::Breaks::AtBreakOpportunities);
        QStringList expected;
        // A short name gives a single line, and first() must not be asked for more lines than
        // there are. Lines are flattened because titleLines returns them that way.
        for (const QString& line : wrapped.first(std::min<qsizetype>(wrapped.size(), 2)))
            expected.append(flat(line));
        QCOMPARE(lines, expected);
    }

    // Text extractors read the glyphs' ToUnicode mappings; a ligature glyph there ("fi" as U+FB01)
    // would keep "configured" from being found in the document.
    void textLayerHasNoLigatures()
    {
        // The words contain "ffi", "fi", "fl" and "ff", the pairs and triples for which fonts
        // offer ligatures.
        const Quote quote(lead().id, {item(QStringLiteral("Office filter flush"), 8500, 1300)}, QStringLiteral("CAD"),
                          QString());
        const QString path = pathOf(QStringLiteral("ligatures.pdf"));
        QuotePDF::write(quote, lead(), business(QStringLiteral("Fifield Muffler")), path, noResources);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        // The mappings must be present and readable in the raw bytes. If they were missing or
        // compressed, finding no ligature below would prove nothing.
        QVERIFY(pdf.contains("/ToUnicode"));
        QVERIFY(pdf.contains("beginbfrange") || pdf.contains("beginbfchar"));
        // U+FB00 to U+FB06 are the Latin ligatures; a mapping writes its characters as hexadecimal
        // digits in angle brackets.
        const QRegularExpression ligature(QStringLiteral("<FB0[0-6]>"), QRegularExpression::CaseInsensitiveOption);
        // Latin-1 turns each byte into one character, so binary parts of the file cannot upset the
        // search.
        QVERIFY(!ligature.match(QString::fromLatin1(pdf)).hasMatch());
        const ReadBack back = readBack(path);
        QVERIFY(back.has(0, QStringLiteral("No additional terms configured.")));
    }

    void logoWhenTheResourceExists_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<int>("height");
        // The height follows the image's proportions: 252 × 40 drawn at half size is 20 high.
        QTest::newRow("wide logo") << QSize(252, 40) << 20;
        // Drawn as wide as the first, this image would be many times taller than 40, so the limit
        // decides.
        QTest::newRow("tall logo is capped") << QSize(50, 200) << 40;
        // A default QSize is invalid, and the test then saves no image: the folder exists but is
        // empty.
        QTest::newRow("no logo") << QSize() << 0;
    }
    void logoWhenTheResourceExists()
    {
        QFETCH(QSize, imageSize);
        QFETCH(int, height);
        QTemporaryDir resources;
        if (imageSize.isValid()) {
            QImage logo(imageSize, QImage::Format_RGB32);
            // Plain red is told apart easily from the accent blue and from the text, so a few
            // points are enough to find the logo.
            logo.fill(Qt::red);
            // The logo is looked up under this file name, so the name is part of what is tested.
            QVERIFY(logo.save(QDir(resources.path()).filePath(QStringLiteral("quorvane-logo.png"))));
        }
        const Quote quote(lead().id, {item(QStringLiteral("Oil change"), 8500, 1300)}, QStringLiteral("CAD"),
                          QString());
        const QString path = pathOf(QStringLiteral("logo.pdf"));
        QuotePDF::write(quote, lead(), business(), path, ResourceLocator({resources.path()}));
        ReadBack back = readBack(path);
        QCOMPARE(back.pages.size(), 1);
        const QImage page = back.document->render(0, QSize(612, 792));
        const auto isRed = [&](int x, int y) {
            const QColor c = page.pixelColor(x, y);
            return c.red() > 200 && c.green() < 60 && c.blue() < 60;
        };
        // A point in the middle of the logo's width, 2 below its top at 54. Without a logo the
        // same point must not be red.
        QCOMPARE(isRed(503, 56), height > 0);
        if (height > 0) {
            // The lower left and, next, the lower right corner, 2 points inside: y 72 for a height
            // of 20 and 92 for 40. The capped logo has to reach both sides as well.
            QVERIFY(isRed(442, 54 + height - 2));
            QVERIFY(isRed(564, 54 + height - 2));
            // Below the lower edge and, next, left of the logo the page is free, so the image is
            // not drawn larger than expected.
            QVERIFY(!isRed(503, 54 + height + 2));
            QVERIFY(!isRed(437, 56));
        }
    }

    void failures()
    {
        const Quote quote(lead().id, {item(QStringLiteral("Oil change"), 8500, 1300)}, QStringLiteral("CAD"),
                          QString());
        // Several folders of this path do not exist. Writing must fail with a FileError and must
        // not create the file.
        const QString missing = pathOf(QStringLiteral("no/such/folder/quote.pdf"));
        QVERIFY_THROWS_EXCEPTION(FileError, QuotePDF::write(quote, lead(), business(), missing, noResources));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(QDir(pathOf(QStringLiteral("no"))).isEmpty() || !QDir(pathOf(QStringLiteral("no"))).exists());

        // An existing file is replaced as a whole.
        const QString path = pathOf(QStringLiteral("replace.pdf"));
        QFile old(path);
        // A long run of one letter: a writer that replaced only the beginning of the file would
        // leave a tail of it behind.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(QByteArray(200000, 'x')) == 200000);
        old.close();
        QuotePDF::write(quote, lead(), business(), path, noResources);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // A hundred equal letters in a row do not occur in this quote, so finding them would mean
        // that old content had stayed.
        QVERIFY(!bytes.contains(QByteArray(100, 'x')));
    }
};

QUORVANE_TEST_MAIN(QuotePdfTest)
#include "tst_quotepdf.moc"
