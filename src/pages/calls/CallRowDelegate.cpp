/*
 * Paints call rows directly, without a widget per row, using fonts and heights settled in the
 * constructor. paint() places the symbol at the left and the times at the right, then the duration
 * beside the times, and gives caller, chips and detail line the room left between. Chips and
 * symbols are rendered on first use and then drawn from one cache for all rows.
 */
#include "pages/calls/CallRowDelegate.h"

#include "hub/Formatters.h"
#include "kit/AChip.h"
#include "kit/Colors.h"
#include "kit/RowPainting.h"
#include "pages/calls/CallsListModel.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QPainter>

namespace quorvane {

namespace {

// sizeHint and paint share these sizes: the row height counts verticalPadding twice and paint
// insets by it on both sides, so a change here keeps the two in step.
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 9;
constexpr int gap = 12;
constexpr int symbolFrame = 34;
constexpr int symbolSize = 16;
constexpr int lineGap = 3;
constexpr int chipGap = 6;
// A fixed width keeps the times aligned from row to row; the date is elided to fit it.
constexpr int timeColumn = 140;
constexpr int timeLineGap = 2;

} // namespace

CallRowDelegate::CallRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_caller(appFont(13.5, QFont::DemiBold))
    , m_detail(appFont(12))
    , m_duration(appDigitsFont(12.5))
    , m_relative(appFont(12))
    , m_date(appFont(10.5))
{
    // A sample chip is measured so that the first line has room for chips even in a row without
    // them, which keeps all rows equally high.
    const int chipHeight = AChip(QStringLiteral("Transcript"), kit::blue, false).sizeHint().height();
    m_firstLine = std::max(QFontMetrics(m_caller).height(), chipHeight);
    // With a text block of 40 points the row is 40 + 18 + 1 = 59 high; a block lower than the
    // symbol's 34 would give 34 + 18 + 1 = 53.
    const int text = m_firstLine + lineGap + QFontMetrics(m_detail).height();
    // The row's content, its padding, and the 1-point divider under it.
    m_rowHeight = std::max(symbolFrame, text) + 2 * verticalPadding + 1;
}

QSize CallRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), m_rowHeight};
}

const QPixmap& CallRowDelegate::chipPixmap(const calls::Chip& chip) const
{
    // The tint is not part of the key, so a chip text must come with the same tint in every row.
    // The prefix keeps chip keys apart from symbol keys.
    const QString key = QStringLiteral("chip:") + chip.text;
    auto found = m_pixmaps.find(key);
    if (found == m_pixmaps.end())
        found = m_pixmaps.insert(key, AChip::render(chip.text, kit::color(chip.tint), false));
    return *found;
}

const QPixmap& CallRowDelegate::symbolPixmap(CallDirection direction, bool red) const
{
    const QString symbol = calls::directionSymbol(direction);
    // Two symbols in two colours make at most four entries.
    const QString key = symbol + (red ? QStringLiteral(":red") : QStringLiteral(":green"));
    auto found = m_pixmaps.find(key);
    if (found == m_pixmaps.end())
        found = m_pixmaps.insert(
            key, IconRegistry::standard().pixmap(symbol, symbolSize, kit::color(red ? Tint::Red : Tint::Green)));
    return *found;
}

void CallRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is read through the model's own methods, not through data(), so the view must use
    // CallsListModel directly: behind a proxy the cast fails and nothing is painted.
    const auto* model = qobject_cast<const CallsListModel*>(index.model());
    if (!model)
        return;
    const int row = index.row();
    const CRMCall& call = model->call(row);
    const QRect whole = option.rect;
    const QRect content = whole.adjusted(0, 0, 0, -1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The highlight follows the id set on the model, not the view's own selection in option.state.
    if (model->isSelected(row)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(kit::faded(kit::blue, 0.12));
        painter->drawRoundedRect(QRectF(content), 8, 8);
    }
    // QRect::bottom() is the last line inside the rectangle, the one `content` leaves out, so the
    // divider never overlaps the highlight.
    painter->fillRect(QRect(whole.left(), whole.bottom(), whole.width(), 1), kit::faded(kit::hairline, 0.5));

    const QRect inner = content.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const int middle = inner.center().y();

    // Direction symbol on its faint green disc.
    const QRect disc(inner.left(), middle - symbolFrame / 2, symbolFrame, symbolFrame);
    rowpaint::disc(painter, disc, kit::faded(kit::color(Tint::Green), 0.12));
    const QPixmap& symbol = symbolPixmap(calls::direction(call), calls::endedBadly(call));
    const QSizeF symbolLogical = symbol.deviceIndependentSize();
    // For an even size QRect::center() falls one short of the middle: a disc from 0 to 33 gives
    // 16. Adding 1 gives 17, and a symbol 16 wide starts at 9 with 9 points free on either side.
    painter->drawPixmap(
        QPointF(disc.center().x() + 1 - symbolLogical.width() / 2, disc.center().y() + 1 - symbolLogical.height() / 2),
        symbol);

    // When: relative time above the date, right-aligned in a fixed column.
    const QRect times(inner.right() - timeColumn + 1, inner.top(), timeColumn, inner.height());
    const int relativeHeight = QFontMetrics(m_relative).height();
    const int dateHeight = QFontMetrics(m_date).height();
    // Both lines are centred as one block: heights of 16 and 14 with the gap of 2 make 32,
    // starting 16 above the middle.
    const int timesTop = middle - (relativeHeight + timeLineGap + dateHeight) / 2;
    painter->setFont(m_relative);
    painter->setPen(kit::ink);
    painter->drawText(QRect(times.left(), timesTop, timeColumn, relativeHeight), Qt::AlignRight | Qt::AlignVCenter,
                      relative(instantOf(call.created_at)));
    painter->setFont(m_date);
    painter->setPen(kit::color(Tint::Tertiary));
    painter->drawText(QRect(times.left(), timesTop + relativeHeight + timeLineGap, timeColumn, dateHeight),
                      Qt::AlignRight | Qt::AlignVCenter,
                      QFontMetrics(m_date).elidedText(calls::startText(call), Qt::ElideRight, timeColumn));

    // Duration in tabular figures, left of the time column.
    const QString duration = durationText(call.durationSeconds());
    // The duration takes only its own width, so a shorter one leaves the caller more room.
    const int durationWidth = QFontMetrics(m_duration).horizontalAdvance(duration);
    const int durationRight = times.left() - gap;
    painter->setFont(m_duration);
    painter->setPen(kit::color(Tint::Secondary));
    painter->drawText(QRect(durationRight - durationWidth, inner.top(), durationWidth, inner.height()),
                      Qt::AlignRight | Qt::AlignVCenter, duration);

    // Caller and chips, then number and status, between the symbol and the duration.
    const int left = disc.right() + 1 + gap;
    const int right = durationRight - durationWidth - gap;
    const int detailHeight = QFontMetrics(m_detail).height();
    const int textTop = middle - (m_firstLine + lineGap + detailHeight) / 2;
    QList<const QPixmap*> chips;
    for (const calls::Chip& chip : calls::rowChips(call))
        chips.append(&chipPixmap(chip));
    const QFontMetrics callerMetrics(m_caller);
    const QString caller = model->callerName(row);
    // In a very narrow row `right` can fall left of `left`; the room is then zero instead of
    // negative.
    const int room = std::max(0, right - left);
    const int chipsWidth = rowpaint::keepNameBeside(chips, chipGap, callerMetrics.horizontalAdvance(caller), room);
    // The name gets what the chips leave: of 300 points with 90 for chips, 210. Measuring again
    // after eliding puts the first chip right behind the visible text.
    const QString name = callerMetrics.elidedText(caller, Qt::ElideRight, std::max(0, room - chipsWidth));
    const int nameWidth = callerMetrics.horizontalAdvance(name);
    painter->setFont(m_caller);
    painter->setPen(kit::ink);
    painter->drawText(QRect(left, textTop, nameWidth, m_firstLine), Qt::AlignLeft | Qt::AlignVCenter, name);
    int x = left + nameWidth;
    for (const QPixmap* chip : std::as_const(chips)) {
        x += chipGap;
        const QSizeF size = chip->deviceIndependentSize();
        painter->drawPixmap(QPointF(x, textTop + (m_firstLine - size.height()) / 2), *chip);
        x += int(size.width());
    }
    painter->setFont(m_detail);
    painter->setPen(kit::color(Tint::Secondary));
    // The detail line has no chips beside it and may use the full room.
    painter->drawText(
        QRect(left, textTop + m_firstLine + lineGap, std::max(0, right - left), detailHeight),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(m_detail).elidedText(calls::detailLine(call), Qt::ElideRight, std::max(0, right - left)));
    // The view paints its other rows with the same painter, so font, pen and render hint must not
    // leak out.
    painter->restore();
}

} // namespace quorvane
