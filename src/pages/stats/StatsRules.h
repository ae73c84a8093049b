#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "core/Instant.h"
#include "core/Uuid.h"
#include "hub/ClientData.h"
#include "pages/stats/TimeAxis.h"

#include <QList>
#include <QString>
#include <QTimeZone>

// The Stats page's figures, derived from the client's lists for one period. Nothing here reads the
// clock or the system calendar: callers pass now and the calendar, so tests fix both.
namespace quorvane::stats {

// The calendar whose days, weeks and months group the chart's dates: the user's, not the shop's.
struct Calendar {
    QTimeZone zone;
    Qt::DayOfWeek firstWeekday = Qt::Sunday;

    // The system's zone and its locale's first day of the week.
    static Calendar system();
};

// Days under 31 are charted per day, up to 90 per week, beyond per month.
Bucket bucketFor(int days);

// Now minus the period in whole days of seconds; nothing later is cut off, so future bookings count.
Instant windowStart(Instant now, int days);

// One bar of the leads-and-calls chart.
struct Point {
    Uuid id;
    Instant date; // the start of its bucket
    int count = 0;
    QString series;
};
// One point per bucket holding a date in the window, earliest first; empty buckets get none.
QList<Point> perDay(const QList<Instant>& dates, const QString& series, int days, Instant now,
                    const Calendar& calendar);
// The start of the bucket holding `date`.
Instant bucketStart(Instant date, Bucket bucket, const Calendar& calendar);

// The chart's bars of the points, leads then calls, over every bucket from the one holding the window's
// start to the one holding now or the latest point, in the calendar's zone.
TimeBars timeBars(const QList<Point>& points, int days, Instant now, const Calendar& calendar);

// The readable creation times of the records, in list order.
QList<Instant> leadDates(const QList<CRMCustomer>& customers);
QList<Instant> callDates(const QList<CRMCall>& calls);

// Bookings starting at or after `start`; one without a readable start never counts.
QList<CRMBooking> windowBookings(const QList<CRMBooking>& bookings, Instant start);

struct Group {
    QString label;
    int count = 0;
    bool operator==(const Group&) const = default;
};
// Bookings by capitalised status ("Other" without one), most first; equal counts in first-seen order.
QList<Group> statusGroups(const QList<CRMBooking>& bookings);

struct Due {
    int overdue = 0;
    int soon = 0; // not overdue, due in 30 days or fewer (already past included)
    int later = 0;
    bool operator==(const Due&) const = default;
};
Due dueCounts(const QList<ShopCustomer>& customers);

struct Usage {
    QString label;
    qint64 customers = 0;
    bool operator==(const Usage&) const = default;
};
// The eight catalogue items with the most customers (more than 0), most first, ties in catalogue
// order, each labelled by the first 28 characters of its name.
QList<Usage> topItems(const QList<ShopCatalogItem>& catalog);
// The chart's rows: items whose labels match share one row, their bars stacked, at the first one's place.
QList<Usage> usageRows(const QList<Usage>& items);

// Everything the page shows for one period at one moment.
struct Figures {
    int leads = 0;
    int calls = 0;
    int bookings = 0;
    Due due;
    int shopCustomers = 0;
    QList<Point> points; // leads, then calls
    TimeBars bars;       // of the points
    QList<Group> groups;
    QList<Usage> usage;
};
Figures figures(const ClientData& data, int days, Instant now, const Calendar& calendar);

} // namespace quorvane::stats
