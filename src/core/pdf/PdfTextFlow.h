#pragma once

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFontMetricsF;

namespace quorvane {

// A single column of left-aligned text lines on US Letter pages (612 × 792 pt, 72 dpi, no margins),
// built in memory. Lines wrap at the column width with our own word wrap, measured on the writer
// itself, and a line that would end below the body limit starts a new page; every page begins with
// the furniture the owner draws. Coordinates are points from the top-left corner.
class PdfTextFlow {
public:
    static constexpr qreal columnX = 46;
    static constexpr qreal columnWidth = 520;
    static constexpr qreal bodyTop = 145;
    static constexpr qreal bodyBottom = 715;
    static constexpr qreal lineBoxHeight = 50;

    // Draws the furniture of a page (page numbers from 1).
    using Furniture = std::function<void(PdfTextFlow& flow, int page)>;

    explicit PdfTextFlow(Furniture furniture);
    PdfTextFlow(const PdfTextFlow&) = delete;
    PdfTextFlow& operator=(const PdfTextFlow&) = delete;

    // False when the in-memory document could not be set up; nothing may be drawn then.
    bool isOpen() const { return m_open; }

    // Draws `text` as wrapped lines: every line is `gap` plus the font's full height (ascent, descent
    // and leading, rounded up) tall.
    void text(const QString& text, int size, bool bold, const QColor& colour, qreal gap);
    // Moves the cursor down without drawing; never starts a page by itself.
    void advance(qreal points) { m_y += points; }
    qreal y() const { return m_y; }

    // Furniture drawing: `text` wrapped inside `box` where Unicode allows a break; only the lines that
    // fit whole in its height are drawn, so the text layer holds nothing that the box would clip.
    void drawBox(const QRectF& box, const QString& text, int size, bool bold, const QColor& colour);
    void fill(const QRectF& box, const QColor& colour);
    void drawImage(const QRectF& box, const QImage& image);

    // Closes the last page; the whole document, or nothing when a page could not be made.
    std::optional<QByteArray> finish();

    // The font of the flow: the application font at `size` points.
    static QFont font(int size, bool bold);
    // Where a paragraph's lines may break: body lines break at white space only and keep one space
    // between words; boxes break where Unicode's line-breaking rules allow (after spaces, hyphens,
    // slashes) and keep the text's own spacing.
    enum class Breaks { AtWhiteSpace, AtBreakOpportunities };
    // Our word wrap: paragraphs at every line break (an empty paragraph is one empty line), words at
    // `breaks`; a word wider than `width` is split between user-perceived characters. White space
    // after a word hangs past the line's end and is left off the line.
    static QStringList wrap(const QString& text, const QFontMetricsF& metrics, qreal width, Breaks breaks);

private:
    void beginPage();
    void emitLine(const QString& line, const QFont& font, const QColor& colour, qreal height);

    Furniture m_furniture;
    QBuffer m_buffer;
    QPdfWriter m_writer;
    QPainter m_painter;
    bool m_open = false;
    int m_page = 0;
    qreal m_y = bodyTop;
};

} // namespace quorvane
