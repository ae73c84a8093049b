/*
 * Draws the cells of the calls table and fixes their geometry. The constructor derives one row
 * height from the cell font. paint() narrows the cell by the column gap, puts the badge before the
 * number where the model marks a sample, and hands the remaining rectangle to drawLines(). The
 * page sizes its columns from the same widths, gap and badgeWidth(), so what is subtracted here
 * must match what is added there.
 */
#include "testwindow/CallsTableDelegate.h"

#include "kit/Colors.h"
#include "platform/Font.h"

#include <QPainter>
#include <QTextLayout>

namespace quorvane {

namespace {

constexpr int verticalPadding = 14;
constexpr int maxLines = 2;
const QString badge = QStringLiteral("SAMPLE");

// The text wrapped into `rect` in at most two lines, the second elided, centred on the row.
void drawLines(QPainter* painter, const QRect& rect, const QString& text, const QFont& font)
{
    // `font` only measures here; the caller must already have set the same font on the painter, or
    // the breaks will not fit what is drawn.
    const QFontMetrics metrics(font);
    QStringList lines;
    if (metrics.horizontalAdvance(text) <= rect.width()) {
        lines.append(text);
    } else {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(rect.width());
        layout.endLayout();
        // Only the first line comes from the layout. textLength() counts the characters it took,
        // and the rest becomes one line, cut with an ellipsis when too wide.
        lines.append(text.left(first.textLength()).trimmed());
        lines.append(metrics.elidedText(text.mid(first.textLength()).trimmed(), Qt::ElideRight, rect.width()));
    }
    const int height = int(lines.size()) * metrics.height();
    int top = rect.top() + (rect.height() - height) / 2;
    for (const QString& line : lines) {
        painter->drawText(QRect(rect.left(), top, rect.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          line);
        top += metrics.height();
    }
}

} // namespace

CallsTableDelegate::CallsTableDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_cell(appFont(13, QFont::Medium))
    , m_badge(appFont(12, QFont::Bold))
{
    m_rowHeight = 2 * verticalPadding + maxLines * QFontMetrics(m_cell).height();
}

int CallsTableDelegate::badgeWidth() const { return QFontMetrics(m_badge).horizontalAdvance(badge) + spacing; }

void CallsTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    QRect cell = option.rect;
    const int column = index.column();
    if (column + 1 < CallsTableModel::columns)
        cell.setRight(cell.right() - spacing);
    if (column == CallsTableModel::numberColumn && index.data(CallsTableModel::SampleRole).toBool()) {
        painter->setFont(m_badge);
        painter->setPen(kit::blue);
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, badge);
        cell.setLeft(cell.left() + badgeWidth());
    }
    painter->setFont(m_cell);
    painter->setPen(kit::ink);
    drawLines(painter, cell, index.data(Qt::DisplayRole).toString(), m_cell);

    painter->setPen(kit::hairline);
    // Uses option.rect and not the narrowed cell, so the divider runs through the column gaps.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize CallsTableDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return {widths.at(index.column()), m_rowHeight};
}

} // namespace quorvane
