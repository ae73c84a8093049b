/*
 * Paints an agenda as day headings with booking rows under them and reports clicked bookings.
 * lines() is the single source of geometry: sizeHint(), draw() and, through rowRects(), the click
 * test use it, so what is painted and what is hit agree. present() stores new data, drops the kept
 * picture and updates the height before asking for a repaint; paintEvent() then has the picture
 * call draw() as needed.
 */
#include "pages/calendar/AgendaList.h"

#include "kit/Colors.h"
#include "kit/Tints.h"
#include "pages/calendar/CalendarPaint.h"
#include "platform/Font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quorvane {

namespace {

constexpr int inset = 12;
constexpr int rowPadding = 5;
constexpr int barHeight = 30;
constexpr int timeWidth = 62;
constexpr int gap = 10;
constexpr int bottomSpace = 8;

QFont headingFont() { return calendarpaint::spaced(10, QFont::Bold, 0.6); }
QFont timeFont() { return appDigitsFont(11.5, QFont::DemiBold); }
QFont nameFont() { return appFont(12, QFont::DemiBold); }
QFont detailFont() { return appFont(10.5); }
QFont emptyFont() { return appFont(12); }

int headingHeight() { return 10 + QFontMetrics(headingFont()).height() + 4; }
// Text and status bar share one row, so the taller decides. With a 15-pixel name and a 13-pixel
// detail the text is 15 + 1 + 13 = 29, the bar's 30 wins and the row is 2 × 5 + 30 = 40.
int rowHeight()
{
    const int text = QFontMetrics(nameFont()).height() + 1 + QFontMetrics(detailFont()).height();
    return 2 * rowPadding + std::max(barHeight, text);
}

} // namespace

AgendaList::AgendaList(std::function<void(const CRMBooking&)> choose, QWidget* parent)
    : QWidget(parent)
    , m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("calendar-agenda-list"));
    setAutoFillBackground(false);
    setMinimumHeight(sizeHint().height());
}

void AgendaList::present(const Agenda& agenda, const std::optional<CRMBooking>& selected)
{
    std::optional<QString> selectedID = selected ? std::optional(selected->id) : std::nullopt;
    // A refresh that changes nothing of the agenda draws nothing again.
    if (agenda == m_agenda && selectedID == m_selectedID)
        return;
    m_agenda = agenda;
    m_selectedID = std::move(selectedID);
    // The picture shows the old agenda or selection and would be reused without this.
    m_picture.drop();
    updateGeometry();
    // The minimum follows the content, so a layout with too little height cannot squeeze the last
    // rows out of reach.
    setMinimumHeight(sizeHint().height());
    update();
}

// The group and row pointers point into m_agenda, so a result must not be kept past the next
// present().
QList<AgendaList::Line> AgendaList::lines() const
{
    QList<Line> laid;
    int y = 0;
    for (const AgendaGroup& group : m_agenda.groups) {
        laid.append({QRect(0, y, width(), headingHeight()), &group, nullptr});
        y += headingHeight();
        for (const AgendaRow& row : group.rows) {
            laid.append({QRect(0, y, width(), rowHeight()), nullptr, &row});
            y += rowHeight();
        }
    }
    return laid;
}

QList<QPair<QRect, CRMBooking>> AgendaList::rowRects() const
{
    QList<QPair<QRect, CRMBooking>> rects;
    for (const Line& line : lines())
        if (line.row)
            rects.append({line.rect, line.row->booking});
    return rects;
}

QSize AgendaList::sizeHint() const
{
    if (m_agenda.groups.isEmpty())
        return {0, 2 * inset + QFontMetrics(emptyFont()).height()};
    const QList<Line> laid = lines();
    // QRect::bottom() is the last pixel inside, hence the + 1. A 28-pixel heading and one 40-pixel
    // row end at 67, giving 67 + 1 + 8 = 76. The list cannot be empty here, since even a group
    // without rows has its heading.
    return {0, laid.last().rect.bottom() + 1 + bottomSpace};
}

void AgendaList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_picture.show(
        painter, *this, [this](QPainter& onto, const QRect& area) { draw(onto, area); },
        visibleRegion().boundingRect() | event->rect());
}

void AgendaList::draw(QPainter& painter, const QRect& area) const
{
    const QColor secondary = calendarpaint::secondary();
    if (m_agenda.groups.isEmpty()) {
        painter.setFont(emptyFont());
        painter.setPen(secondary);
        painter.drawText(rect().adjusted(inset, inset, -inset, -inset), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("No upcoming bookings."));
        return;
    }
    for (const Line& line : lines()) {
        if (!line.rect.intersects(area))
            continue;
        if (line.group) {
            painter.setFont(headingFont());
            painter.setPen(secondary);
            painter.drawText(line.rect.adjusted(inset, 10, -inset, -4), Qt::AlignLeft | Qt::AlignTop,
                             line.group->heading);
            continue;
        }
        const AgendaRow& row = *line.row;
        if (m_selectedID == row.booking.id)
            painter.fillRect(line.rect, kit::faded(kit::blue, 0.18));
        const QRect inner = line.rect.adjusted(inset, rowPadding, -inset, -rowPadding);
        painter.setFont(timeFont());
        painter.setPen(kit::ink);
        painter.drawText(QRect(inner.left(), inner.top(), timeWidth, inner.height()), Qt::AlignLeft | Qt::AlignTop,
                         row.time);
        const int barX = inner.left() + timeWidth + gap;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::color(statusTint(row.booking.status)));
        painter.drawRoundedRect(QRectF(barX, inner.top(), 3, barHeight), 1.5, 1.5);
        const int textX = barX + 3 + gap;
        // At a width of 278, inner spans 12 to 265, the bar starts at 12 + 62 + 10 = 84 and the
        // text at 97, leaving 265 + 1 - 97 = 169. When the fixed parts need more than the width,
        // it stops at 0.
        const int textWidth = std::max(0, inner.right() + 1 - textX);
        const QFontMetrics nameMetrics(nameFont());
        painter.setFont(nameFont());
        painter.setPen(kit::ink);
        painter.drawText(QRect(textX, inner.top(), textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         nameMetrics.elidedText(row.name, Qt::ElideRight, textWidth));
        const QFontMetrics detailMetrics(detailFont());
        painter.setFont(detailFont());
        painter.setPen(secondary);
        painter.drawText(QRect(textX, inner.top() + nameMetrics.height() + 1, textWidth, detailMetrics.height()),
                         Qt::AlignLeft | Qt::AlignTop, detailMetrics.elidedText(row.detail, Qt::ElideRight, textWidth));
    }
}

void AgendaList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Headings and the space below belong to no row and choose nothing. rowRects() hands out
    // copies, so the booking stays valid even if the callback presents another agenda.
    for (const auto& [rect, booking] : rowRects())
        if (rect.contains(event->position().toPoint())) {
            m_choose(booking);
            return;
        }
}

} // namespace quorvane
