/*
 * Paints and hit-tests a row of fixed height from right to left: the remove symbol is pinned to
 * the right end, the price stands beside it and the name gets the room that remains. Texts come
 * from the model given at construction, not through the index, so the view must show that same
 * model, row for row.
 */
#include "pages/catalogue/AddedRowDelegate.h"

#include "core/workspace/Money.h"
#include "kit/AChip.h"
#include "kit/Colors.h"
#include "pages/catalogue/ApprovedListModel.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace quorvane {

namespace {
constexpr int symbolSize = 16;
constexpr int gap = 10;
} // namespace

AddedRowDelegate::AddedRowDelegate(const ApprovedListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_name(appFont(13))
    , m_price(appDigitsFont(13))
    , m_chip(AChip::render(QStringLiteral("Also in CRM"), kit::color(Tint::Orange), false))
    , m_remove(IconRegistry::standard().pixmap(QStringLiteral("minus.circle"), symbolSize, kit::color(Tint::Secondary)))
{
}

// Painting and clicking both use this place, so they cannot drift apart. In a row 300 wide and 34
// high at the origin, right() is 299 and the centre is at 16, which puts the symbol at 283, 8.
QRect AddedRowDelegate::removeRect(const QRect& rect)
{
    return {rect.right() - symbolSize, rect.center().y() - symbolSize / 2, symbolSize, symbolSize};
}

QSize AddedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight};
}

void AddedRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const CatalogueEntry& entry = m_model.entry(row);
    const QRect rect = option.rect;
    painter->save();
    const QRect remove = removeRect(rect);
    painter->drawPixmap(remove.topLeft(), m_remove);
    const QString price = money(entry.item.cents, entry.currency);
    // Advances are rounded down; two pixels spare keep the figure from touching the symbol.
    const int priceWidth = QFontMetrics(m_price).horizontalAdvance(price) + 2;
    const QRect priceRect(remove.left() - gap - priceWidth, rect.top(), priceWidth, rect.height());
    painter->setFont(m_price);
    painter->setPen(kit::ink);
    painter->drawText(priceRect, Qt::AlignRight | Qt::AlignVCenter, price);

    const bool mark = m_model.alsoOnServer(row);
    const QSize chip = m_chip.deviceIndependentSize().toSize();
    // The chip's width and its gap of 8 are set aside before the name is shortened. With the price
    // starting at 231 in a row from 0, the name has 221 pixels, or 143 beside a chip 70 wide; a
    // very narrow row gives 0, not a negative width.
    const int room = std::max(0, priceRect.left() - gap - rect.left() - (mark ? chip.width() + 8 : 0));
    const QFontMetrics metrics(m_name);
    const QString name = metrics.elidedText(entry.item.name, Qt::ElideRight, room);
    painter->setFont(m_name);
    painter->drawText(QRect(rect.left(), rect.top(), room, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    // The chip follows the shortened name as drawn, not the end of its room.
    if (mark)
        painter->drawPixmap(
            QPoint(rect.left() + metrics.horizontalAdvance(name) + 8, rect.center().y() - chip.height() / 2), m_chip);
    painter->restore();
}

bool AddedRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Six pixels on every side make the 16-pixel symbol a target of 28 by 28.
    if (mouse->button() != Qt::LeftButton
        || !removeRect(option.rect).adjusted(-6, -6, 6, 6).contains(mouse->position().toPoint()))
        return false;
    Q_EMIT removeClicked(index.row());
    return true;
}

} // namespace quorvane
