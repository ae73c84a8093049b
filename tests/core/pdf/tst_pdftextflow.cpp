/*
 * Tests how text is broken into lines and lines into pages. The line tests call wrap directly and
 * measure its result with the metrics of a 72 dpi PDF device, so widths can be held against the
 * column in points. The page test writes a document through the flow, works out from the font's
 * height how many pages it must take, and reads the file back with QPdfDocument. Expected values
 * are mostly derived from the metrics, so the tests do not depend on the exact widths of one font.
 */
#include "core/pdf/PdfTextFlow.h"
#include "support/TestMain.h"

#include <QFontMetricsF>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace quorvane;

namespace {

// Metrics measured on a PDF device at 72 dpi, as the flow measures its lines.
QFontMetricsF pdfMetrics(int size, bool bold = false)
{
    // The writer draws into the buffer, so the buffer is made first and, both being static,
    // destroyed last. They are shared by the calls; only the font changes.
    static QBuffer buffer;
    static QPdfWriter writer(&buffer);
    writer.setResolution(72);
    return QFontMetricsF(PdfTextFlow::font(size, bold), &writer);
}

QStringList wordsOf(const QString& text)
{
    // Skipping empty parts makes two texts equal when they differ only in how much white space
    // separates the words.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Text runs of a page with their boxes, in points from the top-left corner.
QList<QRectF> textBoxes(QPdfDocument& document, int page)
{
    // One rectangle for each polygon of the page's text; a slanted or uneven polygon is replaced
    // by the box around it.
    QList<QRectF> boxes;
    for (const QPolygonF& polygon : document.getAllText(page).bounds())
        boxes.append(polygon.boundingRect());
    return boxes;
}

} // namespace

class PdfTextFlowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wrapParagraphs_data()
    {
        using Breaks = PdfTextFlow::Breaks;
        // The texts are much narrower than the column at size 10, so the expected lines show what
        // white space and break characters do, with no influence of the width.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Breaks>("breaks");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty text is one empty line") << QString() << Breaks::AtWhiteSpace << QStringList{QString()};
        QTest::newRow("white space collapses")
            << QStringLiteral("  Oil \t change  ") << Breaks::AtWhiteSpace << QStringList{QStringLiteral("Oil change")};
        QTest::newRow("blank line between paragraphs")
            << QStringLiteral("First.\n\nSecond.") << Breaks::AtWhiteSpace
            << QStringList{QStringLiteral("First."), QString(), QStringLiteral("Second.")};
        // CR ends the line "a" and LF ends a second, empty line before "b".
        QTest::newRow("CR LF is two breaks") << QStringLiteral("a\r\nb") << Breaks::AtWhiteSpace
                                             << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("trailing break") << QStringLiteral("a\n") << Breaks::AtWhiteSpace
                                        << QStringList{QStringLiteral("a"), QString()};
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << Breaks::AtWhiteSpace
                                        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("box keeps the text's spacing")
            << QStringLiteral("QUOTATION  ·  D5CA7B59") << Breaks::AtBreakOpportunities
            << QStringList{QStringLiteral("QUOTATION  ·  D5CA7B59")};
        // Both leading spaces and the space, tab and space in the middle stay; just the two at the
        // end go.
        QTest::newRow("box leaves off trailing white space only")
            << QStringLiteral("  Oil \t change  ") << Breaks::AtBreakOpportunities
            << QStringList{QStringLiteral("  Oil \t change")};
        // A line that ends at a line break is one line, not one and an empty one.
        QTest::newRow("box lines end at line breaks")
            << QStringLiteral("Northstar\nAuto & Tire\nService") << Breaks::AtBreakOpportunities
            << QStringList{QStringLiteral("Northstar"), QStringLiteral("Auto & Tire"), QStringLiteral("Service")};
    }
    void wrapParagraphs()
    {
        QFETCH(QString, text);
        QFETCH(PdfTextFlow::Breaks, breaks);
        QFETCH(QStringList, lines);
        QCOMPARE(PdfTextFlow::wrap(text, pdfMetrics(10), PdfTextFlow::columnWidth, breaks), lines);
    }

    // Boxes break after a hyphen as the platform does; the body breaks at white space only, so the
    // same text is cut between characters there.
    void boxesBreakAfterHyphens()
    {
        // 14 characters repeated 30 times make one word of 420 without white space, wider than the
        // column, so both ways of breaking have to cut it.
        const QString text = QStringLiteral("Brake-Service-").repeated(30);
        const QFontMetricsF metrics = pdfMetrics(12, true);
        const QStringList box = PdfTextFlow::wrap(text, metrics, PdfTextFlow::columnWidth,
                                                  PdfTextFlow::Breaks::AtBreakOpportunities);
        QVERIFY(box.size() > 1);
        // Joined without a separator the lines must give the text again: a break after a hyphen
        // neither drops nor adds a character.
        QCOMPARE(box.join(QString()), text);
        for (const QString& line : box) {
            // Beginning with B as well as ending with a hyphen means whole repeats on each line; a
            // break after "Brake-" would start the next line with S.
            QVERIFY2(line.endsWith(QLatin1Char('-')) && line.startsWith(QLatin1Char('B')), qPrintable(line));
            QVERIFY(metrics.horizontalAdvance(line) <= PdfTextFlow::columnWidth);
        }
        const QStringList body = PdfTextFlow::wrap(text, metrics, PdfTextFlow::columnWidth,
                                                   PdfTextFlow::Breaks::AtWhiteSpace);
        QCOMPARE(body.join(QString()), text);
        // The last line is left out because the text itself ends with a hyphen. One earlier line
        // that ends otherwise proves a cut between characters.
        QVERIFY(std::any_of(body.cbegin(), body.cend() - 1,
                            [](const QString& line) { return !line.endsWith(QLatin1Char('-')); }));
    }

    // Greedy filling: each line fits, and the next word would not have fitted on it.
    void wrapFillsLinesGreedily()
    {
        const QString sentence = QStringLiteral("Parts are quoted at today's approved catalogue prices, before tax. ");
        // Pins the length, so the 200 repeats make 13,400 characters. The space at the end keeps
        // the repeats apart as words.
        QCOMPARE(sentence.size(), 67);
        const QString text = sentence.repeated(200);
        const QFontMetricsF metrics = pdfMetrics(10);
        const QStringList lines = PdfTextFlow::wrap(text, metrics, PdfTextFlow::columnWidth,
                                                    PdfTextFlow::Breaks::AtWhiteSpace);
        QVERIFY(lines.size() > 20);
        // Comparing words and not characters allows for the spaces dropped at line ends, but
        // catches a lost, doubled or displaced word.
        QCOMPARE(wordsOf(lines.join(QLatin1Char(' '))), wordsOf(text));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY2(metrics.horizontalAdvance(lines[i]) <= PdfTextFlow::columnWidth, qPrintable(lines[i]));
            if (i + 1 < lines.size()) {
                // The last line is exempt, as no word follows it. Taking the first word of the
                // next line is possible because this text has no blank lines.
                const QString longer = lines[i] + QLatin1Char(' ') + wordsOf(lines[i + 1]).first();
                QVERIFY2(metrics.horizontalAdvance(longer) > PdfTextFlow::columnWidth, qPrintable(longer));
            }
        }
    }

    // A word wider than the column is cut between characters, never drawn past the column.
    void wrapSplitsLongWords()
    {
        const QString address = QStringLiteral("https://example.test/") + QStringLiteral("brake-service").repeated(40);
        // The address has 21 + 40 × 13 = 541 characters and stands between two short words, to
        // show what happens before and after a cut word.
        const QString text = QStringLiteral("See ") + address + QStringLiteral(" today");
        const QFontMetricsF metrics = pdfMetrics(13, true);
        const QStringList lines = PdfTextFlow::wrap(text, metrics, PdfTextFlow::columnWidth,
                                                    PdfTextFlow::Breaks::AtWhiteSpace);
        QVERIFY(lines.size() >= 3);
        // The long word starts on a line of its own and does not fill the rest of the line with
        // "See".
        QCOMPARE(lines.first(), QStringLiteral("See"));
        QString rebuilt;
        // The pieces are put together without separators, so a character lost or added at a cut
        // would break the comparison with the address.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QVERIFY(metrics.horizontalAdvance(lines[i]) <= PdfTextFlow::columnWidth);
            rebuilt += lines[i];
        }
        QVERIFY(rebuilt.startsWith(address));
        // Text goes on behind the last piece on the same line; the cut word does not force a new
        // one.
        QVERIFY(lines.last().endsWith(QStringLiteral(" today")));
        // Cuts fall where the next character would no longer fit.
        for (qsizetype i = 1; i + 1 < lines.size() - 1; ++i)
            QVERIFY(metrics.horizontalAdvance(lines[i] + lines[i + 1].front()) > PdfTextFlow::columnWidth);
    }

    // Each letter is an "e" followed by a combining accent, two code units drawn as one character.
    // A cut between them would start a line with the accent, so each line has to begin with the
    // letter and end with the mark.
    void wrapKeepsCharactersWhole()
    {
        const QString word = QStringLiteral("e\u0301").repeated(300);
        const QStringList lines = PdfTextFlow::wrap(word, pdfMetrics(20), PdfTextFlow::columnWidth,
                                                    PdfTextFlow::Breaks::AtWhiteSpace);
        QVERIFY(lines.size() > 1);
        for (const QString& line : lines)
            QVERIFY(line.startsWith(QLatin1Char('e')) && line.endsWith(QChar(0x0301)));
        QCOMPARE(lines.join(QString()), word);
    }

    void linesRunOntoNewPagesWithTheirFurniture()
    {
        // The callback runs for each page and is given the flow to draw on. Recording the numbers
        // shows how often and up to which page it was called.
        QList<int> furnished;
        PdfTextFlow flow([&](PdfTextFlow& f, int page) {
            furnished.append(page);
            f.drawBox(QRectF(46, 751, 520, 50), QStringLiteral("Footer page %1").arg(page), 9, false, Qt::gray);
        });
        QVERIFY(flow.isOpen());
        QCOMPARE(flow.y(), PdfTextFlow::bodyTop);
        const int lineCount = 120;
        for (int i = 0; i < lineCount; ++i)
            flow.text(QStringLiteral("Line %1").arg(i), 10, false, Qt::black, 5);
        const auto bytes = flow.finish();
        QVERIFY(bytes);

        const QFontMetricsF metrics = pdfMetrics(10);
        // A line takes the font's height rounded up plus the 5 points passed to text(). With a
        // font height of 11.6 that would be 12 + 5 = 17.
        const qreal height = 5 + std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
        // The fraction is dropped, because a line that does not fit whole belongs to the next
        // page.
        const int perPage = int((PdfTextFlow::bodyBottom - PdfTextFlow::bodyTop) / height);
        // Division rounded up: with 37 lines to a page, 120 lines give (120 + 36) / 37 = 4 pages.
        const int pages = (lineCount + perPage - 1) / perPage;
        // Size and last number agree only if numbering starts at 1 and no page is furnished twice.
        QCOMPARE(furnished.size(), pages);
        QCOMPARE(furnished.last(), pages);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("flow.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size());
        // Closing writes out what is still buffered; the document is then loaded from the path.
        file.close();
        QPdfDocument document;
        QCOMPARE(document.load(path), QPdfDocument::Error::None);
        QCOMPARE(document.pageCount(), pages);
        int next = 0;
        for (int page = 0; page < pages; ++page) {
            // US Letter in points, 8.5 × 11 inches at 72 to the inch.
            QCOMPARE(document.pagePointSize(page), QSizeF(612, 792));
            const QString text = document.getAllText(page).text();
            QVERIFY(text.contains(QStringLiteral("Footer page %1").arg(page + 1)));
            // The page starts with the line after the last one of the page before.
            QVERIFY2(text.contains(QStringLiteral("Line %1").arg(next)), qPrintable(text));
            next += perPage;
            for (const QRectF& box : textBoxes(document, page)) {
                // The footer is drawn from 751 on. Boxes that start above 740 are body text and
                // have to end within the body.
                if (box.top() < 740)
                    QVERIFY2(box.bottom() <= PdfTextFlow::bodyBottom, qPrintable(QString::number(box.bottom())));
            }
        }
    }
};

QUORVANE_TEST_MAIN(PdfTextFlowTest)
#include "tst_pdftextflow.moc"
