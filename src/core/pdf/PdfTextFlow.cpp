#include "core/pdf/PdfTextFlow.h"

#include "core/Graphemes.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QTextLayout>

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
    out.append(text.mid(start));
    return out;
}

} // namespace

PdfTextFlow::PdfTextFlow(Furniture furniture)
    : m_furniture(std::move(furniture))
    , m_writer(&m_buffer)
{
    if (!m_buffer.open(QIODevice::WriteOnly))
        return;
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

QStringList PdfTextFlow::wrap(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    QStringList lines;
    for (const QString& paragraph : paragraphs(text)) {
        QString line;
        QString word;
        const auto place = [&](const QString& next) {
            const QString candidate = line.isEmpty() ? next : line + QLatin1Char(' ') + next;
            if (metrics.horizontalAdvance(candidate) <= width) {
                line = candidate;
                return;
            }
            if (!line.isEmpty()) {
                lines.append(line);
                line.clear();
            }
            for (const QStringView character : graphemes::clusters(next)) {
                if (!line.isEmpty() && metrics.horizontalAdvance(line + character.toString()) > width) {
                    lines.append(line);
                    line = character.toString();
                } else {
                    line.append(character);
                }
            }
        };
        for (const QChar c : paragraph) {
            if (c.isSpace()) {
                if (!word.isEmpty())
                    place(word);
                word.clear();
            } else {
                word.append(c);
            }
        }
        if (!word.isEmpty())
            place(word);
        lines.append(line);
    }
    return lines;
}

void PdfTextFlow::text(const QString& text, int size, bool bold, const QColor& colour, qreal gap)
{
    const QFont lineFont = font(size, bold);
    const QFontMetricsF metrics(lineFont, &m_writer);
    const qreal height = gap + std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
    for (const QString& line : wrap(text, metrics, columnWidth))
        emitLine(line, lineFont, colour, height);
}

void PdfTextFlow::emitLine(const QString& line, const QFont& font, const QColor& colour, qreal height)
{
    if (!m_open)
        return;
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
    m_y = bodyTop;
}

void PdfTextFlow::drawBox(const QRectF& box, const QString& text, int size, bool bold, const QColor& colour)
{
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QFont boxFont = font(size, bold);
    m_painter.setFont(boxFont);
    m_painter.setPen(colour);

    // Clipped glyphs would still be in the text layer, so only the lines that fit whole are drawn: the
    // longest run of whole lines whose wrapped height stays inside the box.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, boxFont, &m_writer);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<qsizetype> lineEnds;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        lineEnds.append(line.textStart() + line.textLength());
    }
    layout.endLayout();
    const QRectF unbounded(box.topLeft(), QSizeF(box.width(), bodyBottom));
    for (auto end = lineEnds.crbegin(); end != lineEnds.crend(); ++end) {
        const QString lines = text.first(*end);
        if (m_painter.boundingRect(unbounded, flags, lines).height() <= box.height()) {
            m_painter.drawText(box, flags, lines);
            return;
        }
    }
}

void PdfTextFlow::fill(const QRectF& box, const QColor& colour) { m_painter.fillRect(box, colour); }

void PdfTextFlow::drawImage(const QRectF& box, const QImage& image) { m_painter.drawImage(box, image); }

std::optional<QByteArray> PdfTextFlow::finish()
{
    if (!m_open)
        return std::nullopt;
    m_open = false;
    if (!m_painter.end())
        return std::nullopt;
    return m_buffer.data();
}

} // namespace quorvane
