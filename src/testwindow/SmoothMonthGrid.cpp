/*
 * Lays out a month of day cells and booking cards by arithmetic, paints them, and turns mouse
 * positions back into cards. Text is measured once at construction; laidOut() combines those
 * measurements with a width into rectangles and caches the result for that one width. Painting,
 * hover and clicks read this layout at the widget's current width and name a card by its position
 * in the card list. The days don't change after construction, so a position means the same card at
 * any width.
 */
#include "testwindow/SmoothMonthGrid.h"

#include "kit/Colors.h"
#include "platform/Font.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

constexpr int minimumColumn = 10;
constexpr int hintWidth = 900;

QFont numberFont() { return appFont(13, QFont::Bold); }

} // namespace

SmoothMonthGrid::SmoothMonthGrid(QList<Day> days, BookingCardFace::Metrics& metrics, QWidget* parent)
    : QWidget(parent)
    , m_days(std::move(days))
    , m_metrics(metrics)
{
    // m_widths gets one list per day, empty for a day without bookings, so the day and card
    // indexes that find a booking in m_days find its measurements too.
    for (const Day& day : std::as_const(m_days)) {
        QList<BookingCardFace::TextWidths>& widths = m_widths.emplace_back();
        for (const CRMBooking& booking : day.bookings)
            widths.append(BookingCardFace::textWidths(booking, metrics));
    }
    setObjectName(QStringLiteral("calendar-month"));
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The returned reference points into the single cached layout. A call with another width
// overwrites it, so references and Card pointers taken from it hold only until then; a resize or
// sizeHint() can cause that.
const SmoothMonthGrid::Layout& SmoothMonthGrid::laidOut(int width) const
{
    if (m_layout.width == width)
        return m_layout;
    Layout layout;
    layout.width = width;
    const int numberHeight = QFontMetrics(numberFont()).height();
    const qreal column = std::max<qreal>(minimumColumn, qreal(width - (columns - 1) * gap) / columns);
    int top = 0;
    for (qsizetype rowStart = 0; rowStart < m_days.size(); rowStart += columns) {
        const qsizetype rowEnd = std::min<qsizetype>(rowStart + columns, m_days.size());
        // Each cell stacks its cards below its number; the row takes the tallest cell.
        int rowHeight = cellHeight;
        for (qsizetype at = rowStart; at < rowEnd; ++at) {
            // The column stays fractional and each cell rounds its own edges from the row's start,
            // so rounding errors don't add up. At width 900 the column is 894 / 7, about 127.71:
            // the first cell spans 0 to 128, the second 129 to 256, and the seventh ends at
            // exactly 900.
            const int left = int(qRound((at - rowStart) * (column + gap)));
            const int right = int(qRound((at - rowStart + 1) * (column + gap) - gap));
            const int inner = right - left - 2 * padding;
            int y = top + padding + numberHeight;
            const QList<CRMBooking>& bookings = m_days.at(at).bookings;
            for (qsizetype index = 0; index < bookings.size(); ++index) {
                y += cellSpacing;
                const int height = BookingCardFace::height(m_widths.at(at).at(index), inner, m_metrics);
                layout.cards.append({int(at), int(index), QRect(left + padding, y, inner, height)});
                y += height;
            }
            rowHeight = std::max(rowHeight, y + padding - top);
            layout.cells.append(QRect(left, top, right - left, 0));
        }
        // Cells are stored with height 0 at first, since the row's height is known only after its
        // last day. One cell is appended per day, so a day's index is also its cell's index.
        for (qsizetype at = rowStart; at < rowEnd; ++at)
            layout.cells[at].setHeight(rowHeight);
        top += rowHeight + gap;
    }
    // Each row adds a gap below itself, and the last one is taken off again. With no days top is
    // still 0, and the maximum keeps the height from becoming -1.
    layout.height = std::max(0, top - gap);
    m_layout = std::move(layout);
    return m_layout;
}

int SmoothMonthGrid::heightForWidth(int width) const { return laidOut(width).height; }

QSize SmoothMonthGrid::sizeHint() const { return {hintWidth, heightForWidth(hintWidth)}; }

QSize SmoothMonthGrid::minimumSizeHint() const { return {columns * minimumColumn, 0}; }

QRect SmoothMonthGrid::cardRect(const QString& id) const
{
    for (const Card& card : laidOut(width()).cards) {
        if (m_days.at(card.day).bookings.at(card.index).id == id)
            return card.rect;
    }
    return {};
}

const SmoothMonthGrid::Card* SmoothMonthGrid::cardAt(QPoint point) const
{
    const QList<Card>& cards = laidOut(width()).cards;
    const auto found = std::find_if(cards.begin(), cards.end(),
                                    [&](const Card& card) { return card.rect.contains(point); });
    return found == cards.end() ? nullptr : &*found;
}

void SmoothMonthGrid::paintEvent(QPaintEvent* event)
{
    const Layout& layout = laidOut(width());
    const QRect dirty = event->rect();
    QPainter painter(this);
    const QFont number = numberFont();
    const int numberHeight = QFontMetrics(number).height();
    for (qsizetype at = 0; at < layout.cells.size(); ++at) {
        const QRect cell = layout.cells.at(at);
        if (!cell.intersects(dirty))
            continue;
        painter.fillRect(cell, kit::surface);
        painter.setPen(kit::hairline);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        const Day& day = m_days.at(at);
        painter.setFont(number);
        painter.setPen(day.today ? kit::blue : kit::ink);
        painter.drawText(QRect(cell.left() + padding, cell.top() + padding, cell.width() - 2 * padding, numberHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, day.number);
    }
    for (qsizetype at = 0; at < layout.cards.size(); ++at) {
        const Card& card = layout.cards.at(at);
        if (!card.rect.intersects(dirty))
            continue;
        BookingCardFace::paint(painter, card.rect, m_days.at(card.day).bookings.at(card.index),
                               m_widths.at(card.day).at(card.index), m_metrics);
        if (at == m_hovered) {
            // The antialiasing, pen and brush of the highlight must not carry over to the next
            // card painted.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 12));
            painter.drawRoundedRect(QRectF(card.rect), 6, 6);
            painter.restore();
        }
    }
}

void SmoothMonthGrid::mouseMoveEvent(QMouseEvent* event)
{
    const Card* card = cardAt(event->position().toPoint());
    // Both calls use the same width, so the pointer lies in the very list it is subtracted from
    // and the difference is the card's index.
    const int hovered = card ? int(card - laidOut(width()).cards.constData()) : -1;
    if (hovered == m_hovered)
        return;
    const QList<Card>& cards = laidOut(width()).cards;
    if (m_hovered >= 0)
        update(cards.at(m_hovered).rect);
    m_hovered = hovered;
    if (card)
        update(card->rect);
    setCursor(card ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SmoothMonthGrid::mousePressEvent(QMouseEvent* event)
{
    // A press with another button, or beside the cards, gives -1 and so also drops a click already
    // begun.
    const Card* card = event->button() == Qt::LeftButton ? cardAt(event->position().toPoint()) : nullptr;
    m_pressed = card ? int(card - laidOut(width()).cards.constData()) : -1;
}

void SmoothMonthGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before any test, so every release ends the press, whichever button it was.
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() != Qt::LeftButton || pressed < 0)
        return;
    // A click: pressed and released on the same card.
    const Card* card = cardAt(event->position().toPoint());
    if (card && card - laidOut(width()).cards.constData() == pressed)
        Q_EMIT chosen(m_days.at(card->day).bookings.at(card->index));
}

void SmoothMonthGrid::leaveEvent(QEvent*)
{
    if (m_hovered >= 0)
        update(laidOut(width()).cards.at(m_hovered).rect);
    m_hovered = -1;
}

} // namespace quorvane
