#pragma once

#include "kit/DrawerSlot.h"
#include "kit/RedrawOnce.h"
#include "pages/calendar/CalendarRules.h"

#include <QWidget>

class QAbstractButton;
class QStackedWidget;

namespace quorvane {

class BookingDrawer;
class CalendarAgenda;
class CalendarGridPanel;
class CalendarTiles;
class CRM;
class LiveHub;
class TenantStore;

// The Calendar page: the server's bookings by week or month around a date of its own, with summary
// tiles, the agenda and a booking's drawer. It reads the account client, the account's preferences and
// the hub's pending link; the only request it starts is the loading of the month it shows.
class CalendarScreen final : public QWidget {
    Q_OBJECT
public:
    CalendarScreen(CRM& crm, TenantStore& tenant, LiveHub& hub, QWidget* parent = nullptr);

    const CalendarState& state() const { return m_state; }
    // The derivations of this moment's inputs.
    CalendarRules rules() const;

    void step(int delta);
    void showToday();
    void setMode(const QString& mode);
    void select(const CRMBooking& booking);
    void closeDrawer();
    // Takes a pending "booking:" link: clears it, then selects the booking when it is loaded.
    void consumeOpen();

    BookingDrawer* drawer() const;
    DrawerSlot& drawerSlot() { return m_drawer; }
    CalendarGridPanel* gridPanel() const { return m_grid; }
    CalendarAgenda* agenda() const { return m_agenda; }
    CalendarTiles* tiles() const { return m_tiles; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildControls();
    void redraw();
    void requestMonth(const CalendarRules& rules);
    // Lets the grids, tiles and agenda as they are now fade into what the next redraw shows.
    void fadeFromHere(const motion::Curve& curve);

    CRM& m_crm;
    TenantStore& m_tenant;
    LiveHub& m_hub;
    CalendarState m_state;
    bool m_shown = false;
    QString m_requestedMonth;

    QAbstractButton* m_weekButton = nullptr;
    QAbstractButton* m_monthButton = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_signedIn = nullptr;
    QWidget* m_signedOut = nullptr;
    CalendarTiles* m_tiles = nullptr;
    CalendarGridPanel* m_grid = nullptr;
    CalendarAgenda* m_agenda = nullptr;
    DrawerSlot m_drawer{*this};
    RedrawOnce m_redrawLater{this, [this] { redraw(); }};
};

} // namespace quorvane
