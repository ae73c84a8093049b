/*
 * Draws the week in three layers: the hour grid from a kept picture, the booking blocks from an
 * image prepared by a coroutine, and the red line of the present time directly. present(), a
 * resize and a delayed show all lead to placeBlocks(), which computes the frames, raises
 * m_generation and starts a new image. paintEvent() shows that image only while its generation is
 * the current one. Clicks are tested against the frames, not the image, so they work before it
 * arrives.
 */
#include "pages/calendar/WeekColumns.h"

#include "account/OffMainThread.h"
#include "kit/Colors.h"
#include "kit/Tints.h"
#include "pages/calendar/CalendarPaint.h"
#include "platform/Font.h"

#include <QMouseEvent>
#include <QPainter>

namespace quorvane {

namespace {

constexpr qreal rowHeight = CalendarRules::hourHeight;

QFont hourFont() { return appDigitsFont(10, QFont::Medium); }
QFont blockTimeFont() { return appDigitsFont(9.5, QFont::DemiBold); }
QFont blockNameFont() { return appFont(11, QFont::DemiBold); }
QFont blockServiceFont() { return appFont(10); }

} // namespace

WeekColumns::WeekColumns(std::function<void(const CRMBooking&)> choose, QWidget* parent)
    : QWidget(parent)
    , m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("calendar-week-columns"));
    setAutoFillBackground(false);
}

void WeekColumns::present(const CalendarRules& rules)
{
    // Kept because a later resize or show places the blocks again without a new call of present().
    m_rules = rules;
    const HourRange range = rules.hours();
    QStringList labels;
    // The last hour is exclusive: a range from 8 to 18 gives the labels of 8 through 17.
    for (int h = range.first; h < range.last; ++h)
        labels.append(rules.hourLabel(h));
    QList<Column> columns;
    m_nowLines.clear();
    for (const QDate& day : rules.weekDays()) {
        Column column{day, {}};
        // One entry for each row, counted from the first hour; drawHours() indexes this list by
        // row, so its length must match the rows.
        for (int h = range.first; h < range.last; ++h)
            column.working.append(rules.isWorkingHour(day, h));
        columns.append(std::move(column));
        // These move with the time, so they stay out of the comparison below and out of the kept
        // picture; otherwise each move would cost a new grid.
        m_nowLines.append(rules.nowLine(day));
    }
    if (range.rows() != m_rows || labels != m_labels || columns != m_columns) {
        m_rows = range.rows();
        m_labels = std::move(labels);
        m_columns = std::move(columns);
        m_hours.drop();
    }
    // Set before the blocks are placed, since their image takes the widget's size. If this resizes
    // the widget, resizeEvent() may place them first; the call below then starts a newer
    // generation that replaces that one.
    setFixedHeight(int(topMargin + rowHeight * m_rows + bottomMargin));
    placeBlocks();
}

void WeekColumns::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBlocks();
}

void WeekColumns::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_unplaced)
        placeBlocks();
}

void WeekColumns::placeBlocks()
{
    // A hidden widget only notes that placing is due, and showEvent() catches up. Until then
    // m_blocks keeps its earlier frames.
    m_unplaced = !isVisible();
    if (m_unplaced)
        return;
    m_blocks.clear();
    if (m_rules) {
        const qreal columnWide = columnWidth(width(), m_columns.size());
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            for (WeekBlock block : m_rules->blocks(m_columns[i].day, columnWide)) {
                // The rules give frames relative to a day's column and the top of the hours. With
                // columns 100 wide, the third day's blocks move right by labelWidth + 200 and down
                // by topMargin.
                block.frame.translate(labelWidth + i * columnWide, topMargin);
                m_blocks.append(std::move(block));
            }
    }
    // From here the previous image is out of date, so paints show the grid without blocks until
    // the new one arrives.
    ++m_generation;
    update();
    paintAway(this, m_generation);
}

QCoro::Task<> WeekColumns::paintAway(QPointer<WeekColumns> columns, quint64 generation)
{
    // A QCoro task starts at once, so up to the await this still runs inside placeBlocks() and the
    // widget surely exists.
    const std::optional<CRMBooking>& chosen = columns->m_rules ? columns->m_rules->state().selected : std::nullopt;
    // Everything the drawing needs is copied into the lambda, because the widget may change or be
    // deleted while it runs.
    auto drawing = runAway([blocks = columns->m_blocks, size = columns->size(), ratio = columns->devicePixelRatioF(),
                            selected = chosen ? std::optional(chosen->id) : std::nullopt] {
        return drawBlocks(blocks, size, ratio, selected);
    });
    // A widget deleted during the wait leaves the QPointer null, so that is tested before its
    // generation is read.
    QImage picture = co_await std::move(drawing);
    // A later change drew, or is drawing, its own.
    if (!columns || columns->m_generation != generation)
        co_return;
    columns->m_picture = std::move(picture);
    columns->m_pictured = generation;
    columns->update();
}

// Works on its arguments alone and paints on a QImage, which Qt allows outside the GUI thread; it
// must not reach for the widget.
QImage WeekColumns::drawBlocks(QList<WeekBlock> blocks, QSize size, qreal ratio, std::optional<QString> selected)
{
    // The image has device pixels while the painter keeps logical ones: 700 by 600 at a ratio of 2
    // makes 1400 by 1200, and the frames need no scaling.
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const WeekBlock& block : blocks) {
        const QColor tint = kit::color(statusTint(block.booking.status));
        painter.setPen(Qt::NoPen);
        // With nothing selected the optional is empty and equals no id, so each block gets the
        // fainter fill.
        painter.setBrush(kit::faded(tint, selected == block.booking.id ? 0.5 : 0.24));
        painter.drawRoundedRect(block.frame, 6, 6);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(block.frame.left(), block.frame.top() + 3, 3, block.frame.height() - 6), 1.5,
                                1.5);

        painter.save();
        const QRectF content = block.frame.adjusted(7, 3, -4, -3);
        // A short booking may have less height than its lines need; the clip cuts them at the
        // block's edge. The restore below lifts it again, or the next block would be clipped to
        // this one.
        painter.setClipRect(block.frame);
        qreal y = content.top();
        const auto line = [&](const QString& text, const QFont& font, qreal opacity) {
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            painter.setPen(kit::faded(kit::ink, opacity));
            painter.drawText(QRectF(content.left(), y, content.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                             metrics.elidedText(text, Qt::ElideRight, content.width()));
            y += metrics.height() + 1;
        };
        line(block.time, blockTimeFont(), 0.85);
        line(block.name, blockNameFont(), 1);
        if (block.service)
            line(*block.service, blockServiceFont(), 0.8);
        painter.restore();
    }
    return picture;
}

qreal WeekColumns::columnWidth(qreal totalWidth, qsizetype days)
{
    // No days give a width of 0 instead of a division by zero, as before the first present().
    return days > 0 ? (totalWidth - labelWidth) / qreal(days) : 0;
}

QList<WeekBlock> WeekColumns::placedBlocks() const { return m_blocks; }

void WeekColumns::paintEvent(QPaintEvent*)
{
    if (!m_rules)
        return;
    QPainter painter(this);
    m_hours.show(painter, *this, [this](QPainter& onto, const QRect&) { drawHours(onto); });

    // The blocks of an earlier change are not shown over the grid of this one.
    if (m_pictured == m_generation)
        painter.drawImage(QPointF(0, 0), m_picture);

    painter.setRenderHint(QPainter::Antialiasing);
    const qreal columnWide = columnWidth(width(), m_columns.size());
    const QColor red = kit::color(Tint::Red);
    for (qsizetype i = 0; i < m_nowLines.size(); ++i) {
        const auto& now = m_nowLines[i];
        // Only a day that has a line for the present time is marked; the others hold an empty
        // value.
        if (!now)
            continue;
        const qreal left = labelWidth + i * columnWide;
        const qreal y = topMargin + *now;
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        // The dot is centred on the column's left edge. The line starts where the dot ends and
        // stops 3.5 short of the next column.
        painter.drawEllipse(QRectF(left - 3.5, y - 3.5, 7, 7));
        painter.fillRect(QRectF(left + 3.5, y - 0.75, columnWide - 7, 1.5), red);
    }
}

void WeekColumns::drawHours(QPainter& painter) const
{
    painter.setFont(hourFont());
    painter.setPen(calendarpaint::secondary());
    // Each label starts 6 above its hour's line, so the text stands beside the line and not below
    // it.
    for (int r = 0; r < m_labels.size(); ++r)
        painter.drawText(QRectF(0, topMargin + r * rowHeight - 6, 48, rowHeight), Qt::AlignRight | Qt::AlignTop,
                         m_labels[r]);

    // Runs of hour cells alike are filled at once and each line is drawn across the whole grid: drawn
    // cell by cell, the antialiased edges and hairlines cost the first frame of the page.
    const qreal columnWide = columnWidth(width(), m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column& column = m_columns[i];
        const qreal left = labelWidth + i * columnWide;
        for (int first = 0; first < m_rows;) {
            // `end` is one past the run. Ten rows with rows 1 to 8 working give three fills: row
            // 0, rows 1 to 8 and row 9. It starts at first + 1, so the outer loop always moves on.
            int end = first + 1;
            while (end < m_rows && column.working[end] == column.working[first])
                ++end;
            painter.fillRect(QRectF(left, topMargin + first * rowHeight, columnWide, (end - first) * rowHeight),
                             column.working[first] ? QColor(255, 255, 255, 6) : QColor(0, 0, 0, 31));
            first = end;
        }
    }
    const qreal right = labelWidth + m_columns.size() * columnWide;
    painter.setPen(QPen(kit::faded(kit::hairline, 0.55), 0.5));
    if (!m_columns.isEmpty())
        for (int r = 0; r < m_rows; ++r)
            painter.drawLine(QPointF(labelWidth, topMargin + r * rowHeight), QPointF(right, topMargin + r * rowHeight));
    painter.setPen(QPen(kit::faded(kit::hairline, 0.6), 0.5));
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const qreal left = labelWidth + i * columnWide;
        painter.drawLine(QPointF(left, topMargin), QPointF(left, topMargin + m_rows * rowHeight));
    }
}

void WeekColumns::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The block drawn last lies on top, so it takes the click.
    const QList<WeekBlock> blocks = placedBlocks();
    // The frames and the event's position are both in this widget's coordinates, so scrolling
    // needs no correction. A click beside the blocks chooses nothing.
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        if (block->frame.contains(event->position())) {
            m_choose(block->booking);
            return;
        }
}

} // namespace quorvane
