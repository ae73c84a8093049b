/*
 * Wraps items into lines by one routine, place(), which either measures or moves them.
 * heightForWidth() and setGeometry() share it, so the height promised for a width is the height
 * the items then take. The layout owns its items and deletes those left when it goes.
 */
#include "kit/FlowLayout.h"

#include <QWidget>

namespace quorvane {

FlowLayout::FlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index)
{
    // Null past the end is what ends the loops that empty a layout with takeAt(0).
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const
{
    // The largest single item, not the sum, since at the narrowest each item can have a line to
    // itself.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // The hint is all on one line: items 50 and 60 wide with a spacing of 8 ask for 118.
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the whole line is cut to the line's width and keeps its height.
        const QSize size = item->sizeHint().boundedTo(QSize(area.width(), item->sizeHint().height()));
        // QRect::right() is the last pixel inside, hence the 1. In an area 100 wide from 0, after
        // an item of 50 and a spacing of 8, one of 42 still fits and one of 43 wraps. The first
        // item of a line never wraps, which would leave an empty line above it.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + spacing();
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        lineHeight = std::max(lineHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // Counting from rect.y() already takes in the top margin, so only the bottom one is added.
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace quorvane
