/*
 * Wraps plain text through one cached QTextLayout and keeps the mouse selection as two positions
 * in the text. Sizing, painting and hit-testing all go through laidOut(), so a click is matched
 * against lines broken as they are drawn. A text change is noticed lazily: laidOut(), natural()
 * and heightForWidth() each compare text() with m_laidText and call forget() when they differ,
 * while changeEvent() calls it for a new font or margin. The caches are mutable because the const
 * sizing calls fill them.
 */
#include "kit/WrappedLabel.h"

#include "kit/KitStyle.h"
#include "platform/Clipboard.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace quorvane {

WrappedLabel::WrappedLabel(const QString& text, const QFont& font, const QColor& colour, int widest, qreal lineGap,
                           QWidget* parent)
    : QLabel(parent)
    , m_widest(widest)
    , m_lineGap(lineGap)
{
    // Plain text, and none of QLabel's own interaction: the selection is this label's.
    kit::styled(this, text, font, colour);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::ClickFocus);
}

// Defined here because the header only forward-declares QTextLayout, and unique_ptr needs the
// complete type to delete it.
WrappedLabel::~WrappedLabel() = default;

void WrappedLabel::forget() const
{
    // Compared before m_laidText is overwritten: old positions mean nothing in a new text, but a
    // font or margin change leaves the text alone and so keeps the selection.
    if (m_laidText != text())
        m_anchor = m_cursor = -1;
    m_laidText = text();
    m_layout.reset();
    m_layoutWidth = -1;
    m_heights.clear();
    m_natural = -1;
}

const QTextLayout& WrappedLabel::laidOut(int width) const
{
    if (m_laidText != text())
        forget();
    if (m_layout && m_layoutWidth == width)
        return *m_layout;
    // A line separator breaks the line as the newline does, and keeps every position of the text.
    QString shown = text();
    shown.replace(u'\n', QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(shown, font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        // Margins can take the width to zero or below, so a line gets at least one pixel.
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height() + m_lineGap;
    }
    m_layout->endLayout();
    m_layoutWidth = width;
    return *m_layout;
}

int WrappedLabel::natural() const
{
    if (m_laidText != text())
        forget();
    if (m_natural < 0) {
        int widest = 0;
        for (const QString& paragraph : text().split(u'\n'))
            widest = qMax(widest, fontMetrics().horizontalAdvance(paragraph));
        const QMargins margins = contentsMargins();
        // The spare pixel leaves room for rounding, so that a paragraph given its own measured
        // width stays on one line: 120 wide with margins of 4 on each side gives 129.
        m_natural = widest + 1 + margins.left() + margins.right();
    }
    return m_natural;
}

int WrappedLabel::heightForWidth(int width) const
{
    if (m_laidText != text())
        forget();
    // Layouts ask for the same widths again and again, and wrapping is the costly part of a long chat.
    auto found = m_heights.constFind(width);
    if (found != m_heights.cend())
        return *found;
    const QMargins margins = contentsMargins();
    const QTextLayout& laid = laidOut(width - margins.left() - margins.right());
    int height = fontMetrics().height();
    if (laid.lineCount() > 0) {
        const QTextLine last = laid.lineAt(laid.lineCount() - 1);
        height = int(std::ceil(last.y() + last.height()));
    }
    return *m_heights.insert(width, height + margins.top() + margins.bottom());
}

QSize WrappedLabel::sizeHint() const
{
    const int width = qMin(natural(), m_widest);
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const { return {qMin(natural(), 40), fontMetrics().height()}; }

QString WrappedLabel::selectedText() const
{
    if (m_anchor < 0 || m_anchor == m_cursor)
        return {};
    return text().mid(qMin(m_anchor, m_cursor), qAbs(m_cursor - m_anchor));
}

void WrappedLabel::paintEvent(QPaintEvent*)
{
    const QRect area = contentsRect();
    // Laid out before the selection is read, since this call drops positions left from an earlier
    // text.
    const QTextLayout& laid = laidOut(area.width());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QList<QTextLayout::FormatRange> selections;
    if (!selectedText().isEmpty()) {
        QTextLayout::FormatRange selected;
        selected.start = qMin(m_anchor, m_cursor);
        selected.length = qAbs(m_cursor - m_anchor);
        selected.format.setBackground(palette().color(QPalette::Highlight));
        selected.format.setForeground(palette().color(QPalette::HighlightedText));
        selections.append(selected);
    }
    laid.draw(&painter, area.topLeft(), selections, area);
}

int WrappedLabel::positionAt(const QPoint& point) const
{
    const QRect area = contentsRect();
    const QTextLayout& laid = laidOut(area.width());
    if (laid.lineCount() == 0)
        return 0;
    const QPointF at = point - area.topLeft();
    for (int i = 0; i < laid.lineCount(); ++i) {
        const QTextLine line = laid.lineAt(i);
        // A point above the text takes the first line, one in a gap the line below it, and one
        // under the text the last line.
        if (at.y() < line.y() + line.height() || i == laid.lineCount() - 1)
            return line.xToCursor(at.x());
    }
    return 0;
}

void WrappedLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_anchor = m_cursor = positionAt(event->position().toPoint());
    update();
}

void WrappedLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    m_cursor = positionAt(event->position().toPoint());
    update();
}

void WrappedLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text());
    words.setPosition(positionAt(event->position().toPoint()));
    // Position 8 in "hello world" lies inside "world": the search steps back to 6, then on to 11,
    // and selects 6 to 11. At the end of the text there is no next boundary, so end is -1 and the
    // text's size replaces it, which leaves the selection empty.
    const qsizetype start = words.isAtBoundary() ? words.position() : words.toPreviousBoundary();
    words.setPosition(start);
    const qsizetype end = words.toNextBoundary();
    m_anchor = int(qMax<qsizetype>(0, start));
    m_cursor = int(end < 0 ? text().size() : end);
    update();
}

bool WrappedLabel::event(QEvent* event)
{
    // Ctrl+C and Ctrl+A belong to the label with the focus, ahead of the window's Edit menu.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Accepting makes Qt deliver the keys as an ordinary key press, which keyPressEvent()
            // handles, instead of firing a shortcut.
            event->accept();
            return true;
        }
    }
    return QLabel::event(event);
}

void WrappedLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else
        QLabel::keyPressEvent(event);
}

void WrappedLabel::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Copy"), this, &WrappedLabel::copy)->setEnabled(!selectedText().isEmpty());
    menu->addAction(QStringLiteral("Select All"), this, &WrappedLabel::selectAll);
    menu->popup(event->globalPos());
}

void WrappedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange) {
        forget();
        updateGeometry();
    }
    QLabel::changeEvent(event);
}

void WrappedLabel::copy() const
{
    if (const QString selected = selectedText(); !selected.isEmpty())
        Clipboard::copy(selected);
}

void WrappedLabel::selectAll()
{
    m_anchor = 0;
    m_cursor = int(text().size());
    update();
}

} // namespace quorvane
