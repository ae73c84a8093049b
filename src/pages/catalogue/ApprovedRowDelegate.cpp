/*
 * Lays out, paints and hit-tests rows whose height depends on which lines an entry has. The
 * geometry method is the one source of positions: paint draws into its rectangles and editorEvent
 * tests clicks against them. The height method repeats its line conditions to tell the view how
 * tall a row is, so a line added to one must be added to the other. Entries are read from the
 * model given at construction by row number.
 */
#include "pages/catalogue/ApprovedRowDelegate.h"

#include "core/workspace/Money.h"
#include "kit/Colors.h"
#include "pages/catalogue/ApprovedListModel.h"
#include "pages/catalogue/CatalogueRules.h"
#include "platform/Font.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace quorvane {

namespace {

constexpr int padding = 10;
constexpr int lineGap = 3;
constexpr int columnGap = 14;
// Advances are rounded down; a text laid out in exactly its advance would be elided.
constexpr int slack = 2;

QString removeText() { return QStringLiteral("Remove"); }

QString linkText() { return QStringLiteral("Website source"); }

} // namespace

ApprovedRowDelegate::ApprovedRowDelegate(const ApprovedListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_name(appFont(13, QFont::DemiBold))
    , m_category(appFont(11))
    , m_details(appFont(12))
    , m_link(appFont(11))
    , m_price(appDigitsFont(13, QFont::Bold))
    , m_remove(appFont(13))
{
    m_link.setUnderline(true);
}

// Works from the right: "Remove" first, then the price, and the left column takes the width that
// remains, so a long price narrows the name.
ApprovedRowDelegate::Geometry ApprovedRowDelegate::geometry(const QRect& rect, int row) const
{
    const CatalogueEntry& entry = m_model.entry(row);
    Geometry g;
    const QFontMetrics removeMetrics(m_remove);
    const QFontMetrics priceMetrics(m_price);
    const int top = rect.top() + padding;
    g.remove = QRect(rect.right() - removeMetrics.horizontalAdvance(removeText()) - 4, top,
                     removeMetrics.horizontalAdvance(removeText()) + 4 + slack, removeMetrics.height());
    const int priceWidth = priceMetrics.horizontalAdvance(money(entry.item.cents, entry.currency)) + slack;
    g.price = QRect(g.remove.left() - columnGap - priceWidth, top, priceWidth, priceMetrics.height());
    const int left = rect.left() + 4;
    // A row too narrow for both sides gets width 0, which makes the left rectangles empty, and
    // empty ones are neither painted nor clickable.
    const int width = std::max(0, g.price.left() - columnGap - left);
    int y = top;
    // Only a present line moves y, so an absent one leaves no gap. With a name 16 high in a row at
    // 0 and no category, the name is at 10 and the details at 10 + 16 + 3 = 29.
    const auto line = [&](const QFont& font, bool present) {
        if (!present)
            return QRect();
        const int h = QFontMetrics(font).height();
        const QRect r(left, y, width, h);
        y += h + lineGap;
        return r;
    };
    // The calls must stay in this order from top to bottom, because each one starts where the last
    // one left y.
    g.name = line(m_name, true);
    g.category = line(m_category, !entry.category.isEmpty());
    g.details = line(m_details, !entry.item.details.isEmpty());
    g.link = line(m_link, catalogue::sourceLink(entry).has_value());
    // Cut down to its own text, so that a click in the blank space to its right does not open the
    // source.
    if (!g.link.isEmpty())
        g.link.setWidth(std::min(width, QFontMetrics(m_link).horizontalAdvance(linkText()) + slack));
    return g;
}

// Adds up the same lines as geometry, plus one pixel for the divider. A name 16 high and details
// 15 high give 20 + 16 + 3 + 15 + 1 = 55, which leaves the divider on the last pixel row, below
// the padding.
int ApprovedRowDelegate::height(int row) const
{
    const CatalogueEntry& entry = m_model.entry(row);
    int h = 2 * padding + QFontMetrics(m_name).height();
    if (!entry.category.isEmpty())
        h += lineGap + QFontMetrics(m_category).height();
    if (!entry.item.details.isEmpty())
        h += lineGap + QFontMetrics(m_details).height();
    if (catalogue::sourceLink(entry))
        h += lineGap + QFontMetrics(m_link).height();
    return h + 1;
}

QSize ApprovedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {option.rect.width(), height(index.row())};
}

void ApprovedRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const CatalogueEntry& entry = m_model.entry(row);
    const Geometry g = geometry(option.rect, row);
    const bool enabled = option.state & QStyle::State_Enabled;
    // A disabled view fades its texts; the divider below is drawn in its usual colour either way.
    const auto tinted = [&](const QColor& colour) { return enabled ? colour : kit::faded(colour, 0.45); };
    const QColor secondary = kit::color(Tint::Secondary);
    painter->save();
    // Absent parts arrive as empty rectangles and are skipped here, so the calls below need no
    // conditions of their own. A text too long for its rectangle ends in an ellipsis.
    const auto text = [&](const QRect& r, const QFont& font, const QColor& colour, const QString& value,
                          Qt::Alignment align = Qt::AlignLeft) {
        if (r.isEmpty())
            return;
        painter->setFont(font);
        painter->setPen(tinted(colour));
        painter->drawText(r, int(align | Qt::AlignVCenter),
                          QFontMetrics(font).elidedText(value, Qt::ElideRight, r.width()));
    };
    text(g.name, m_name, kit::ink, entry.item.name);
    text(g.category, m_category, kit::blue, entry.category);
    text(g.details, m_details, secondary, entry.item.details);
    text(g.link, m_link, kit::blue, linkText());
    text(g.price, m_price, kit::ink, money(entry.item.cents, entry.currency), Qt::AlignRight);
    text(g.remove, m_remove, kit::color(Tint::Red), removeText(), Qt::AlignRight);
    painter->setPen(kit::hairline);
    painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
    painter->restore();
}

bool ApprovedRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // Computed anew from the row's present rectangle, so clicks match what was painted even after
    // the view is resized.
    const Geometry g = geometry(option.rect, index.row());
    const QPoint at = mouse->position().toPoint();
    // "Remove" answers six pixels beyond its text on each side, while the link answers only within
    // its own rectangle. Other clicks return false, and the view is left to deal with them.
    if (g.remove.adjusted(-6, -6, 6, 6).contains(at)) {
        Q_EMIT removeClicked(index.row());
        return true;
    }
    if (!g.link.isEmpty() && g.link.contains(at)) {
        Q_EMIT sourceClicked(index.row());
        return true;
    }
    return false;
}

} // namespace quorvane
