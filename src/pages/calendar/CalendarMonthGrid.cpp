/*
 * Lays out and paints a six-row month of day cells with booking chips, and turns clicks on chips
 * into a signal. `present` reads the header and cells out of the rules and, when they differ from
 * the kept ones, drops the cached picture and asks for a repaint. `paintEvent` goes through that
 * cache, which calls `draw` when it needs a new picture. Cell and chip geometry is computed on
 * demand from the widget's size, and painting and hit testing share `chipRects`, so a click lands
 * on what was drawn.
 */
#include "pages/calendar/CalendarMonthGrid.h"

#include "kit/Colors.h"
#include "kit/Tints.h"
#include "pages/calendar/CalendarPaint.h"
#include "platform/Font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quorvane {

namespace {

constexpr int columns = 7;
constexpr int rows = 6;
constexpr qreal minimumCellHeight = 62;
constexpr qreal cellInset = 6;
constexpr qreal lineGap = 3;
constexpr qreal numberCircle = 22;

QFont weekdayFont() { return calendarpaint::spaced(10.5, QFont::Bold, 0.5); }
QFont numberFont(bool today) { return appDigitsFont(11.5, today ? QFont::Bold : QFont::Medium); }
QFont chipTimeFont() { return appDigitsFont(10, QFont::DemiBold); }
QFont chipNameFont() { return appFont(10); }
QFont moreFont() { return appFont(9.5, QFont::Medium); }

// At least 12, the height of the tint bar inside a chip, plus 2 for the 1-point inset above and
// below the content.
qreal chipHeight() { return std::max<qreal>(12, QFontMetricsF(chipNameFont()).height()) + 2; }

} // namespace

CalendarMonthGrid::CalendarMonthGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calendar-month"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CalendarMonthGrid::present(const CalendarRules& rules)
{
    QStringList header = rules.monthHeader();
    QList<MonthCell> cells;
    for (const QDate& day : rules.monthDays())
        cells.append(rules.monthCell(day));
    // A refresh that changes nothing of the month draws nothing again.
    if (header == m_header && cells == m_cells)
        return;
    m_header = std::move(header);
    m_cells = std::move(cells);
    // The cache looks at size, area and pixel ratio, not at content, so without this drop the
    // repaint would show the old month again.
    m_picture.drop();
    update();
}

qreal CalendarMonthGrid::headerHeight() const { return 9 + QFontMetricsF(weekdayFont()).height() + 9; }

QSize CalendarMonthGrid::minimumSizeHint() const
{
    // The width is 7 × 60 = 420. The extra 1 is the hairline under the header, and rounding up
    // keeps the last row from losing a fraction of a point.
    return {columns * 60, int(std::ceil(headerHeight() + 1 + rows * minimumCellHeight))};
}

QSize CalendarMonthGrid::sizeHint() const { return minimumSizeHint(); }

// Cells are numbered row by row from 0. In a widget 700 wide, index 9 is column 2 of row 1, so its
// left edge is at 200 and its top is one cell height below the first row. Rows share the height
// left under the header but do not shrink below the minimum.
QRectF CalendarMonthGrid::cellRect(int index) const
{
    const qreal top = headerHeight() + 1;
    const qreal cellWidth = width() / qreal(columns);
    const qreal cellHeight = std::max(minimumCellHeight, (height() - top) / rows);
    return {(index % columns) * cellWidth, top + (index / columns) * cellHeight, cellWidth, cellHeight};
}

// The list runs cell by cell and, within a cell, from top to bottom. `draw` pairs it with the
// chips by position, so both must walk `m_cells` in the same order.
QList<QPair<QRectF, CRMBooking>> CalendarMonthGrid::chipRects() const
{
    QList<QPair<QRectF, CRMBooking>> rects;
    for (int i = 0; i < m_cells.size(); ++i) {
        const QRectF inner = cellRect(i).adjusted(cellInset, cellInset, -cellInset, -cellInset);
        // The first chip starts 6 + 22 + 3 = 31 points below the cell's top, clear of the day
        // number; each further one follows a chip height and a gap later.
        qreal y = inner.top() + numberCircle + lineGap;
        for (const MonthChip& chip : m_cells[i].chips) {
            rects.append({QRectF(inner.left(), y, inner.width(), chipHeight()), chip.booking});
            y += chipHeight() + lineGap;
        }
    }
    return rects;
}

void CalendarMonthGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_picture.show(painter, *this, [this](QPainter& onto, const QRect&) { draw(onto); });
}

void CalendarMonthGrid::draw(QPainter& painter) const
{
    // Half a point in from the edge, so the 1-point outline stroked along this path stays inside
    // the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, calendarpaint::cardRadius, calendarpaint::cardRadius);
    painter.fillPath(shape, kit::surface);

    const qreal cellWidth = width() / qreal(columns);
    painter.setFont(weekdayFont());
    painter.setPen(calendarpaint::secondary());
    for (int c = 0; c < m_header.size(); ++c)
        painter.drawText(QRectF(c * cellWidth, 0, cellWidth, headerHeight()), Qt::AlignCenter, m_header[c]);
    painter.fillRect(QRectF(0, headerHeight(), width(), 1), kit::hairline);

    const QPen separator(kit::faded(kit::hairline, 0.6), 0.5);
    const QList<QPair<QRectF, CRMBooking>> chips = chipRects();
    // Runs on across cells and is not reset per day: skipping a chip or a cell in the loop below
    // would shift the rectangles of those after it.
    int chipIndex = 0;
    for (int i = 0; i < m_cells.size(); ++i) {
        const MonthCell& cell = m_cells[i];
        const QRectF box = cellRect(i);
        // Only the corner cells reach the rounded edge: clipped to the card's shape, every fill, line and
        // glyph of all 42 cells would be cut along a curved path.
        const bool corner = (i / columns == 0 || i / columns == rows - 1)
                            && (i % columns == 0 || i % columns == columns - 1);
        if (corner) {
            painter.save();
            painter.setClipPath(shape);
        }
        // The dimming of days outside the month goes down first, so that separators, number and
        // chips stay on top of it.
        if (!cell.inMonth)
            painter.fillRect(box, QColor(0, 0, 0, 46));
        painter.setPen(separator);
        // The last column and the last row draw no separator, since the card's outline closes
        // them.
        if (i % columns < columns - 1)
            painter.drawLine(box.topRight(), box.bottomRight());
        if (i / columns < rows - 1)
            painter.drawLine(box.bottomLeft(), box.bottomRight());

        const QRectF inner = box.adjusted(cellInset, cellInset, -cellInset, -cellInset);
        const QRectF circle(inner.right() - numberCircle, inner.top(), numberCircle, numberCircle);
        if (cell.today) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit::blue);
            painter.drawEllipse(circle);
        }
        painter.setFont(numberFont(cell.today));
        painter.setPen(cell.inMonth ? kit::ink : kit::faded(calendarpaint::secondary(), 0.45));
        painter.drawText(circle, Qt::AlignCenter, QString::number(cell.day.day()));

        // Tracks the lowest thing drawn so far, so the "+N more" line sits under the last chip, or
        // under the day number when there is none.
        qreal bottom = circle.bottom();
        for (const MonthChip& chip : cell.chips) {
            const QRectF chipRect = chips[chipIndex++].first;
            const QColor tint = kit::color(statusTint(chip.booking.status));
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit::faded(tint, 0.14));
            painter.drawRoundedRect(chipRect, 4, 4);
            const QRectF content = chipRect.adjusted(3, 1, -3, -1);
            painter.setBrush(tint);
            painter.drawRoundedRect(QRectF(content.left(), content.center().y() - 6, 3, 12), 1, 1);
            // The text begins after the 3-point tint bar and a 4-point gap.
            qreal x = content.left() + 3 + 4;
            painter.setFont(chipTimeFont());
            painter.setPen(kit::ink);
            const qreal timeWidth = QFontMetricsF(chipTimeFont()).horizontalAdvance(chip.time);
            // One point wider than measured, to leave room for rounding at the last glyph.
            painter.drawText(QRectF(x, content.top(), timeWidth + 1, content.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, chip.time);
            // A chip without a time adds no gap, so its name starts right behind the bar.
            x += timeWidth + (chip.time.isEmpty() ? 0 : 4);
            // In a narrow cell the time can use up the content width; the floor at 0 keeps the
            // name's rectangle and eliding width from going negative.
            const qreal nameWidth = std::max<qreal>(0, content.right() - x);
            painter.setFont(chipNameFont());
            painter.drawText(QRectF(x, content.top(), nameWidth, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(chipNameFont()).elidedText(chip.name, Qt::ElideRight, nameWidth));
            bottom = chipRect.bottom();
        }
        if (cell.more > 0) {
            painter.setFont(moreFont());
            painter.setPen(calendarpaint::secondary());
            painter.drawText(
                QRectF(inner.left() + 3, bottom + lineGap, inner.width() - 3, QFontMetricsF(moreFont()).height()),
                Qt::AlignLeft | Qt::AlignTop, QStringLiteral("+%1 more").arg(cell.more));
        }
        if (corner)
            painter.restore();
    }
    painter.setPen(QPen(kit::hairline, 1));
    // The brush still holds the last colour set while painting cells; left in place, it would fill
    // the whole card over the finished drawing.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void CalendarMonthGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The rectangles are worked out anew for the current size. The loop holds its own list, so the
    // booking passed to the signal stays valid even if a listener presents another month
    // meanwhile.
    for (const auto& [rect, booking] : chipRects())
        if (rect.contains(event->position())) {
            Q_EMIT bookingChosen(booking);
            return;
        }
}

} // namespace quorvane
