/*
 * Draws a lead row from both ends inward: the avatar is placed at the left, then score, age and
 * amount from the right, and the name, chips and detail line share the room between. The
 * constructor measures the fonts and a sample chip once and fixes the row height that sizeHint()
 * and the page's list height rely on. paint() reads the lead and its highlight strength from
 * LeadsListModel by row number, and takes tag chips from a pixmap cache that fills as new tags
 * turn up.
 */
#include "pages/leads/LeadRowDelegate.h"

#include "hub/Formatters.h"
#include "kit/AChip.h"
#include "kit/Colors.h"
#include "kit/RowPainting.h"
#include "kit/Tints.h"
#include "pages/leads/LeadsListModel.h"
#include "pages/leads/LeadsRules.h"
#include "pages/leads/ScorePill.h"
#include "platform/Font.h"

#include <QPainter>

namespace quorvane {

namespace {

constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 9;
constexpr int gap = 12;
constexpr int avatarSize = 34;
constexpr int lineGap = 3;
constexpr int chipGap = 6;
// A fixed width, so the age and the right edge of the amount stand at the same place in each row,
// however long the age text is.
constexpr int ageColumn = 80;
constexpr int shownTags = 3;

} // namespace

LeadRowDelegate::LeadRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_avatar(appFont(12, QFont::Bold))
    , m_name(appFont(13.5, QFont::DemiBold))
    , m_detail(appFont(12))
    , m_amount(appDigitsFont(12.5, QFont::Medium))
    , m_age(appFont(11.5))
{
    // A sample chip gives the height of the first line, so the row height is known before a lead
    // with tags is seen. paint() builds its text block from the same three heights; a change to
    // one belongs in both places.
    const int chipHeight = AChip(QStringLiteral("Website"), kit::blue, false).sizeHint().height();
    m_firstLine = std::max(QFontMetrics(m_name).height(), chipHeight);
    const int text = m_firstLine + lineGap + QFontMetrics(m_detail).height();
    // The content, its padding and the 1-point divider under the row.
    m_rowHeight = std::max({avatarSize, text, ScorePill::pillHeight()}) + 2 * verticalPadding + 1;
}

QSize LeadRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width is the one the view offers; the height ignores the index, which is what lets the
    // view treat its items as uniform.
    return {option.rect.width(), m_rowHeight};
}

// Renders a chip the first time its tag is painted and keeps the pixmap under the tag's text, so
// scrolling draws pixmaps instead of building a chip for each row. The cache is mutable because
// paint() is const.
const QPixmap& LeadRowDelegate::tagPixmap(const QString& tag) const
{
    auto found = m_tags.find(tag);
    if (found == m_tags.end())
        found = m_tags.insert(tag, AChip::render(tag, kit::color(tagTint(tag)), false));
    return *found;
}

void LeadRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An index of another model, a proxy included, paints nothing: its row number would not be a
    // row of LeadsListModel.
    const auto* model = qobject_cast<const LeadsListModel*>(index.model());
    if (!model)
        return;
    const UnifiedLead& lead = model->lead(index.row());
    const QRect whole = option.rect;
    // The bottom pixel row is left to the divider, so the highlight does not cover it.
    const QRect content = whole.adjusted(0, 0, 0, -1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (const qreal highlight = model->highlight(index.row()); highlight > 0) {
        painter->setPen(Qt::NoPen);
        // The strength scales the opacity: 0.12 for a fully highlighted row, 0.06 for one halfway
        // through its fade.
        painter->setBrush(kit::faded(kit::blue, 0.12 * highlight));
        painter->drawRoundedRect(QRectF(content), 8, 8);
    }
    painter->fillRect(QRect(whole.left(), whole.bottom(), whole.width(), 1), kit::faded(kit::hairline, 0.5));

    const QRect inner = content.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const int middle = inner.center().y();

    const QRect avatar(inner.left(), middle - avatarSize / 2, avatarSize, avatarSize);
    const QColor avatarTint = lead.kind() == LeadKind::existing ? kit::color(Tint::Teal) : kit::blue;
    rowpaint::disc(painter, avatar, kit::faded(avatarTint, 0.25));
    painter->setFont(m_avatar);
    painter->setPen(kit::ink);
    painter->drawText(avatar, Qt::AlignCenter, initials(lead.name()));

    // From the right: score, age, then the amount when there is one.
    const int pillHeight = ScorePill::pillHeight();
    // QRect::right() is the last pixel inside, hence the + 1: a pill 40 wide in an area whose last
    // pixel is 587 starts at 548 and ends on 587.
    const QRect pill(inner.right() - ScorePill::pillWidth + 1, middle - pillHeight / 2, ScorePill::pillWidth,
                     pillHeight);
    ScorePill::paint(*painter, pill, lead.score());
    const QRect age(pill.left() - gap - ageColumn, inner.top(), ageColumn, inner.height());
    painter->setFont(m_age);
    painter->setPen(kit::color(Tint::Secondary));
    painter->drawText(age, Qt::AlignRight | Qt::AlignVCenter, relative(lead.date()));
    // From here `right` is the edge the text may reach. An amount moves it left by its own width
    // and a gap; without one the name gets that room.
    int right = age.left() - gap;
    if (const QString amount = lead.amount(); !amount.isEmpty()) {
        const int amountWidth = QFontMetrics(m_amount).horizontalAdvance(amount);
        painter->setFont(m_amount);
        painter->setPen(kit::ink);
        painter->drawText(QRect(right - amountWidth, inner.top(), amountWidth, inner.height()),
                          Qt::AlignRight | Qt::AlignVCenter, amount);
        right -= amountWidth + gap;
    }

    const int left = avatar.right() + 1 + gap;
    // A narrow row can leave less than nothing between the two sides; zero keeps the widths below
    // from going negative.
    const int room = std::max(0, right - left);
    const int detailHeight = QFontMetrics(m_detail).height();
    const int textTop = middle - (m_firstLine + lineGap + detailHeight) / 2;
    QList<const QPixmap*> chips;
    for (const QString& tag : lead.tags().mid(0, shownTags))
        chips.append(&tagPixmap(tag));
    const QFontMetrics nameMetrics(m_name);
    // The width returned here is taken from the name, which is elided to what remains of the room.
    const int chipsWidth = rowpaint::keepNameBeside(chips, chipGap, nameMetrics.horizontalAdvance(lead.name()), room);
    const QString name = nameMetrics.elidedText(lead.name(), Qt::ElideRight, std::max(0, room - chipsWidth));
    const int nameWidth = nameMetrics.horizontalAdvance(name);
    painter->setFont(m_name);
    painter->setPen(kit::ink);
    painter->drawText(QRect(left, textTop, nameWidth, m_firstLine), Qt::AlignLeft | Qt::AlignVCenter, name);
    int x = left + nameWidth;
    // A chip that runs past the room is cut at its edge instead of being drawn over the amount or
    // age.
    painter->setClipRect(QRect(left, inner.top(), room, inner.height()));
    for (const QPixmap* chip : std::as_const(chips)) {
        x += chipGap;
        // The pixmap of a high-density screen has more pixels than the points it covers, and the
        // layout counts in points.
        const QSizeF size = chip->deviceIndependentSize();
        painter->drawPixmap(QPointF(x, textTop + (m_firstLine - size.height()) / 2), *chip);
        x += int(size.width());
    }
    painter->setClipping(false);
    painter->setFont(m_detail);
    painter->setPen(kit::color(Tint::Secondary));
    painter->drawText(QRect(left, textTop + m_firstLine + lineGap, room, detailHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(m_detail).elidedText(leads::secondLine(lead), Qt::ElideRight, room));
    painter->restore();
}

} // namespace quorvane
