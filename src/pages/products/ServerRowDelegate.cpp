/*
 * Draws one catalogue row in either of two looks, compact or page, chosen at construction along
 * with the fonts. paint() hands over to paintCompact() or paintItem(), which read the item from
 * the model by row and not through data(). Both work from the right edge inwards: the parts drawn
 * there move `right` to the left, and the name gets the width that remains. Icons and chips are
 * rendered once and kept by pixmap().
 */
#include "pages/products/ServerRowDelegate.h"

#include "core/workspace/Money.h"
#include "kit/AChip.h"
#include "kit/Colors.h"
#include "pages/products/ProductsRules.h"
#include "pages/products/ServerItemsModel.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QFontMetrics>
#include <QPainter>

namespace quorvane {

namespace {

constexpr int compactHeight = 30;
constexpr int itemHeight = 48;
// The page look reserves this width whatever the price text, so the source chips end at the same x
// in each row.
constexpr int priceWidth = 120;
constexpr int gap = 12;
// Advances are rounded down; a text laid out in exactly its advance would be elided.
constexpr int slack = 2;

std::optional<qint64> integer(const InlineOptional<Loose>& value) { return value ? value->integer() : std::nullopt; }

} // namespace

// The model is held by reference and must outlive the delegate. The compact look needs a callable
// currency, as it calls it for each priced row; the page look does not use it.
ServerRowDelegate::ServerRowDelegate(const ServerItemsModel& model, Look look, std::function<QString()> currency,
                                     QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_look(look)
    , m_currency(std::move(currency))
    , m_name(look == Look::page ? appFont(13.5, QFont::Medium) : appFont(13))
    , m_small(appFont(11))
    , m_customers(appFont(11.5))
    , m_price(look == Look::page ? appDigitsFont(13, QFont::DemiBold) : appDigitsFont(13))
{
}

int ServerRowDelegate::rowHeight() const { return m_look == Look::compact ? compactHeight : itemHeight; }

QSize ServerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(index)
    return {option.rect.width(), rowHeight()};
}

// make runs only when the key is new. The key must therefore cover all that alters the picture;
// here a symbol goes with one tint and a chip varies by its label alone.
const QPixmap& ServerRowDelegate::pixmap(const QString& key, const std::function<QPixmap()>& make) const
{
    auto found = m_pixmaps.find(key);
    if (found == m_pixmaps.end())
        found = m_pixmaps.insert(key, make());
    return *found;
}

void ServerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    if (!(option.state & QStyle::State_Enabled))
        painter->setOpacity(0.45);
    if (m_look == Look::compact)
        paintCompact(painter, option.rect, index.row());
    else
        paintItem(painter, option.rect, index.row());
    painter->restore();
}

void ServerRowDelegate::paintCompact(QPainter* painter, const QRect& rect, int row) const
{
    const ShopCatalogItem& item = m_model.item(row);
    const QRect inner = rect.adjusted(4, 0, -4, 0);
    int right = inner.right();
    if (const auto amount = integer(item.price_minor)) {
        const QString price = money(*amount, m_currency());
        const int width = QFontMetrics(m_price).horizontalAdvance(price) + slack;
        painter->setFont(m_price);
        painter->setPen(kit::ink);
        painter->drawText(QRect(right - width, inner.top(), width, inner.height()), Qt::AlignRight | Qt::AlignVCenter,
                          price);
        // Space is taken only when there is a price; without one the category moves to the right
        // edge.
        right -= width + gap;
    }
    const QString category = item.category.value_or(QString());
    const QFontMetrics small(m_small);
    // The category gets at most a third of the row: with 300 pixels, 292 remain inside the margins
    // and the limit is 97.
    const int categoryWidth = std::min(small.horizontalAdvance(category) + slack, inner.width() / 3);
    painter->setFont(m_small);
    painter->setPen(kit::color(Tint::Secondary));
    painter->drawText(QRect(right - categoryWidth, inner.top(), categoryWidth, inner.height()),
                      Qt::AlignRight | Qt::AlignVCenter, small.elidedText(category, Qt::ElideRight, categoryWidth));
    right -= categoryWidth + gap;
    painter->setFont(m_name);
    painter->setPen(kit::ink);
    const QRect name(inner.left(), inner.top(), std::max(0, right - inner.left()), inner.height());
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(m_name).elidedText(item.name, Qt::ElideRight, name.width()));
}

void ServerRowDelegate::paintItem(QPainter* painter, const QRect& rect, int row) const
{
    const ShopCatalogItem& item = m_model.item(row);
    const bool product = item.kind == u"product";
    const QColor secondary = kit::color(Tint::Secondary);

    const QString symbol = product ? QStringLiteral("shippingbox.fill") : QStringLiteral("wrench.and.screwdriver.fill");
    const QColor tint = kit::color(product ? Tint::Orange : Tint::Teal);
    const QPixmap& icon = pixmap(symbol, [&] { return IconRegistry::standard().pixmap(symbol, 15, tint); });
    // Centres the 15-pixel icon in a 22-pixel column: (22 - 15) / 2 gives 3 pixels on the left.
    painter->drawPixmap(QPoint(rect.left() + (22 - 15) / 2, rect.center().y() - 7), icon);

    int right = rect.right();
    painter->setFont(m_price);
    const auto amount = integer(item.price_minor);
    // An amount of 0 is still a price; only a missing one reads "Price on request".
    painter->setPen(amount ? kit::ink : secondary);
    painter->drawText(QRect(right - priceWidth, rect.top(), priceWidth, rect.height()),
                      Qt::AlignRight | Qt::AlignVCenter,
                      amount ? money(*amount, QStringLiteral("CAD")) : QStringLiteral("Price on request"));
    right -= priceWidth + gap;

    const QString source = products::sourceLabel(item.source);
    // The prefix keeps a source text from meeting an icon's key in the shared cache.
    const QPixmap& chip = pixmap(QStringLiteral("chip:") + source,
                                 [&] { return AChip::render(source, secondary, false); });
    // Layout counts in logical pixels: on a screen with ratio 2, a chip 120 pixels wide takes up
    // 60.
    const QSize chipSize = chip.deviceIndependentSize().toSize();
    painter->drawPixmap(QPoint(right - chipSize.width(), rect.center().y() - chipSize.height() / 2), chip);
    right -= chipSize.width() + gap;

    const auto customers = integer(item.customers);
    // Zero or fewer customers print nothing and take no space, so the name gets more room.
    if (customers && *customers > 0) {
        const QString text = QString::number(*customers) + QStringLiteral(" customers");
        const int width = QFontMetrics(m_customers).horizontalAdvance(text) + slack;
        painter->setFont(m_customers);
        painter->setPen(secondary);
        painter->drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignRight | Qt::AlignVCenter,
                          text);
        right -= width + gap;
    }

    const int left = rect.left() + 22 + 10;
    const int width = std::max(0, right - left);
    const QFontMetrics nameMetrics(m_name);
    const bool hasCode = item.code && !item.code->isEmpty();
    // Name and code are centred as one block: heights of 17 and 13 plus 1 between them make 31,
    // and in a 48-pixel row starting at 0 the block begins at 23 - 15 = 8.
    const int textHeight = nameMetrics.height() + (hasCode ? QFontMetrics(m_small).height() + 1 : 0);
    int y = rect.center().y() - textHeight / 2;
    painter->setFont(m_name);
    painter->setPen(kit::ink);
    painter->drawText(QRect(left, y, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(item.name, Qt::ElideRight, width));
    if (hasCode) {
        y += nameMetrics.height() + 1;
        painter->setFont(m_small);
        painter->setPen(secondary);
        painter->drawText(QRect(left, y, width, QFontMetrics(m_small).height()), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(m_small).elidedText(*item.code, Qt::ElideRight, width));
    }
    if (!m_model.last(row)) {
        painter->setPen(kit::faded(kit::hairline, 0.4));
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
}

} // namespace quorvane
