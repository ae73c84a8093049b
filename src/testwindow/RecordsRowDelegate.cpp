/*
 * Draws the records list with row heights worked out once, in the constructor, from the fonts.
 * sizeHint() takes its heights from listHeight(), so single rows and the height of a whole list
 * agree. paint() asks the model for the row's kind, turns a record into texts with fonts and
 * colours through the records rules, and hands them to paintCard(), which measures the right
 * column first and gives the left one the remaining width.
 */
#include "testwindow/RecordsRowDelegate.h"

#include "kit/Colors.h"
#include "kit/RowPainting.h"
#include "platform/Font.h"
#include "testwindow/RecordsListModel.h"
#include "testwindow/RecordsRules.h"

#include <QPainter>

namespace quorvane {

namespace {

// Padding inside a card, and also the gap on either side of the left texts.
constexpr int inset = 12;
constexpr int itemGap = 8;     // between two cards
constexpr int headingGap = 10; // above a heading's text
constexpr int headingBelow = 10;
constexpr int lineGap = 6;
constexpr int avatarSize = 40;
constexpr int badgeInset = 6;
constexpr qreal cornerRadius = 12;

int lineHeight(const QFont& font) { return QFontMetrics(font).height(); }

} // namespace

RecordsRowDelegate::RecordsRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_heading(appFont(13, QFont::Bold))
    , m_avatar(appFont(14, QFont::Bold))
    , m_bold(appFont(13, QFont::Bold))
    , m_body(appFont(13))
    , m_small(appFont(12))
    , m_badge(appFont(12, QFont::Bold))
{
    m_headingHeight = headingGap + lineHeight(m_heading) + headingBelow;
    const int left = lineHeight(m_bold) + lineGap + lineHeight(m_body) + lineGap + lineHeight(m_small);
    // Counts a capsule and two more lines even though a card may have fewer, so one height fits
    // both kinds of card. With line heights of 16 for the body and bold fonts and 15 for the small
    // and badge fonts, left is 59 and right is 15 + 12 + 6 + 16 + 6 + 15 = 70, which makes the
    // card 70 + 24 = 94.
    const int right = lineHeight(m_badge) + 2 * badgeInset + lineGap + lineHeight(m_body) + lineGap
                      + lineHeight(m_small);
    m_cardHeight = std::max({avatarSize, left, right}) + 2 * inset;
}

int RecordsRowDelegate::listHeight(int headings, int cards) const
{
    // Every card brings its gap, the last one too: 2 headings of 36 and 3 cards of 94 take 72 + 3
    // * 102 = 378.
    return headings * m_headingHeight + cards * (m_cardHeight + itemGap);
}

QSize RecordsRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const RecordsListModel*>(index.model());
    // A row of any other model gets a card's height, and paint() leaves it blank.
    const bool heading = model && model->kind(index.row()) == RecordsListModel::Kind::heading;
    return {option.rect.width(), heading ? listHeight(1, 0) : listHeight(0, 1)};
}

void RecordsRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const RecordsListModel*>(index.model());
    if (!model)
        return;
    const int row = index.row();
    const QColor secondary = kit::color(Tint::Secondary);
    // The height from sizeHint() includes the gap, so it is taken off the bottom here and stays
    // unpainted between cards.
    const QRect card = option.rect.adjusted(0, 0, 0, -itemGap);
    switch (model->kind(row)) {
    case RecordsListModel::Kind::heading: {
        // The view's painter is shared by the rows, so the font and pen are put back afterwards.
        painter->save();
        painter->setFont(m_heading);
        painter->setPen(kit::ink);
        const QRect text = option.rect.adjusted(0, headingGap, 0, -headingBelow);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(m_heading).elidedText(model->heading(row), Qt::ElideRight, text.width()));
        painter->restore();
        return;
    }
    case RecordsListModel::Kind::lead: {
        const CRMCustomer& lead = model->lead(row);
        const records::LeadLine line = records::leadLine(lead);
        // The stage has to come first, because paintCard() draws the capsule behind the first
        // right-hand text. The entries point at the delegate's own fonts, which outlive the call.
        QList<Text> right{{line.stage, &m_badge, kit::color(records::stageColor(lead.stage))}};
        if (!line.amount.isEmpty())
            right.append({line.amount, &m_body, kit::ink});
        if (!line.age.isEmpty())
            right.append({line.age, &m_small, secondary});
        paintCard(
            painter, card, model->isOpen(row), lead.name.value_or(QStringLiteral("?")),
            {{line.name, &m_bold, kit::ink}, {line.service, &m_body, secondary}, {line.contact, &m_small, secondary}},
            right, right.first().colour);
        return;
    }
    case RecordsListModel::Kind::shop: {
        const ShopCustomer& shop = model->shop(row);
        const records::ShopLine line = records::shopLine(shop);
        // The empty colour at the end is an invalid QColor, which tells paintCard() to draw no
        // capsule and add no padding for one.
        paintCard(
            painter, card, model->isOpen(row), shop.name,
            {{shop.name, &m_bold, kit::ink}, {line.vehicles, &m_body, secondary}, {line.visits, &m_small, secondary}},
            {line.overdue ? Text{QStringLiteral("Overdue"), &m_body, kit::color(Tint::Orange)}
                          : Text{QStringLiteral("Shop history"), &m_body, kit::blue},
             {line.oilDue, &m_small, kit::ink}},
            {});
        return;
    }
    }
}

void RecordsRowDelegate::paintCard(QPainter* painter, const QRect& card, bool open, const QString& name,
                                   const QList<Text>& left, const QList<Text>& right, const QColor& badge) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(open ? kit::faded(kit::blue, 0.15) : kit::canvas);
    painter->drawRoundedRect(QRectF(card), cornerRadius, cornerRadius);

    const QRect inner = card.adjusted(inset, inset, -inset, -inset);
    // QRect::center() rounds down for an even height, and the 1 makes up for it: in an inner
    // height of 70 the centre is 34, so the avatar starts at 15 and leaves 15 pixels above and
    // below.
    const QRect avatar(inner.left(), inner.center().y() - avatarSize / 2 + 1, avatarSize, avatarSize);
    rowpaint::disc(painter, avatar, kit::faded(kit::blue, 0.20));
    painter->setFont(m_avatar);
    painter->setPen(kit::ink);
    painter->drawText(avatar, Qt::AlignCenter, records::initials(name));

    // The right column, each line flush right; the first line of a lead is its stage capsule.
    QList<QSize> boxes;
    int rightWidth = 0;
    int height = 0;
    for (qsizetype at = 0; at < right.size(); ++at) {
        // The capsule needs badgeInset on both sides, so its box grows by 12 in width and in
        // height; plain lines keep their text size.
        const int pad = at == 0 && badge.isValid() ? 2 * badgeInset : 0;
        const QFontMetrics metrics(*right[at].font);
        boxes.append(QSize(metrics.horizontalAdvance(right[at].text) + pad, metrics.height() + pad));
        rightWidth = std::max(rightWidth, boxes.last().width());
        height += boxes.last().height() + (at ? lineGap : 0);
    }
    int y = inner.center().y() - height / 2;
    for (qsizetype at = 0; at < right.size(); ++at) {
        // QRect::right() is the last pixel inside the rectangle, hence the 1: with a right edge of
        // 299 and a width of 50 the box covers 250 to 299.
        const QRect box(QPoint(inner.right() - boxes[at].width() + 1, y), boxes[at]);
        if (at == 0 && badge.isValid()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(kit::faded(badge, 0.20));
            painter->drawRoundedRect(QRectF(box), box.height() / 2.0, box.height() / 2.0);
        }
        painter->setFont(*right[at].font);
        painter->setPen(right[at].colour);
        painter->drawText(box, Qt::AlignCenter, right[at].text);
        y += box.height() + lineGap;
    }

    const int textLeft = avatar.right() + 1 + inset;
    // In a card 320 wide the inner right edge is 307 and the text starts at 64, so a right column
    // of 90 leaves 307 - 64 - 12 - 90 = 141. The lower bound of 0 keeps a very narrow card from
    // giving a negative width.
    const int textWidth = std::max(0, inner.right() - textLeft - inset - rightWidth);
    height = 0;
    for (qsizetype at = 0; at < left.size(); ++at)
        height += lineHeight(*left[at].font) + (at ? lineGap : 0);
    // The left column is centred by its own height, so its lines need not be level with those on
    // the right.
    y = inner.center().y() - height / 2;
    for (const Text& text : left) {
        const QFontMetrics metrics(*text.font);
        painter->setFont(*text.font);
        painter->setPen(text.colour);
        painter->drawText(QRect(textLeft, y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text.text, Qt::ElideRight, textWidth));
        y += metrics.height() + lineGap;
    }
    painter->restore();
}

} // namespace quorvane
