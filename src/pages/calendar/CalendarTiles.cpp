/*
 * Paints the tiles handed to present() as a row of equally wide cards, each with a coloured bar, a
 * title, a value and a note. The drawing goes through a kept picture, which present() drops when
 * the tiles differ. sizeHint() and draw() measure with the same fonts and gaps, so the height
 * asked for fits the lines drawn.
 */
#include "pages/calendar/CalendarTiles.h"

#include "kit/Colors.h"
#include "pages/calendar/CalendarPaint.h"
#include "platform/Font.h"

#include <QPainter>

namespace quorvane {

namespace {

constexpr int spacing = 12;
constexpr int sideInset = 14;
constexpr int endInset = 11;
constexpr int lineGap = 4;
constexpr int tileHeight = 78;

QFont titleFont() { return calendarpaint::spaced(10, QFont::Bold, 0.6); }
QFont valueFont(qreal size = 20) { return appDigitsFont(size, QFont::Bold); }
QFont noteFont() { return appFont(11); }

// The platform's standard blue, teal, yellow and green, in tile order; not the kit's accent blue.
QColor tint(int index)
{
    // Every index from 3 up gives green, so a fifth tile would repeat the fourth one's colour.
    switch (index) {
    case 0:
        return QColor(10, 132, 255);
    case 1:
        return kit::color(Tint::Teal);
    case 2:
        return kit::color(Tint::Yellow);
    default:
        return kit::color(Tint::Green);
    }
}

} // namespace

CalendarTiles::CalendarTiles(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calendar-summary"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CalendarTiles::present(const QList<CalendarTile>& tiles)
{
    // The page presents on each redraw, often with equal tiles; returning here spares the kept
    // picture.
    if (tiles == m_tiles)
        return;
    m_tiles = tiles;
    m_picture.drop();
    update();
}

QSize CalendarTiles::sizeHint() const
{
    const int content = QFontMetrics(titleFont()).height() + QFontMetrics(valueFont()).height()
                        + QFontMetrics(noteFont()).height() + 2 * lineGap;
    // The fixed height is a minimum that larger fonts can exceed: lines needing 50 give 72, so the
    // tile stays at 78, while 60 give 82.
    return {600, std::max(tileHeight, content + 2 * endInset)};
}

QSize CalendarTiles::minimumSizeHint() const { return {4 * 60, sizeHint().height()}; }

void CalendarTiles::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_picture.show(painter, *this, [this](QPainter& onto, const QRect&) { draw(onto); });
}

void CalendarTiles::draw(QPainter& painter) const
{
    const qsizetype count = m_tiles.size();
    // Four tiles in a width of 636 leave 600 after three gaps, so 150 each. With no tiles the
    // divisor is held at 1 and the loop does not run.
    const qreal width = (this->width() - spacing * (count - 1)) / qreal(std::max<qsizetype>(count, 1));
    for (qsizetype i = 0; i < count; ++i) {
        const CalendarTile& tile = m_tiles[i];
        const QRectF frame(i * (width + spacing), 0, width, height());
        calendarpaint::card(painter, frame);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint(int(i)));
        painter.drawRoundedRect(QRectF(frame.left(), frame.top() + 14, 3, frame.height() - 28), 2, 2);

        const qreal textWidth = frame.width() - 2 * sideInset;
        qreal y = frame.top() + endInset;
        // Draws at y and then moves y below the line, so the calls must follow the order from top
        // to bottom.
        const auto line = [&](const QString& text, const QFont& font, const QColor& colour) {
            painter.setFont(font);
            painter.setPen(colour);
            const QFontMetricsF metrics(font);
            painter.drawText(QRectF(frame.left() + sideInset, y, textWidth, metrics.height()),
                             Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(text, Qt::ElideRight, textWidth));
            y += metrics.height() + lineGap;
        };
        line(tile.title.toUpper(), titleFont(), calendarpaint::secondary());
        // The value shrinks to 70 % before it is cut short.
        QFont value = valueFont();
        // At each test `size` is the size of the current font. The last step goes from 15 to 14,
        // fitting or not, and a value still too wide is elided below.
        for (qreal size = 20; size > 14 && QFontMetricsF(value).horizontalAdvance(tile.value) > textWidth; size -= 1)
            value = valueFont(size - 1);
        // The height comes from the full-size font even when the value has shrunk, so the notes of
        // all tiles stay on one level.
        const qreal valueHeight = QFontMetricsF(valueFont()).height();
        const QFontMetricsF valueMetrics(value);
        painter.setFont(value);
        painter.setPen(kit::ink);
        painter.drawText(QRectF(frame.left() + sideInset, y, textWidth, valueHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         valueMetrics.elidedText(tile.value, Qt::ElideRight, textWidth));
        y += valueHeight + lineGap;
        line(tile.note, noteFont(), calendarpaint::secondary());
    }
}

} // namespace quorvane
