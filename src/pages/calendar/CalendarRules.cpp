/*
 * Derives what the calendar displays from a booking book, the preferences, the page state and a
 * fixed "now". Each query computes its answer afresh from those members and changes none of them,
 * so answers from one object agree with each other and no call order is needed. Days and minutes
 * come from `m_cal`, texts from `m_display`, and each booking's parsed start, day and time text
 * from the book, by its place in the list. The month side flows from `monthDays` to `monthCell`,
 * the week side from `hours` and `lanes` to `blocks`. The link lookup at the end stands apart from
 * this state.
 */
#include "pages/calendar/CalendarRules.h"

#include "hub/Formatters.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace quorvane {

namespace {

constexpr qreal laneInset = 3;
constexpr qreal laneGap = 2;
constexpr qreal minimumBlockWidth = 20;
constexpr qreal minimumBlockHeight = 24;
// Shorter bookings are drawn as if they lasted this long, so that their block stays readable.
constexpr int minimumCountedMinutes = 30;
constexpr int serviceLineMinutes = 45;
constexpr double defaultLengthSeconds = 3600;

} // namespace

// `m_cal` reads the zone from the member `m_preferences`, because the parameter has been moved
// from by then. This relies on `m_preferences` being declared before `m_cal` in the class.
CalendarRules::CalendarRules(std::shared_ptr<const CalendarBook> book, AgentPreferences preferences,
                             CalendarState state, Instant now, DateTexts display, const QLocale& calendarLocale)
    : m_book(std::move(book))
    , m_preferences(std::move(preferences))
    , m_state(std::move(state))
    , m_now(now)
    , m_display(std::move(display))
    , m_cal(m_preferences.timezone, calendarLocale)
{
}

QList<CRMBooking> CalendarRules::active() const
{
    QList<CRMBooking> kept;
    // The comparison is exact, and a booking with no status at all differs from the word, so it is
    // kept.
    for (const CRMBooking& booking : bookings())
        if (booking.status != u"Cancelled"_s)
            kept.append(booking);
    return kept;
}

QList<CRMBooking> CalendarRules::events(QDate day) const
{
    QList<CRMBooking> bookings;
    for (const BookingDays::Placed& placed : m_book->on(day))
        bookings.append(placed.booking);
    return bookings;
}

QString CalendarRules::title() const
{
    const QDate anchor = m_cal.day(m_state.anchor);
    if (m_state.showsMonth())
        return m_display.monthYear(anchor);
    const QDate first = m_cal.weekStart(anchor);
    // The range names the first and last day of the week, hence 6 days on and not 7.
    return m_display.monthDay(first) + u" – "_s + m_display.abbreviatedDate(first.addDays(6));
}

QString CalendarRules::monthKey() const { return BookingCalendar::monthKey(m_cal, m_state.anchor); }

Instant CalendarRules::step(int delta) const
{
    return BookingCalendar::step(m_cal, m_state.anchor, m_state.span(), delta);
}

QString CalendarRules::timeText(const std::optional<Instant>& instant, const DateTexts& display)
{
    return instant ? display.shortTime(*instant) : QString();
}

bool CalendarRules::isActive(qsizetype at) const { return bookings().at(at).status != u"Cancelled"_s; }

// Collects the active bookings, sorts and cuts them, then groups the rows by day. The limit is
// measured from the start of today, so a booking from earlier today is still listed; one without a
// readable start is left out.
Agenda CalendarRules::agenda() const
{
    const Instant startOfToday = m_cal.startOfDay(m_cal.day(m_now));
    const CRMSnapshot::Bookings& all = bookings();
    QList<qsizetype> listed;
    for (qsizetype at = 0; at < all.size(); ++at) {
        const auto& starts = m_book->entry(at).start;
        if (isActive(at) && starts && *starts >= startOfToday)
            listed.append(at);
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [&](qsizetype a, qsizetype b) { return CRMBooking::startTextBefore(all.at(a), all.at(b)); });
    // The cut must follow the sort, or it would keep the first 30 in list order and not the
    // earliest. The count below is taken after it and so does not exceed the limit.
    if (listed.size() > agendaLimit)
        listed.resize(agendaLimit);

    Agenda agenda;
    agenda.count = int(listed.size());
    const QDate today = m_cal.day(m_now);
    for (const qsizetype at : listed) {
        const CRMBooking& booking = all.at(at);
        const CalendarBook::Entry& entry = m_book->entry(at);
        const QDate day = entry.day;
        auto group = std::find_if(agenda.groups.begin(), agenda.groups.end(),
                                  [&](const AgendaGroup& g) { return g.day == day; });
        if (group == agenda.groups.end()) {
            QString heading = day == today              ? u"TODAY"_s
                              : day == today.addDays(1) ? u"TOMORROW"_s
                                                        : m_display.weekdayMonthDay(day).toUpper();
            agenda.groups.append({day, std::move(heading), {}});
            // Appending may move the list's storage, so the iterator from the search is replaced
            // by a fresh one.
            group = agenda.groups.end() - 1;
        }
        group->rows.append(
            {booking, entry.time, booking.name.value_or(u"Customer"_s),
             booking.service.value_or(u"Appointment"_s) + u" · "_s + booking.status.value_or(QString())});
    }
    // Groups were created in the order of start texts, which need not be the order of calendar
    // days; this sort settles it by day. Rows inside a group keep their order.
    std::stable_sort(agenda.groups.begin(), agenda.groups.end(),
                     [](const AgendaGroup& a, const AgendaGroup& b) { return a.day < b.day; });
    return agenda;
}

// One pass fills the four tiles. Today's and this week's counts include bookings that have already
// begun, whereas the requests and the next booking look solely at starts later than now.
QList<CalendarTile> CalendarRules::summary() const
{
    const QDate today = m_cal.day(m_now);
    const QDate thisWeek = m_cal.weekStart(today);
    int todayCount = 0;
    int weekCount = 0;
    qsizetype requests = 0;
    const CRMBooking* next = nullptr;
    const CRMSnapshot::Bookings& all = bookings();
    for (qsizetype at = 0; at < all.size(); ++at) {
        const CRMBooking& booking = all.at(at);
        const CalendarBook::Entry& entry = m_book->entry(at);
        const auto& starts = entry.start;
        if (!isActive(at) || !starts)
            continue;
        const QDate day = entry.day;
        // The comparison adds 1 or 0. A booking belongs to this week when its own week begins on
        // the same date as today's.
        todayCount += day == today;
        weekCount += m_cal.weekStart(day) == thisWeek;
        // Upcoming: later than now.
        if (!(*starts > m_now))
            continue;
        requests += booking.status == u"Requested"_s;
        // A booking replaces the candidate when its start text comes before, so the earliest one
        // remains whatever the list order.
        if (!next || CRMBooking::startTextBefore(booking, *next))
            next = &booking;
    }

    QString when = u"—"_s;
    QString who = u"Nothing upcoming"_s;
    if (next) {
        // The dereference relies on the loop above, which takes a booking as `next` only if the
        // book holds a start for it.
        when = m_display.weekdayTime(*instantOf(next->starts_at));
        who = next->name.value_or(u"Customer"_s) + u" · "_s + next->service.value_or(QString());
    }
    const QString todayNote = todayCount == 0 ? u"No bookings"_s : todayCount == 1 ? u"booking"_s : u"bookings"_s;
    return {{u"Today"_s, QString::number(todayCount), todayNote},
            {u"This week"_s, QString::number(weekCount), u"booked"_s},
            {u"Needs confirming"_s, QString::number(requests), u"requested"_s},
            {u"Next"_s, when, who}};
}

QList<QDate> CalendarRules::monthDays() const
{
    const QDate anchor = m_cal.day(m_state.anchor);
    const QDate monthStart(anchor.year(), anchor.month(), 1);
    // Days to show from the previous month. Adding 7 keeps the remainder from going negative: a
    // month beginning on weekday 1 with weeks that begin on 2 gives (1 - 2 + 7) % 7 = 6.
    const int lead = (PageCalendar::weekday(monthStart) - m_cal.firstWeekday() + 7) % 7;
    QList<QDate> days;
    // Six rows are enough for the longest case, 6 leading days plus 31, and a fixed count keeps
    // the grid's height from changing between months.
    for (int i = 0; i < 42; ++i)
        days.append(monthStart.addDays(i - lead));
    return days;
}

QStringList CalendarRules::monthHeader() const
{
    QStringList names;
    for (int column = 0; column < 7; ++column) {
        // Turns the calendar's numbering, where 1 is Sunday, into Qt's, where Monday is 1 and
        // Sunday 7. With a first weekday of 1, column 0 gives 0 and so 7, Sunday; with 2 it gives
        // 1, Monday.
        const int sundayBased = (column + m_cal.firstWeekday() - 1) % 7;
        names.append(m_display.weekday(sundayBased == 0 ? 7 : sundayBased).toUpper());
    }
    return names;
}

bool CalendarRules::isToday(QDate day) const { return day == m_cal.day(m_now); }

MonthCell CalendarRules::monthCell(QDate day) const
{
    const QDate anchor = m_cal.day(m_state.anchor);
    MonthCell cell;
    cell.day = day;
    cell.inMonth = day.year() == anchor.year() && day.month() == anchor.month();
    cell.today = isToday(day);
    const QList<BookingDays::Placed> placed = m_book->on(day);
    // `first` must not be asked for more than the list holds, hence the minimum. Five bookings
    // give three chips and `more` = 2; three or fewer give 0.
    for (const BookingDays::Placed& each : placed.first(std::min<qsizetype>(placed.size(), chipsPerDay)))
        cell.chips.append({each.booking, m_book->entry(each.at).time, each.booking.name.value_or(QString())});
    cell.more = int(placed.size() - cell.chips.size());
    return cell;
}

QList<QDate> CalendarRules::weekDays() const
{
    return BookingCalendar::days(m_cal, m_state.anchor, BookingCalendar::Span::Week);
}

QString CalendarRules::weekdayText(QDate day) const { return m_display.weekday(day.dayOfWeek()).toUpper(); }

// Shows an hour of margin on both sides of the working day, within limits. Opening at 540 minutes
// and closing at 1020 gives 9 - 1 = 8 to 17 + 1 = 18. The clamps keep the first hour in 0 to 8 and
// the last in 18 to 24, so there are at least ten rows.
HourRange CalendarRules::hours() const
{
    return {int(std::clamp<qint64>(m_preferences.opensAt / 60 - 1, 0, 8)),
            int(std::clamp<qint64>(m_preferences.closesAt / 60 + 1, 18, 24))};
}

QString CalendarRules::hourLabel(int hour) const
{
    // The hour is one of the page calendar on the anchor's day. It becomes an instant first and is
    // then read in the display's local time, so the label can differ from the number when the two
    // zones differ.
    return m_display.hour(m_display.local(m_cal.atHour(m_cal.day(m_state.anchor), hour)).time());
}

bool CalendarRules::isWorkingHour(QDate day, int hour) const
{
    // Judged by the hour's first minute, with closing time excluded. For 540 to 1020, hours 9 to
    // 16 count; opening at 570 would make 10 the first, because 9 × 60 lies before it.
    return m_preferences.workingDays.contains(PageCalendar::weekday(day)) && hour * 60 >= m_preferences.opensAt
           && hour * 60 < m_preferences.closesAt;
}

QString CalendarRules::zoneAbbreviation() const
{
    const QTimeZone named(m_preferences.timezone.toUtf8());
    return named.isValid() ? named.abbreviation(m_now.toDateTime()) : QString();
}

// Places bookings greedily, and expects them ordered by start. A cluster is a run of bookings
// linked by overlap, and its members share one lane count so that their widths match. For 9–11,
// 10–11 and 11–12, the first two get lanes 0 and 1 of 2, and the third starts a new cluster with
// lane 0 of 1. Bookings without a readable start get no entry.
LaneMap CalendarRules::lanes(const QList<CRMBooking>& bookings)
{
    constexpr double earliest = -std::numeric_limits<double>::infinity();
    LaneMap result;
    QList<QPair<QString, int>> cluster;
    QList<double> laneEnds;
    double clusterEnd = earliest;
    const auto flush = [&] {
        int highest = 0;
        for (const auto& entry : cluster)
            highest = std::max(highest, entry.second);
        // Lanes count from 0, so the total is the highest lane plus one. The map is keyed by
        // booking id: a repeated id keeps the entry written last.
        for (const auto& entry : cluster)
            result.insert(entry.first, {entry.second, highest + 1});
        cluster.clear();
        laneEnds.clear();
    };
    for (const CRMBooking& booking : bookings) {
        const auto starts = instantOf(booking.starts_at);
        if (!starts)
            continue;
        const double from = starts->referenceSeconds();
        const double until =
            instantOf(booking.ends_at).value_or(starts->advanced(defaultLengthSeconds)).referenceSeconds();
        // The first booking passes this test as well, since the end starts at minus infinity;
        // flushing an empty cluster adds nothing.
        if (from >= clusterEnd) {
            flush();
            clusterEnd = earliest;
        }
        // A lane is free once its last booking has ended, and an end equal to the new start
        // counts, so back-to-back bookings can share a lane.
        auto free = std::find_if(laneEnds.begin(), laneEnds.end(), [&](double laneEnd) { return laneEnd <= from; });
        int lane = int(free - laneEnds.begin());
        if (free == laneEnds.end())
            laneEnds.append(until);
        else
            *free = until;
        cluster.append({booking.id, lane});
        clusterEnd = std::max(clusterEnd, until);
    }
    // The last cluster has no later booking to close it, so it is written here.
    flush();
    return result;
}

// Turns the day's bookings into rectangles: the lane gives left edge and width, the time gives top
// and height. In a column 146 wide, lane 1 of 2 gets (146 - 6) / 2 = 70, so it starts at 73 and is
// 68 wide after the gap.
QList<WeekBlock> CalendarRules::blocks(QDate day, qreal columnWidth) const
{
    const QList<BookingDays::Placed> onDay = m_book->on(day);
    QList<CRMBooking> bookings;
    bookings.reserve(onDay.size());
    for (const BookingDays::Placed& each : onDay)
        bookings.append(each.booking);
    const LaneMap laneMap = lanes(bookings);
    const int firstMinute = hours().first * 60;
    QList<WeekBlock> placed;
    placed.reserve(onDay.size());
    for (const BookingDays::Placed& each : onDay) {
        const CRMBooking& booking = each.booking;
        const CalendarBook::Entry& entry = m_book->entry(each.at);
        const Instant starts = each.start;
        const Instant ends = instantOf(booking.ends_at).value_or(starts.advanced(defaultLengthSeconds));
        const int offset = entry.minute - firstMinute;
        // Whole minutes, raised to at least 30. This value sets both the height and whether the
        // service is shown.
        const int counted = std::max(int(std::trunc(ends.secondsSince(starts) / 60)), minimumCountedMinutes);
        // An id missing from the map yields the default lane 0 of 1, so the division below does
        // not meet a zero count.
        const Lane lane = laneMap.value(booking.id);
        const qreal laneWidth = (columnWidth - 2 * laneInset) / lane.count;
        // A start before the first shown hour is held at the top. For 10:00 to 11:30 with rows
        // from 8, the top is 52 × 120 / 60 + 1.5 = 105.5 and the height 52 × 90 / 60 - 3 = 75,
        // which leaves 1.5 points free at either end.
        const QRectF frame(lane.lane * laneWidth + laneInset, std::max<qreal>(0, hourHeight * offset / 60) + 1.5,
                           std::max(laneWidth - laneGap, minimumBlockWidth),
                           std::max(hourHeight * counted / 60 - 3, minimumBlockHeight));
        WeekBlock block{booking, frame, entry.time, booking.name.value_or(u"Booking"_s), {}};
        if (counted >= serviceLineMinutes)
            block.service = booking.service.value_or(QString());
        placed.append(std::move(block));
    }
    return placed;
}

std::optional<qreal> CalendarRules::nowLine(QDate day) const
{
    if (!isToday(day))
        return std::nullopt;
    const HourRange range = hours();
    const int minute = m_cal.minuteOfDay(m_now) - range.first * 60;
    // Both edges are excluded, so there is no line at the exact minute the rows begin or end. At
    // 10:30 with rows from 8, 150 minutes give a height of 130.
    if (minute <= 0 || minute >= range.rows() * 60)
        return std::nullopt;
    return hourHeight * minute / 60;
}

QList<DrawerField> CalendarRules::drawerFields(const CRMBooking& booking, const CRMSnapshot::Customers& customers,
                                               const DateTexts& display)
{
    const auto starts = instantOf(booking.starts_at);
    QList<DrawerField> fields{{u"Service"_s, booking.service.value_or(QString())},
                              {u"Starts"_s, starts ? display.completeDateTime(*starts) : QString()},
                              {u"Ends"_s, timeText(instantOf(booking.ends_at), display)}};
    // Phone and email rows appear only when the booking names a customer found in the list;
    // otherwise the drawer has the three rows above.
    if (booking.customer_id) {
        const auto customer = std::find_if(customers.begin(), customers.end(),
                                           [&](const CRMCustomer& c) { return c.id == *booking.customer_id; });
        if (customer != customers.end()) {
            fields.append({u"Phone"_s, phoneText(customer->phone)});
            fields.append({u"Email"_s, customer->email.value_or(QString())});
        }
    }
    return fields;
}

// Three outcomes: no link or another prefix leaves the result unconsumed, a known id returns a
// copy of its booking, and an unknown id is consumed with no booking. For "booking:42" the id
// looked up is "42".
BookingLink BookingLink::of(const std::optional<QString>& pending, const CRMSnapshot::Bookings& bookings)
{
    const QString prefix = u"booking:"_s;
    if (!pending || !pending->startsWith(prefix))
        return {};
    const QString id = pending->mid(prefix.size());
    const auto found = std::find_if(bookings.begin(), bookings.end(),
                                    [&](const CRMBooking& booking) { return booking.id == id; });
    return {true, found == bookings.end() ? std::nullopt : std::optional(*found)};
}

} // namespace quorvane
