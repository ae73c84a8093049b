#pragma once

#include "kit/DrawerSlot.h"
#include "kit/RedrawOnce.h"
#include "pages/calendar/CalendarRules.h"

#include <QWidget>

class QAbstractButton;
class QStackedWidget;

namespace quorvane {

struct PageContext;
class BookingDrawer;
class CalendarAgenda;
class CalendarBookKeeper;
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
    CalendarScreen(const PageContext& context, QWidget* parent = nullptr);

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
    // The calendar of the account's zone that the page's days and steps follow.
    PageCalendar calendar() const;
    void requestMonth(const QString& key);
    // Lets the grids, tiles and agenda as they are now fade into what the next redraw shows.
    void fadeFromHere(const motion::Curve& curve);

    CRM& m_crm;
    TenantStore& m_tenant;
    LiveHub& m_hub;
    CalendarBookKeeper& m_books;
    // The book the page draws from, taken from the keeper when it makes a newer one.
    std::shared_ptr<const CalendarBook> m_book;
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
