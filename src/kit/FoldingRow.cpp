/*
 * Chooses between row and column at each resize by comparing the width with what the views want
 * side by side. That sum does not depend on the current direction, so the choice cannot flip back
 * and forth at one width.
 */
#include "kit/FoldingRow.h"

#include <QBoxLayout>

namespace quorvane {

FoldingRow::FoldingRow(QWidget* parent)
    : QWidget(parent)
    , m_row(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
}

bool FoldingRow::folded() const { return m_row->direction() == QBoxLayout::TopToBottom; }

// The widest item alone sets the minimum; the sum of a row would keep the widget from ever getting
// narrow enough to fold.
QSize FoldingRow::minimumSizeHint() const
{
    int widest = 0;
    for (int at = 0; at < m_row->count(); ++at)
        widest = std::max(widest, m_row->itemAt(at)->minimumSize().width());
    const QMargins margins = m_row->contentsMargins();
    return {widest + margins.left() + margins.right(), QWidget::minimumSizeHint().height()};
}

void FoldingRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int sideBySide = 0;
    int items = 0;
    for (int at = 0; at < m_row->count(); ++at) {
        const QLayoutItem* item = m_row->itemAt(at);
        if (item->isEmpty())
            continue;
        sideBySide += item->sizeHint().width();
        ++items;
    }
    const QMargins margins = m_row->contentsMargins();
    // Hints of 200 and 150 with a spacing of 10 need 360: a width of 360 stays a row, 359 folds.
    // The max() keeps a row without visible items from counting a negative gap.
    sideBySide += std::max(0, items - 1) * m_row->spacing() + margins.left() + margins.right();
    const bool fold = sideBySide > width();
    if (fold == folded())
        return;
    m_row->setDirection(fold ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    foldChanged(fold);
}

void FoldingRow::foldChanged(bool) {}

} // namespace quorvane
