#pragma once

#include "account/CRMRecords.h"
#include "core/DateTexts.h"
#include "core/Instant.h"
#include "core/PageCalendar.h"
#include "core/tenant/AgentPreferences.h"
#include "hub/BookingCalendar.h"
#include "pages/calendar/CalendarBook.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace quorvane {

// What the Calendar page remembers while it is shown.
struct CalendarState {
    QString mode = QStringLiteral("Week");
    Instant anchor;
    // A copy taken when it was chosen: later lists do not change it.
    std::optional<CRMBooking> selected;

    bool showsMonth() const { return mode == u"Month"; }
    // Month mode steps by months; any other mode by weeks.
    BookingCalendar::Span span() const
    {
        return showsMonth() ? BookingCalendar::Span::Month : BookingCalendar::Span::Week;
    }
    bool isSelected(const CRMBooking& booking) const { return selected && selected->id == booking.id; }
};

struct AgendaRow {
    CRMBooking booking;
    QString time;
    QString name;
    QString detail;
    bool operator==(const AgendaRow&) const = default;
};
struct AgendaGroup {
    QDate day;
    QString heading;
    QList<AgendaRow> rows;
    bool operator==(const AgendaGroup&) const = default;
};
struct Agenda {
    int count = 0;
    QList<AgendaGroup> groups;
    bool operator==(const Agenda&) const = default;
};

struct CalendarTile {
    QString title;
    QString value;
    QString note;
    bool operator==(const CalendarTile&) const = default;
};

struct MonthChip {
    CRMBooking booking;
    QString time;
    QString name;
    bool operator==(const MonthChip&) const = default;
};
struct MonthCell {
    QDate day;
    bool inMonth = false;
    bool today = false;
    QList<MonthChip> chips;
    // Bookings of the day beyond the chips shown.
    int more = 0;
    bool operator==(const MonthCell&) const = default;
};

struct HourRange {
    int first = 8;
    int last = 18;
    int rows() const { return last - first; }
};

struct Lane {
    int lane = 0;
    int count = 1;
    bool operator==(const Lane&) const = default;
};
using LaneMap = QHash<QString, Lane>;

struct WeekBlock {
    CRMBooking booking;
    QRectF frame;
    QString time;
    QString name;
    // Only for bookings of 45 minutes or more.
    std::optional<QString> service;
};

struct DrawerField {
    QString label;
    QString value;
};

// Everything the Calendar page shows, derived from one drawing's inputs. Days, weeks, months, hours and
// minutes are decided in the page calendar; days are written in that calendar too, so a label never
// names the neighbouring day, while times of day are written in the display zone.
class CalendarRules {
public:
    static constexpr qreal hourHeight = 52;
    static constexpr int agendaLimit = 30;
    static constexpr int chipsPerDay = 3;

    // From a book made before of the bookings in the preferences' zone; its times of day are the book's.
    CalendarRules(std::shared_ptr<const CalendarBook> book, AgentPreferences preferences, CalendarState state,
                  Instant now, DateTexts display = DateTexts(), const QLocale& calendarLocale = QLocale());

    const CalendarState& state() const { return m_state; }

    // The bookings whose status is not exactly "Cancelled", in list order.
    QList<CRMBooking> active() const;
    // Every booking starting on `day`, cancelled ones too, by start text.
    QList<CRMBooking> events(QDate day) const;
    QString title() const;
    QString monthKey() const;
    // The anchor moved by `delta` weeks, or months in month mode.
    Instant step(int delta) const;

    Agenda agenda() const;
    QList<CalendarTile> summary() const;

    // The 42 days of the month grid, row by row, and the weekday names over its columns.
    QList<QDate> monthDays() const;
    QStringList monthHeader() const;
    MonthCell monthCell(QDate day) const;

    QList<QDate> weekDays() const;
    QString weekdayText(QDate day) const;
    bool isToday(QDate day) const;
    HourRange hours() const;
    QString hourLabel(int hour) const;
    bool isWorkingHour(QDate day, int hour) const;
    // The abbreviation of the preferences' zone now; empty when it names no known zone.
    QString zoneAbbreviation() const;
    // The day's blocks in a column `columnWidth` wide, in drawing order.
    QList<WeekBlock> blocks(QDate day, qreal columnWidth) const;
    // The height of the current time in `day`'s column, when it is today and inside the rows.
    std::optional<qreal> nowLine(QDate day) const;
    // Side-by-side lanes of overlapping bookings, laid out in the given order.
    static LaneMap lanes(const QList<CRMBooking>& bookings);

    // The drawer's label/value rows; empty values are dropped when shown.
    static QList<DrawerField> drawerFields(const CRMBooking& booking, const CRMSnapshot::Customers& customers,
                                           const DateTexts& display = DateTexts());

    // Short time of day in the display zone, "3:30 PM"; empty without an instant.
    static QString timeText(const std::optional<Instant>& instant, const DateTexts& display);

private:
    // Whether the booking at that place of the list is not exactly "Cancelled".
    bool isActive(qsizetype at) const;
    const CRMSnapshot::Bookings& bookings() const { return m_book->bookings(); }

    // Only the bookings: the rules outlive a refresh in the week grid, and holding the client's other
    // lists would leave their last reference to be freed with the page. Each start is read, placed on
    // its day and written once there, as the tiles, the agenda and the grids all ask.
    std::shared_ptr<const CalendarBook> m_book;
    AgentPreferences m_preferences;
    CalendarState m_state;
    Instant m_now;
    DateTexts m_display;
    PageCalendar m_cal;
};

// What the page does with the hub's pending link.
struct BookingLink {
    // A "booking:" link, which the page clears whether or not it finds the booking.
    bool consumed = false;
    std::optional<CRMBooking> booking;

    static BookingLink of(const std::optional<QString>& pending, const CRMSnapshot::Bookings& bookings);
};

} // namespace quorvane
