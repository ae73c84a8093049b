/*
 * Wraps text into lines and paints them onto PDF pages held in a memory buffer. text() measures
 * and wraps, then passes each line to emitLine(), which moves m_y down and starts a page when the
 * line would cross bodyBottom. beginPage() calls the owner's furniture, which draws back through
 * drawBox(), fill() and drawImage() on the same painter. m_open ties it together: it turns true
 * once the painter has begun, and after a failed page or finish() it is false, so later lines are
 * dropped and finish() returns nothing.
 */
#include "core/pdf/PdfTextFlow.h"

#include "core/Graphemes.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QTextBoundaryFinder>

#include <cmath>

namespace quorvane {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QStringList paragraphs(const QString& text)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text.at(i))) {
            out.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The tail is added even when empty, so the list is never empty: "" gives one empty paragraph,
    // and "a\n" gives "a" and "".
    out.append(text.mid(start));
    return out;
}

// The words of a paragraph, each with the white space after it: as typed between break opportunities,
// one space where white space breaks (and so collapses).
QStringList words(const QString& paragraph, PdfTextFlow::Breaks breaks)
{
    QStringList out;
    if (breaks == PdfTextFlow::Breaks::AtBreakOpportunities) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
        qsizetype start = 0;
        // The finder returns -1 once it is past the end, which stops the loop; an empty paragraph
        // yields no words.
        for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
            out.append(paragraph.mid(start, end - start));
            start = end;
        }
        return out;
    }
    QString word;
    for (const QChar c : paragraph) {
        // White space before the first word is dropped and runs shrink to one space: "  a   b"
        // gives "a " and "b ".
        if (!c.isSpace()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            out.append(word + QLatin1Char(' '));
            word.clear();
        }
    }
    if (!word.isEmpty())
        out.append(word + QLatin1Char(' '));
    return out;
}

QString withoutTrailingSpace(const QString& line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.first(end);
}

} // namespace

// The writer keeps a pointer to m_buffer and the painter one to m_writer, so the members must stay
// declared in that order. The furniture already runs for page 1 in here, so whatever it captures
// must exist before the flow does.
PdfTextFlow::PdfTextFlow(Furniture furniture)
    : m_furniture(std::move(furniture))
    , m_writer(&m_buffer)
{
    if (!m_buffer.open(QIODevice::WriteOnly))
        return;
    // At 72 dots per inch one painter unit is one point, which lets coordinates and the pixel
    // sizes set in font() count as points.
    m_writer.setResolution(72);
    m_writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    if (!m_painter.begin(&m_writer))
        return;
    m_open = true;
    m_page = 1;
    beginPage();
}

QFont PdfTextFlow::font(int size, bool bold)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(size);
    font.setBold(bold);
    // Without shaping where a script does not need it, Latin text keeps one glyph per letter: a
    // ligature such as "fi" would reach text extractors as U+FB01 and break searching the document.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QStringList PdfTextFlow::wrap(const QString& text, const QFontMetricsF& metrics, qreal width, Breaks breaks)
{
    const auto fits = [&](const QString& line) {
        return metrics.horizontalAdvance(withoutTrailingSpace(line)) <= width;
    };
    const auto isBlank = [](const QString& line) { return withoutTrailingSpace(line).isEmpty(); };
    QStringList lines;
    for (const QString& paragraph : paragraphs(text)) {
        QString line;
        for (const QString& word : words(paragraph, breaks)) {
            // With characters 10 wide and a width of 50, "ab cde fg" gives "ab", "cde" and "fg",
            // since "ab cde" would need 60; "abcdefg" gives "abcde" and "fg".
            if (fits(line + word)) {
                line += word;
                continue;
            }
            if (!isBlank(line)) {
                lines.append(withoutTrailingSpace(line));
                line.clear();
            }
            // The word starts the next line; one wider than the whole width is split where the next
            // character would not fit.
            for (const QStringView character : graphemes::clusters(word)) {
                const QString candidate = line + character.toString();
                // A character goes onto a blank line even when it is wider than the width;
                // otherwise empty lines would be emitted ahead of it.
                if (!isBlank(line) && !fits(candidate)) {
                    lines.append(withoutTrailingSpace(line));
                    line = character.toString();
                } else {
                    line = candidate;
                }
            }
        }
        lines.append(withoutTrailingSpace(line));
    }
    return lines;
}

void PdfTextFlow::text(const QString& text, int size, bool bold, const QColor& colour, qreal gap)
{
    const QFont lineFont = font(size, bold);
    const QFontMetricsF metrics(lineFont, &m_writer);
    // Lines are drawn at the top of this height, so the gap falls below the text. Metrics adding
    // up to 12.1 with a gap of 5 give 13 + 5 = 18.
    const qreal height = gap + std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
    for (const QString& line : wrap(text, metrics, columnWidth, Breaks::AtWhiteSpace))
        emitLine(line, lineFont, colour, height);
}

void PdfTextFlow::emitLine(const QString& line, const QFont& font, const QColor& colour, qreal height)
{
    if (!m_open)
        return;
    // A line may end exactly on the limit: with height 18 it stays at m_y 697 (715) and moves to a
    // new page at 698.
    if (m_y + height > bodyBottom) {
        if (!m_writer.newPage()) {
            m_open = false;
            return;
        }
        ++m_page;
        beginPage();
    }
    m_painter.setFont(font);
    m_painter.setPen(colour);
    m_painter.drawText(QRectF(columnX, m_y, columnWidth, lineBoxHeight), Qt::AlignLeft | Qt::AlignTop, line);
    m_y += height;
}

void PdfTextFlow::beginPage()
{
    m_painter.save();
    m_furniture(*this, m_page);
    m_painter.restore();
    // Set after the furniture has run, so the body starts here even if the furniture moved the
    // cursor.
    m_y = bodyTop;
}

void PdfTextFlow::drawBox(const QRectF& box, const QString& text, int size, bool bold, const QColor& colour)
{
    const QFont boxFont = font(size, bold);
    const QFontMetricsF metrics(boxFont, &m_writer);
    m_painter.setFont(boxFont);
    m_painter.setPen(colour);
    qreal y = box.top();
    for (const QString& line : wrap(text, metrics, box.width(), Breaks::AtBreakOpportunities)) {
        // Leading counts between lines but not below the last one: in a box 50 high, with height
        // 24 and spacing 25, the second line ends at 49 and is drawn, the third is not.
        if (y + metrics.height() > box.bottom())
            return;
        m_painter.drawText(QRectF(box.left(), y, box.width(), box.bottom() - y), Qt::AlignLeft | Qt::AlignTop, line);
        y += metrics.lineSpacing();
    }
}

void PdfTextFlow::fill(const QRectF& box, const QColor& colour) { m_painter.fillRect(box, colour); }

void PdfTextFlow::drawImage(const QRectF& box, const QImage& image) { m_painter.drawImage(box, image); }

std::optional<QByteArray> PdfTextFlow::finish()
{
    if (!m_open)
        return std::nullopt;
    // Cleared first, so a second call returns nothing. The painter must end before the buffer is
    // read, because ending it writes the closing part of the PDF.
    m_open = false;
    if (!m_painter.end())
        return std::nullopt;
    return m_buffer.data();
}

} // namespace quorvane
