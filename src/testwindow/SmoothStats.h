#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "core/Instant.h"
#include "core/PageCalendar.h"

#include <QDate>
#include <QList>
#include <QString>

namespace quorvane {

// The figures of the test window's Stats page, derived afresh from the client's lists whenever they change.
class SmoothStats {
public:
    struct WeekBar {
        QDate week; // the week's first day
        int leads = 0;
        bool operator==(const WeekBar&) const = default;
    };
    struct StatusBar {
        QString status;
        int bookings = 0;
        bool operator==(const StatusBar&) const = default;
    };

    // The user's calendar: this computer's zone, weeks from the locale's first weekday.
    static PageCalendar userCalendar();

    // Leads per week of `calendar`, earliest first. A lead without a readable creation time still
    // counts, in the week of `now`.
    static QList<WeekBar> leadWeeks(const QList<CRMCustomer>& customers, Instant now, const PageCalendar& calendar);
    // One bar per status text exactly as sent ("Unknown" without one), in the order first met.
    static QList<StatusBar> statusBars(const QList<CRMBooking>& bookings);
    // The shop customers whose oil change is overdue on the shop's calendar.
    static int oilOverdue(const QList<ShopCustomer>& customers, Instant now);

    // Every figure of the page, from one set of the client's lists; made away from the main thread.
    struct Figures {
        QList<WeekBar> weeks;      // none without leads
        QList<StatusBar> statuses; // none without bookings
        int oilOverdue = 0;
        bool operator==(const Figures&) const = default;
    };
    static Figures figures(const QList<CRMCustomer>& customers, const QList<CRMBooking>& bookings,
                           const QList<ShopCustomer>& shops, Instant now, const PageCalendar& calendar);
};

} // namespace quorvane
