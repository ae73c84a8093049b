/*
 * Frames the agenda list with a heading, a count and a scroll area on a painted card. present()
 * feeds the count and the list from the same agenda, and a booking chosen in the list comes back
 * out as bookingChosen().
 */
#include "pages/calendar/CalendarAgenda.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "pages/calendar/AgendaList.h"
#include "pages/calendar/CalendarPaint.h"
#include "platform/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

CalendarAgenda::CalendarAgenda(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calendar-agenda"));
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    // The one-pixel margin keeps the children inside the card that paintEvent() draws behind them:
    // of the 280 pixels, 278 are left.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->addWidget(kit::label(QStringLiteral("Upcoming"), appFont(13, QFont::Bold), kit::ink, this));
    header->addStretch(1);
    m_count = kit::label(QStringLiteral("0"), appFont(11, QFont::DemiBold), calendarpaint::secondary(), this);
    m_count->setObjectName(QStringLiteral("calendar-agenda-count"));
    header->addWidget(m_count);
    column->addLayout(header);
    column->addWidget(kit::rule(this));

    m_scroll = new QScrollArea(this);
    calendarpaint::quietScrolling(m_scroll);
    auto* holder = new QWidget(m_scroll);
    holder->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    m_list = new AgendaList([this](const CRMBooking& booking) { Q_EMIT bookingChosen(booking); }, holder);
    stack->addWidget(m_list);
    // Takes up the spare height when there are few bookings, so the list stays at the top.
    stack->addStretch(1);
    m_scroll->setWidget(holder);
    column->addWidget(m_scroll, 1);
}

void CalendarAgenda::present(const Agenda& agenda, const std::optional<CRMBooking>& selected)
{
    // Set on every call; the list itself skips an unchanged agenda and selection.
    m_count->setText(QString::number(agenda.count));
    m_list->present(agenda, selected);
}

void CalendarAgenda::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    calendarpaint::card(painter, rect());
}

} // namespace quorvane
