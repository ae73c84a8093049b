#pragma once

#include "account/CRMRecords.h"
#include "core/Instant.h"
#include "testwindow/BookingCardFace.h"
#include "testwindow/SmoothCalendar.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorvane {

class CRM;
class SegmentedPicker;
class Store;

// The test window's Calendar page: the client's bookings by week or month of the shop calendar, read
// only, with a sheet for one booking. It holds the shown date, the mode and the open booking; only
// stepping the period or going back to today asks the client for that month.
class SmoothCalendarView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int hourColumnWidth = 52;
    static constexpr int headerHeight = 48;
    static constexpr int sheetWidth = 460;

    SmoothCalendarView(CRM& crm, Store& store, QWidget* parent = nullptr);

    Instant anchor() const { return m_anchor; }
    const QString& mode() const { return m_mode; }
    const std::optional<CRMBooking>& selected() const { return m_selected; }
    QDialog* sheet() const { return m_sheet; }

    // n periods on or back, then the month is loaded.
    void move(int n);
    void showToday();
    void setMode(const QString& mode);
    // Opens the booking's sheet.
    void select(const CRMBooking& booking);

private:
    void loadMonth();
    void indexBookings();
    static QCoro::Task<> index(QPointer<SmoothCalendarView> self, quint64 generation, QList<CRMBooking> bookings);
    // Whether `days` puts the same bookings on the days shown as the index shown does.
    bool showsAlready(const BookingDays& days) const;
    bool waiting() const;
    void showState();
    void redraw();
    QWidget* weekGrid(const QList<Instant>& days, QWidget* parent);
    QWidget* monthGrid(const QList<Instant>& days, QWidget* parent);
    QWidget* eventButton(const CRMBooking& booking, QWidget* parent);

    CRM& m_crm;
    Store& m_store;
    Instant m_anchor;
    QString m_mode = QStringLiteral("Week");
    std::optional<CRMBooking> m_selected;
    // The client's bookings by day, made again away from the main thread whenever they change.
    BookingDays m_days;
    quint64 m_generation = 0;
    // Placeholder rows stand for the grid: a refresh runs with no bookings held.
    bool m_waiting = false;
    // Shared by every card of the page, so each distinct text is measured once.
    BookingCardFace::Metrics m_metrics;

    QLabel* m_title = nullptr;
    SegmentedPicker* m_picker = nullptr;
    QWidget* m_signedOut = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPointer<QDialog> m_sheet;
};

} // namespace quorvane
