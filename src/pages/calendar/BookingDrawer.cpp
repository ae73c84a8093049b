/*
 * Shows one booking as a status chip, labelled fields and a note inside a drawer. The booking is a
 * copy taken at construction; rebuild() reads just the customers from the current snapshot, and
 * runs once at the start and again after each snapshotChanged, replacing the whole inner drawer.
 */
#include "pages/calendar/BookingDrawer.h"

#include "account/CRM.h"
#include "account/Refresher.h"
#include "kit/AChip.h"
#include "kit/ADrawer.h"
#include "kit/AField.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/Tints.h"
#include "pages/calendar/CalendarPaint.h"
#include "pages/calendar/CalendarRules.h"
#include "platform/Font.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

BookingDrawer::BookingDrawer(CRMBooking booking, std::function<void()> close, const CRM& crm, QWidget* parent)
    : QWidget(parent)
    , m_booking(std::move(booking))
    , m_close(std::move(close))
    , m_crm(crm)
{
    setObjectName(QStringLiteral("booking-drawer"));
    setFixedWidth(ADrawer::drawerWidth);
    auto* holder = new QVBoxLayout(this);
    holder->setContentsMargins(0, 0, 0, 0);
    // The outer layout has to be set first, since rebuild() puts the drawer into it.
    rebuild();
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, &BookingDrawer::rebuild);
}

void BookingDrawer::rebuild()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* chip = new AChip(m_booking.status.value_or(QStringLiteral("Booking")),
                           kit::color(statusTint(m_booking.status)), true, content);
    chip->setObjectName(QStringLiteral("booking-status"));
    column->addWidget(chip, 0, Qt::AlignLeft);
    for (const DrawerField& field : CalendarRules::drawerFields(m_booking, m_crm.refresher().snapshot().customers))
        column->addWidget(new AField(field.label, field.value, content));
    QLabel* note = kit::label(
        QStringLiteral("Changes to bookings are made in your Quorvane calendar; this view is read-only."),
        appFont(11.5), calendarpaint::secondary(), content);
    note->setWordWrap(true);
    column->addWidget(note);

    // m_close is passed, not moved, because the next rebuild needs it again.
    auto* drawer = new ADrawer(m_booking.name.value_or(QStringLiteral("Booking")), m_close, content, this);
    if (m_drawer) {
        // replaceWidget() returns the old layout item, which the caller owns, and leaves the old
        // drawer alive; both are deleted here, and the new drawer takes the same place.
        delete layout()->replaceWidget(m_drawer, drawer);
        delete m_drawer;
    } else {
        layout()->addWidget(drawer);
    }
    m_drawer = drawer;
}

} // namespace quorvane
