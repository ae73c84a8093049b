/*
 * Paints the card and a header of weekdays and day numbers, and leaves the hours and blocks to a
 * WeekColumns in a scroll area. The header lies outside that area, so it stays in place while the
 * hours scroll. present() feeds both from the same rules, and a booking chosen in the columns is
 * passed on as bookingChosen.
 */
#include "pages/calendar/CalendarWeekGrid.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "pages/calendar/CalendarPaint.h"
#include "pages/calendar/WeekColumns.h"
#include "platform/Font.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr int circle = 26;

QFont cornerFont() { return appFont(9.5, QFont::DemiBold); }
QFont weekdayFont() { return calendarpaint::spaced(10.5, QFont::Bold, 0.5); }
QFont numberFont() { return appDigitsFont(14, QFont::Bold); }

} // namespace

CalendarWeekGrid::CalendarWeekGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calendar-week"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    // One pixel at the left, right and bottom keeps the children off the card's edge; paintEvent()
    // counts the same pixels in its header positions.
    column->setContentsMargins(1, 0, 1, 1);
    column->setSpacing(0);
    // Leaves room for the header that paintEvent() draws, so both must take the height from
    // headerHeight().
    column->addSpacing(headerHeight());
    column->addWidget(kit::rule(this));
    m_scroll = new QScrollArea(this);
    calendarpaint::quietScrolling(m_scroll);
    m_columns = new WeekColumns([this](const CRMBooking& booking) { Q_EMIT bookingChosen(booking); }, m_scroll);
    m_scroll->setWidget(m_columns);
    column->addWidget(m_scroll, 1);
}

// The terms are the offsets used in paintEvent(): 8 above the weekday, 6 between it and the
// circle, 8 below. A weekday height of 13 gives 61 in all.
int CalendarWeekGrid::headerHeight() const { return 8 + QFontMetrics(weekdayFont()).height() + 6 + circle + 8; }

void CalendarWeekGrid::present(const CalendarRules& rules)
{
    m_corner = rules.zoneAbbreviation();
    m_header.clear();
    for (const QDate& day : rules.weekDays())
        m_header.append({rules.weekdayText(day), day.day(), rules.isToday(day)});
    m_columns->present(rules);
    update();
}

void CalendarWeekGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    calendarpaint::card(painter, rect());

    const int top = headerHeight();
    painter.setFont(cornerFont());
    painter.setPen(calendarpaint::tertiary());
    painter.drawText(QRectF(0, 0, WeekColumns::labelWidth, top), Qt::AlignCenter, m_corner);

    // The header shares the columns' width, which the scroll bar may narrow.
    const qreal shared = m_columns->width() > 0 ? m_columns->width() : width() - 2;
    const qreal cellWidth = WeekColumns::columnWidth(shared, m_header.size());
    const QPen separator(kit::faded(kit::hairline, 0.6), 0.5);
    const qreal weekdayHeight = QFontMetricsF(weekdayFont()).height();
    for (qsizetype i = 0; i < m_header.size(); ++i) {
        const HeaderCell& cell = m_header[i];
        // The leading 1 is the layout's left margin: the columns start there, so the separators
        // must too.
        const qreal left = 1 + WeekColumns::labelWidth + i * cellWidth;
        painter.setPen(separator);
        painter.drawLine(QPointF(left, 0), QPointF(left, top));
        painter.setFont(weekdayFont());
        painter.setPen(cell.today ? kit::blue : calendarpaint::secondary());
        painter.drawText(QRectF(left, 8, cellWidth, weekdayHeight), Qt::AlignCenter, cell.weekday);
        // Centres the circle in its cell: a cell 100 wide puts it 37 from the left. The number is
        // drawn in this rectangle on other days too, so all stay aligned.
        const QRectF number(left + (cellWidth - circle) / 2, 8 + weekdayHeight + 6, circle, circle);
        if (cell.today) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit::blue);
            painter.drawEllipse(number);
        }
        painter.setFont(numberFont());
        painter.setPen(cell.today ? QColor(Qt::white) : kit::ink);
        painter.drawText(number, Qt::AlignCenter, QString::number(cell.number));
    }
}

} // namespace quorvane
