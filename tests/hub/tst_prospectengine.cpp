/*
 * Tests how shop customers are scored as prospects to contact, along with the ordering and
 * calendar code beside it. The ladder rows give ProspectEngine::evaluate one customer at a time
 * and pin the score, the reasons in order, the service offered and the blocking text. Later tests
 * run ProspectEngine::prospects over whole lists and hold it to evaluate, and hold ProspectOrder,
 * ShopCalendar and vehicleYear to a second computation of the same answer. The current moment is
 * passed in as a fixed Instant, so the scores do not depend on the day of the run.
 */
#include "hub/ProspectEngine.h"
#include "hub/ProspectOrder.h"
#include "hub/ShopCalendar.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <numeric>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// The zone comes from shopTimeZone(), not from the machine. The default time of 00:30 means that a
// day worked out in a zone further west comes out one too early, which makes the mistake visible.
Instant toronto(int year, int month, int day, int hour = 0, int minute = 30)
{
    return Instant::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), shopTimeZone()));
}

// Half an hour into a shop day: the machine's own zone (Vancouver) still reads the day before.
const Instant june = toronto(2026, 6, 16);
// The first night after clocks go forward, and the first after they go back.
const Instant march = toronto(2026, 3, 9);
// The date also selects the season: the winter reasons in the rows below come from this moment,
// the spring one from march.
const Instant november = toronto(2026, 11, 2);

// In seconds, the unit Instant::advanced takes. A step of this size is 24 elapsed hours, so the
// shop's wall time shifts by an hour when the step crosses a clock change.
constexpr double day = 86400;
// At most 3 contacts in a year, and 90 days between one contact and the next; the expected blocked
// texts are built on these two numbers.
const ProspectRules rules{3, 90};

// The input of one ladder row. An absent detail or contact reaches evaluate as a null pointer.
// Qt's meta-type system needs the default constructor to make an empty value; the other
// constructor lets a row stop after the last argument it cares about.
struct LadderCase {
    ShopCustomer customer;
    Instant now = june;
    std::optional<ShopDetail> detail;
    std::optional<ContactRecord> contact;
    QList<ShopCustomer> household;

    LadderCase() = default;
    LadderCase(ShopCustomer customer, Instant now = june, std::optional<ShopDetail> detail = {},
               std::optional<ContactRecord> contact = {}, QList<ShopCustomer> household = {})
        : customer(std::move(customer))
        , now(now)
        , detail(std::move(detail))
        , contact(std::move(contact))
        , household(std::move(household))
    {
    }
};

// A shop customer with only the fields a case sets.
struct Shop {
    ShopCustomer c;
    Shop(const QString& id, const QString& name)
    {
        c.id = id;
        c.name = name;
    }
    // Returns the builder by reference, as the other setters do, so that calls can be chained in
    // one expression.
    Shop& visits(qint64 v)
    {
        c.visit_count = v;
        return *this;
    }
    Shop& lastVisit(const QString& v)
    {
        c.last_visit = v;
        return *this;
    }
    Shop& tags(const QList<QString>& v)
    {
        c.service_tags = v;
        return *this;
    }
    Shop& oilType(const QString& v)
    {
        c.oil_type = v;
        return *this;
    }
    Shop& oilDue(const QString& v)
    {
        c.oil_due_date = v;
        return *this;
    }
    Shop& checkDue(const QString& v)
    {
        c.service_check_due = v;
        return *this;
    }
    // A day count supplied with the record, negative when overdue. The row with the 9-character
    // due date relies on it when oil_due_date cannot be read.
    Shop& daysUntilDue(qint64 v)
    {
        c.daysUntilDue = v;
        return *this;
    }
    Shop& optOut()
    {
        c.opt_out = true;
        return *this;
    }
    Shop& vehicles(const QList<ShopVehicle>& v)
    {
        c.vehicles = v;
        return *this;
    }
    // Being implicit, this lets a chain of setters stand wherever a ShopCustomer is expected. It
    // returns a copy, so later calls on the builder do not reach customers already made.
    operator ShopCustomer() const { return c; }
};

// lastKm and last_km are two separate fields of the record. Each is left untouched unless given,
// so a row can supply either one, both or neither.
ShopVehicle vehicle(const QString& description, std::optional<QString> lastKm = {}, std::optional<QString> last_km = {})
{
    ShopVehicle v;
    v.description = description;
    if (lastKm)
        v.lastKm = Loose(lastKm);
    if (last_km)
        v.last_km = Loose(last_km);
    return v;
}

// Keeps the visits in the order given, so a row can list the oldest first and check that the
// engine goes by date instead of position.
ShopDetail history(QList<std::pair<QString, QList<QString>>> visits)
{
    ShopDetail detail;
    for (const auto& [date, lines] : visits) {
        ShopDetail::Visit visit;
        visit.invoice_date = date;
        for (const QString& line : lines)
            visit.lines.append(ShopDetail::Line{line, {}});
        detail.visits.append(visit);
    }
    return detail;
}

ContactRecord contacted(QList<Instant> dates, std::optional<Instant> snoozedUntil = {})
{
    return ContactRecord{std::move(dates), snoozedUntil};
}

// The due date is the day of the june moment, so at june each of these customers has 45 points
// before any for the household, enough to be listed. Phone and last visit stay empty when not
// given.
ShopCustomer named(const QString& id, const QString& name, std::optional<QString> phone = {},
                   std::optional<QString> lastVisit = {})
{
    ShopCustomer customer = Shop(id, name).oilDue(u"2026-06-16"_s);
    customer.phone = std::move(phone);
    customer.last_visit = std::move(lastVisit);
    return customer;
}

} // namespace

// Must stand at global scope, outside the unnamed namespace. It makes LadderCase known to Qt's
// meta-type system, which carries the values of a test column.
Q_DECLARE_METATYPE(LadderCase)

class ProspectEngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot first and skips the test functions if it fails. On a machine set to
    // the shop's own zone, code that wrongly used local time would still pass, so the run needs
    // another zone.
    void initTestCase()
    {
        // Days must be the shop's, whatever zone the machine runs in.
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("America/Vancouver"));
    }

    // Each row is an input followed by its expected outcome. Where kept is false the remaining
    // columns are fillers that ladder() does not read. Scores are sums of points gained and lost,
    // clamped to the range 0 to 100.
    void ladder_data()
    {
        QTest::addColumn<LadderCase>("input");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("score");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("blocked"); // empty: none

        // June 4 is 12 days before june. The oil type is padded and in mixed case because the
        // service text has to show it trimmed and in lower case.
        const ShopCustomer overdue12 =
            Shop(u"c1"_s, u"Pat Doe"_s).oilType(u" 5W-30 Synthetic\t"_s).oilDue(u"2026-06-04"_s);
        const QStringList overdue12Reasons{u"Oil change overdue by 12 days (due Jun 4)"_s};
        const QString synthetic = u"Oil change (5w-30 synthetic)"_s;
        const ShopCustomer dueToday = Shop(u"c1"_s, u"Pat Doe"_s).oilDue(u"2026-06-16"_s);

        QTest::newRow("opted out, oil overdue") << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilDue(u"2026-06-04"_s).optOut()}
                                                << false << 0 << QStringList() << QString() << QString();
        // A snooze holds only while its end lies after now. An end one day ahead drops the
        // customer; an end in the past, or exactly now, leaves the full 56 points.
        QTest::newRow("snoozed until tomorrow") << LadderCase{overdue12, june, {}, contacted({}, june.advanced(day))}
                                                << false << 0 << QStringList() << QString() << QString();
        QTest::newRow("snooze ended yesterday") << LadderCase{overdue12, june, {}, contacted({}, june.advanced(-day))}
                                                << true << 56 << overdue12Reasons << synthetic << QString();
        QTest::newRow("snooze ends exactly now") << LadderCase{overdue12, june, {}, contacted({}, june)} << true << 56
                                                 << overdue12Reasons << synthetic << QString();

        // Overdue oil is worth 55 points at 1 day, 56 at 12 days and no more than 70, reached
        // here. An oil type of spaces alone adds nothing to the service text.
        QTest::newRow("oil 200 days overdue: the bonus stops at 15")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilType(u"  "_s).oilDue(u"2025-11-28"_s)} << true << 70
            << QStringList{u"Oil change overdue by 200 days (due Nov 28)"_s} << u"Oil change"_s << QString();
        // The day as written counts, not the moment. 23:00 at -08:00 is already 03:00 on June 16
        // in Toronto, yet the due date has to stay June 15, one day overdue.
        QTest::newRow("oil 1 day overdue, read in the shop's zone")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilDue(u"2026-06-15T23:00:00-08:00"_s)} << true << 55
            << QStringList{u"Oil change overdue by 1 day (due Jun 15)"_s} << u"Oil change"_s << QString();
        QTest::newRow("oil due today") << LadderCase{dueToday} << true << 45 << QStringList{u"Oil change due today"_s}
                                       << u"Oil change"_s << QString();
        QTest::newRow("oil due in 1 day") << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilDue(u"2026-06-17"_s)} << true << 45
                                          << QStringList{u"Oil change due in 1 day"_s} << u"Oil change"_s << QString();
        // The points fall as the due date moves away: 45 for today or tomorrow, 28 at 15 days. At
        // 31 days, in the next row, the date no longer counts as due and the customer is dropped.
        QTest::newRow("oil due in 15 days")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilDue(u"2026-07-01"_s)} << true << 28
            << QStringList{u"Oil change due in 15 days"_s} << u"Oil change"_s << QString();
        QTest::newRow("oil due in 31 days: nothing to offer")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilDue(u"2026-07-17"_s)} << false << 0 << QStringList() << QString()
            << QString();
        // "2026-06-0" is too short to be a date, so the count of -12 is used. The score equals
        // that of a date 12 days past, but the text cannot name a due day.
        QTest::newRow("9-character due date: the server's day count stands")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilDue(u"2026-06-0"_s).daysUntilDue(-12)} << true << 56
            << QStringList{u"Oil change overdue by 12 days"_s} << u"Oil change"_s << QString();

        // March 13 to June 16 is 95 days, told as 3 months. The oil_change tag brings 20 points:
        // the same visit without a tag scores 23 two rows below.
        QTest::newRow("oil tag, last visit 95 days ago")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).lastVisit(u"2026-03-13"_s).tags({u"oil_change"_s})} << true << 43
            << QStringList{u"Last oil change about 3 months ago (3–6 month interval)"_s,
                           u"Last visit 3 months ago (Mar 13)"_s, u"≈5,000 km driven since last visit (est.)"_s,
                           u"History: Oil Change"_s}
            << u"Oil change"_s << QString();
        // The distance goes with the months in the visit line: 3 give 5,000 km, 6 give 10,000 km
        // and, in the row clamped at 100, 8 give 13,500 km. The brake_PADS tag shows that the
        // history line sets its own capitals.
        QTest::newRow("oil tag, last visit 200 days ago")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).lastVisit(u"2025-11-28"_s).tags({u"oil_change"_s, u"brake_PADS"_s})}
            << true << 56
            << QStringList{u"Last oil change about 6 months ago (3–6 month interval)"_s,
                           u"Last visit 6 months ago (Nov 28)"_s, u"≈10,000 km driven since last visit (est.)"_s,
                           u"History: Oil Change, Brake Pads"_s}
            << u"Oil change"_s << QString();
        // A score of 23 is below the 45 asked of a customer with nothing due, but the estimated
        // distance counts as a due mark. With no particular work to offer, the service is a
        // check-up visit.
        QTest::newRow("no tag, last visit 95 days ago: the distance keeps it")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).lastVisit(u"2026-03-13"_s)} << true << 23
            << QStringList{u"Last visit 3 months ago (Mar 13)"_s, u"≈5,000 km driven since last visit (est.)"_s}
            << u"Check-up visit"_s << QString();
        QTest::newRow("last visit 70 days ago only") << LadderCase{Shop(u"c1"_s, u"Pat"_s).lastVisit(u"2026-04-07"_s)}
                                                     << false << 0 << QStringList() << QString() << QString();
        // A visit 59 days ago gives no reason of its own, so the overdue service check alone keeps
        // this customer.
        QTest::newRow("last visit 59 days ago, service check overdue")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).lastVisit(u"2026-04-18"_s).checkDue(u"2026-06-10"_s)} << true << 25
            << QStringList{u"Service check overdue since Jun 10"_s} << u"Service check"_s << QString();
        // June 16 to July 16 is 30 days, which still counts and adds 10 to the 45 for the oil
        // change. The service offered stays that of the first reason.
        QTest::newRow("service check due in 30 days after the oil change")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilDue(u"2026-06-17"_s).checkDue(u"2026-07-16"_s)} << true << 55
            << QStringList{u"Oil change due in 1 day"_s, u"Service check due Jul 16"_s} << u"Oil change"_s << QString();

        // 10 + 5 mileage + 5 age + 8 visits + 8 winter tires + 3 winter prep + 5 vehicles.
        const ShopCustomer score44 = Shop(u"c1"_s, u"Pat"_s)
                                         .visits(3)
                                         .vehicles(
                                             {vehicle(u"2014 Hatch LX"_s, {}, u"150000"_s), vehicle(u"2020 Van"_s)});
        // Without a due mark a customer needs 45 points, so this one falls a single point short.
        // The mileage is given through last_km only, and its 5 points are still part of the sum.
        QTest::newRow("score 44 without a due mark")
            << LadderCase{score44, november} << false << 0 << QStringList() << QString() << QString();
        // The same, with a household member serviced lately in place of the mileage.
        ShopCustomer score45 = score44;
        // Dropping the mileage takes away 5 points and the household member adds 6: 44 - 5 + 6 =
        // 45, just enough to be kept.
        score45.vehicles = QList<ShopVehicle>{vehicle(u"2014 Hatch LX"_s), vehicle(u"2020 Van"_s)};
        QTest::newRow("score 45 without a due mark")
            << LadderCase{score45, november, {}, {}, {named(u"c2"_s, u"Sam Doe"_s, {}, u"2026-10-01"_s)}} << true << 45
            << QStringList{u"12-year-old vehicle (2014)"_s,
                           u"Regular customer: 3 visits"_s,
                           u"Winter tire changeover season"_s,
                           u"Winter prep: battery and coolant check"_s,
                           u"2 vehicles on file"_s,
                           u"Same household as Sam Doe (serviced Oct)"_s}
            << u"Winter tire changeover"_s << QString();

        // The trailer's 999999 must not show up: its lastKm is present but unreadable, and the
        // odometer reported is the first vehicle's 152,340. The line break and space around that
        // vehicle's description serve the trimming check in ladder().
        QTest::newRow("clamped at 100")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s)
                              .visits(5)
                              .lastVisit(u"2025-10-09"_s)
                              .oilDue(u"2025-11-28"_s)
                              .checkDue(u"2026-06-01"_s)
                              .vehicles({vehicle(u" 2014 Hatch LX\n"_s, u"152340"_s),
                                         vehicle(u"Trailer"_s, u"n/a"_s, u"999999"_s)})}
            << true << 100
            << QStringList{u"Oil change overdue by 200 days (due Nov 28)"_s,
                           u"Last visit 8 months ago (Oct 9)"_s,
                           u"Service check overdue since Jun 1"_s,
                           u"≈13,500 km driven since last visit (est.) · last odometer 152,340 km"_s,
                           u"High mileage: 152,340 km"_s,
                           u"12-year-old vehicle (2014)"_s,
                           u"Regular customer: 5 visits"_s,
                           u"2 vehicles on file"_s}
            << u"Oil change"_s << QString();
        // Oil due in 15 days is worth 28 and a reached contact limit costs 30, so the sum of -2
        // becomes 0. The due mark still keeps the customer in the result, with the blocked text
        // explaining the hold.
        QTest::newRow("clamped at 0, kept for its due mark")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilDue(u"2026-07-01"_s),
                          june,
                          {},
                          contacted({june.advanced(-10 * day), june.advanced(-100 * day), june.advanced(-200 * day)})}
            << true << 0 << QStringList{u"Oil change due in 15 days"_s} << u"Oil change"_s
            << u"Contact limit reached (3 of 3 this year)"_s;

        // February 15 to June 16 is 121 days, too long ago for the 6 household points, though the
        // reason is still given. 09:00 UTC is 04:00 in Toronto, so Old Visit and Same Day share
        // one shop day, and Same Day is the one named. The member without a visit is passed over.
        QTest::newRow("household member serviced 121 days ago: no points")
            << LadderCase{dueToday,
                          june,
                          {},
                          {},
                          {named(u"c2"_s, u"Old Visit"_s, {}, u"2026-02-15"_s), named(u"c3"_s, u"Never In"_s),
                           named(u"c4"_s, u"Same Day"_s, {}, u"2026-02-15T09:00:00Z"_s)}}
            << true << 45 << QStringList{u"Oil change due today"_s, u"Same household as Same Day (serviced Feb)"_s}
            << u"Oil change"_s << QString();
        // The month is followed by its year because that differs from the year of now.
        QTest::newRow("household member serviced last year")
            << LadderCase{dueToday, june, {}, {}, {named(u"c2"_s, u"Sam Doe"_s, {}, u"2025-12-20"_s)}} << true << 45
            << QStringList{u"Oil change due today"_s, u"Same household as Sam Doe (serviced Dec 2025)"_s}
            << u"Oil change"_s << QString();

        // The contact 400 days back is outside the year, which leaves 3 of 3. The limit costs 30
        // points, 45 - 30 = 15, and replaces the 20 points for a contact within the gap instead of
        // adding to them, although the latest contact was 10 days ago.
        QTest::newRow("contacts: 3 of 3, an older one not counted")
            << LadderCase{dueToday,
                          june,
                          {},
                          contacted({june.advanced(-400 * day), june.advanced(-200 * day), june.advanced(-100 * day),
                                     june.advanced(-10 * day)})}
            << true << 15 << QStringList{u"Oil change due today"_s} << u"Oil change"_s
            << u"Contact limit reached (3 of 3 this year)"_s;
        // june is 00:30, so 600 seconds earlier is 00:20 on the same shop day. A contact within
        // the gap costs 20 points: 45 - 20 = 25.
        QTest::newRow("contacts: today with gap 90")
            << LadderCase{dueToday, june, {}, contacted({june.advanced(-600)})} << true << 25
            << QStringList{u"Oil change due today"_s} << u"Oil change"_s
            << u"Contacted today · next contact allowed in 90 days"_s;
        // An hour earlier is 23:30 on June 15. Calendar days are counted, not elapsed hours, so
        // this is 1 day ago and 90 - 1 = 89 days remain.
        QTest::newRow("contacts: before the shop's midnight is yesterday")
            << LadderCase{dueToday, june, {}, contacted({june.advanced(-3600)})} << true << 25
            << QStringList{u"Oil change due today"_s} << u"Oil change"_s
            << u"Contacted 1 day ago · next contact allowed in 89 days"_s;
        // Beyond the 90-day gap and below the limit, a contact costs no points; it is mentioned
        // among the reasons and nothing is blocked.
        QTest::newRow("contacts: 100 days ago")
            << LadderCase{dueToday, june, {}, contacted({june.advanced(-100 * day)})} << true << 45
            << QStringList{u"Oil change due today"_s, u"Contacted 1 of 3 times this year"_s} << u"Oil change"_s
            << QString();
        QTest::newRow("contacts: a future one is ignored")
            << LadderCase{dueToday, june, {}, contacted({june.advanced(3600)})} << true << 45
            << QStringList{u"Oil change due today"_s} << u"Oil change"_s << QString();

        // The 45 for oil due tomorrow and 11 for the two winter reasons make 56. The tag is
        // recognised whatever its case, and a car of 7 years gets no line about its age.
        QTest::newRow("november: tire work and an older vehicle, due across the clock change")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s)
                              .lastVisit(u"2026-09-20"_s)
                              .tags({u"WINTER_tires"_s})
                              .oilDue(u"2026-11-03"_s)
                              .vehicles({vehicle(u"2019 Sedan"_s)}),
                          november}
            << true << 56
            << QStringList{u"Oil change due in 1 day"_s, u"Winter tire season · had tire work here before"_s,
                           u"Winter prep: battery and coolant check"_s, u"History: Winter Tires"_s}
            << u"Oil change"_s << QString();
        // With a visit on October 1 the winter tire reason is left out, so only the 45 points for
        // the oil change remain.
        QTest::newRow("november: visited since October")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).lastVisit(u"2026-10-01"_s).oilDue(u"2026-11-02"_s), november} << true
            << 45 << QStringList{u"Oil change due today"_s} << u"Oil change"_s << QString();
        // March 8 lasts only 23 hours in Toronto, so from its start to 00:30 on March 9 is 23.5
        // hours. Dividing elapsed time by 24 hours would give 0 days; the answer has to be 1. The
        // score is 55 plus 8 for the tire season.
        QTest::newRow("march: overdue across the clock change, spring tires")
            << LadderCase{Shop(u"c1"_s, u"Pat"_s).oilDue(u"2026-03-08"_s), march} << true << 63
            << QStringList{u"Oil change overdue by 1 day (due Mar 8)"_s, u"Spring tire changeover season"_s}
            << u"Oil change"_s << QString();

        const ShopCustomer plain = Shop(u"c1"_s, u"Pat"_s);
        // The February visit is listed second but is the newer, so its advice is used and the
        // wiper blades are not mentioned. The marker is removed both before and after the text,
        // and what remains becomes the service.
        QTest::newRow("declined work, newest visit first")
            << LadderCase{plain, june,
                          history(
                              {{u"2025-12-02"_s, {u"Recommended: wiper blades"_s}},
                               {u"2026-02-10"_s, {u"Brake inspection"_s, u"Declined: front brake pads (declined)"_s}}})}
            << true << 22 << QStringList{u"Declined front brake pads in Feb"_s} << u"front brake pads"_s << QString();
        // Exactly 61 characters, one more than fits. The cut keeps the first 57, of which the last
        // is the space after "next", and adds an ellipsis.
        const QString sixtyOne = u"rear suspension bushings and sway bar link, monitor next time"_s;
        // The marker is recognised in capitals too, and the shortened text is used in the reason
        // and the service alike.
        QTest::newRow("recommended work over 60 characters, last year")
            << LadderCase{plain, june, history({{u"2025-11-03T15:00:00Z"_s, {u"RECOMMENDED: "_s + sixtyOne}}})} << true
            << 22 << QStringList{u"Recommended "_s + sixtyOne.first(57) + u"… in Nov 2025"_s}
            << sixtyOne.first(57) + u'…' << QString();
        // With no readable visit date the advice still counts for its 22 points; the reason simply
        // ends without a month. Here the marker appears only after the text.
        QTest::newRow("advice from a visit without a readable date")
            << LadderCase{plain, june, history({{u"n/a"_s, {u"Tires worn (recommended)"_s}}})} << true << 22
            << QStringList{u"Recommended Tires worn"_s} << u"Tires worn"_s << QString();
    }

    // Runs one row through evaluate and compares the result with the row's columns; QTEST looks up
    // the expected column by its name.
    void ladder()
    {
        QFETCH(LadderCase, input);
        QFETCH(bool, kept);

        const std::optional<Prospect> prospect = ProspectEngine::evaluate(
            input.customer, input.household, input.detail ? &*input.detail : nullptr,
            input.contact ? &*input.contact : nullptr, rules, input.now);
        QCOMPARE(prospect.has_value(), kept);
        // Reached only when the row agrees on whether the customer is kept, since a failing
        // QCOMPARE returns. A dropped customer has nothing further to compare.
        if (!prospect)
            return;
        QTEST(prospect->score, "score");
        QTEST(prospect->reasons, "reasons");
        QTEST(prospect->service, "service");
        QTEST(prospect->blocked.value_or(QString()), "blocked");
        QCOMPARE(prospect->id, input.customer.id);
        QCOMPARE(*prospect->customer, input.customer);
        // The first vehicle's description, trimmed at both ends ("clamped at 100" has one padded).
        const QList<ShopVehicle> vehicles = input.customer.vehicles.value_or(QList<ShopVehicle>());
        // A customer without vehicles, or whose first vehicle has no description, must give an
        // empty text.
        QCOMPARE(prospect->vehicle,
                 vehicles.isEmpty() ? QString() : vehicles.first().description.value_or(QString()).trimmed());
    }

    // Households are the customers whose phones share their last ten digits; the list order is the
    // scoring order, with names then ids breaking ties.
    void prospects()
    {
        // The phones of Bob and Cy differ in form but share their last ten digits. Ann and ann
        // share only seven digits, and Zed appears twice with one id, so neither pair forms a
        // household.
        const QList<ShopCustomer> customers{
            named(u"c5"_s, u"Bob"_s, u"+1 (416) 555-0101"_s, u"2026-05-01"_s),
            named(u"c6"_s, u"Cy"_s, u"416.555.0101"_s),
            named(u"c3"_s, u"ann"_s, u"555-0101"_s),
            named(u"c1"_s, u"Ann"_s, u"555-0101"_s),
            named(u"c2"_s, u"anna"_s),
            named(u"c4"_s, u"Zed"_s, u"(416) 555 0199"_s),
            named(u"c4"_s, u"Zed"_s, u"(416) 555 0199"_s),
        };
        const QList<Prospect> result = ProspectEngine::prospects(customers, {}, {}, rules, june);

        QStringList order;
        for (const Prospect& p : result)
            order.append(p.id + u' ' + p.customer->name + u' ' + QString::number(p.score));
        // Cy leads with 45 plus 6 because Bob was serviced in May; Bob gets nothing for Cy, who
        // has no visit. Ann and ann count as the same name, so c1 comes before c3 by id. Both
        // records of c4 stay in the result.
        QCOMPARE(order, (QStringList{u"c6 Cy 51"_s, u"c1 Ann 45"_s, u"c3 ann 45"_s, u"c2 anna 45"_s, u"c5 Bob 45"_s,
                                     u"c4 Zed 45"_s, u"c4 Zed 45"_s}));
        QCOMPARE(result[0].reasons.last(), u"Same household as Bob (serviced May)"_s);
        QCOMPARE(result[4].reasons.last(), u"Same household as Cy"_s);
        // Seven digits are no household; nor is a customer its own.
        QCOMPARE(result[1].reasons, QStringList{u"Oil change due today"_s});
        QCOMPARE(result[5].reasons, QStringList{u"Oil change due today"_s});
    }

    // A prospect shares its customer with the list it was scored from: it must keep the record when the
    // client replaces that list, and equal a prospect scored from an equal list.
    void prospectsOutliveTheirList()
    {
        QList<ShopCustomer> customers{named(u"c1"_s, u"Ann"_s), named(u"c2"_s, u"Bob"_s)};
        const QList<Prospect> scored = ProspectEngine::prospects(customers, {}, {}, rules, june);
        // Building the list from iterators copies the elements. A plain QList copy would share
        // storage with customers, so it would hold the very records whose survival is being
        // tested, and the pointer check below could not tell the two lists apart.
        const QList<ShopCustomer> copy(customers.cbegin(), customers.cend());
        // Gives up this variable's hold on the scored list before its records are read through the
        // prospects.
        customers = {named(u"c3"_s, u"Cy"_s)};

        QCOMPARE(scored.size(), 2);
        QCOMPARE(*scored[0].customer, copy[0]);
        QCOMPARE(scored[1].customer->name, u"Bob"_s);
        const QList<Prospect> again = ProspectEngine::prospects(copy, {}, {}, rules, june);
        // Two pointers are compared here and must differ, while the next line requires equal
        // prospects: equality has to look at the customer record, not at its address.
        QVERIFY(again[0].customer != scored[0].customer);
        QCOMPARE(again, scored);
        Prospect other = again[1];
        // The shared record is const, so a changed copy is put in its place. With the name in that
        // record as the only difference, the two prospects must be unequal.
        ShopCustomer renamed = *other.customer;
        renamed.name = u"Rob"_s;
        other.customer = std::make_shared<const ShopCustomer>(renamed);
        QVERIFY(other != scored[1]);
    }

    // A pass over many customers shares work between them (households, texts made once per value); each
    // customer must still read as scored alone. The customers vary every field a shared text depends on,
    // so two customers agreeing on one value differ on the next.
    void prospectsAgreeWithEvaluate_data()
    {
        QTest::addColumn<Instant>("now");
        QTest::addColumn<int>("count");
        QTest::newRow("June") << june << 240;
        QTest::newRow("after clocks go back") << november << 240;
        QTest::newRow("after clocks go forward") << march << 240;
        // A long list is scored in slices side by side; the joined result must read the same.
        QTest::newRow("a long list") << june << 4800;
    }
    // Builds a varied list, scores it in one pass, then scores each customer alone with a
    // household gathered by a plain search. Both ways must agree on who is kept and on the whole
    // prospect.
    void prospectsAgreeWithEvaluate()
    {
        QFETCH(Instant, now);
        QFETCH(int, count);
        const QList<QString> tagPool{u"oil_change"_s, u"winter_tires"_s, u"brakes"_s, u"tyre rotation"_s, u"ac"_s};
        QList<ShopCustomer> customers;
        ContactLog contacts;
        QMap<QString, ShopDetail> details;
        for (int i = 0; i < count; ++i) {
            const QDate base(2026, 1, 1);
            // Ids repeat after 230 customers and names after 17. So even the short lists hold
            // different records under one id, and two records agree in both id and name only when
            // they stand a multiple of 3910 apart, which happens only in the long list.
            Shop shop(u"id%1"_s.arg(i % 230, 3, 10, QChar(u'0')), u"Name %1"_s.arg(i % 17));
            // The minus applies before the remainder, which therefore runs from -399 to 0. Last
            // visits fall between March 28, 2025 and May 1, 2026, so in the March run some of them
            // lie in the future.
            shop.visits(i % 6).lastVisit(base.addDays(-(i * 7) % 400 + 120).toString(u"yyyy-MM-dd"_s));
            if (i % 5 != 0)
                shop.oilDue(QDate(2026, 6, 16).addDays(i % 45 - 25).toString(u"yyyy-MM-dd"_s));
            else
                shop.daysUntilDue(i % 40 - 10);
            // Every third customer has no service check date; the others range from 20 days before
            // June 1 to 29 days after.
            if (i % 3 != 0)
                shop.checkDue(QDate(2026, 6, 1).addDays(i % 50 - 20).toString(u"yyyy-MM-dd"_s));
            QList<QString> tags;
            // Takes up to five tags in steps of 1 to 4 through a pool of five. As 5 is prime, no
            // tag repeats within one customer, while the order differs between customers.
            for (int t = 0; t < i % 6; ++t)
                tags.append(tagPool[(i + t * (i % 4 + 1)) % tagPool.size()]);
            shop.tags(tags).oilType(i % 4 == 0 ? u" Synthetic "_s : u"blend"_s);
            // The odometer grows with i, so no two records are equal. The search by record further
            // down depends on that.
            QList<ShopVehicle> vehicles{vehicle(u"%1 Hatch"_s.arg(1995 + i % 30), QString::number(100000 + i * 997))};
            if (i % 7 == 0)
                vehicles.append(vehicle(u"Van"_s));
            shop.vehicles(vehicles);
            ShopCustomer customer = shop;
            // The number is derived from the id's own index, so records with the same id share a
            // phone. The 230 ids fall on 40 numbers, which gives households of five or six ids.
            customer.phone = u"+1 416 555 %1"_s.arg(i % 230 % 40, 4, 10, QChar(u'0'));
            customers.append(customer);
            if (i % 9 == 0)
                contacts.insert(customer.id, contacted({now.advanced(-double(i % 120) * day)}));
            if (i % 11 == 0)
                details.insert(customer.id,
                               history({{base.addDays(i).toString(u"yyyy-MM-dd"_s), {u"Declined: rear pads"_s}}}));
        }

        const QList<Prospect> pass = ProspectEngine::prospects(customers, details, contacts, rules, now);
        // Filled in the order of customers, one entry for each, so place[i] belongs to
        // customers[i].
        QList<qsizetype> place; // of each customer in the pass; past its end when dropped
        QList<QString> keys;
        for (const ShopCustomer& customer : customers)
            keys.append(ProspectEngine::digits(customer.phone));
        for (qsizetype i = 0; i < customers.size(); ++i) {
            const ShopCustomer& customer = customers[i];
            QList<ShopCustomer> household;
            for (qsizetype j = 0; j < customers.size(); ++j) {
                // Matching on the key alone is enough because each phone made above has at least
                // ten digits. Were some keys empty, customers without a usable number would be
                // joined into one household here.
                if (customers[j].id != customer.id && keys[j] == keys[i])
                    household.append(customers[j]);
            }
            const auto detail = details.constFind(customer.id);
            const auto contact = contacts.constFind(customer.id);
            const std::optional<Prospect> alone = ProspectEngine::evaluate(
                customer, household, detail == details.cend() ? nullptr : &*detail,
                contact == contacts.cend() ? nullptr : &*contact, rules, now);
            // The id does not identify a record, since ids repeat, so the whole customer is
            // compared too.
            const auto found = std::find_if(pass.cbegin(), pass.cend(), [&](const Prospect& p) {
                return p.id == customer.id && *p.customer == customer;
            });
            // When a customer is missing from the pass, evaluate must have dropped it as well.
            // This check also makes it valid to dereference found below.
            QCOMPARE(found != pass.cend(), alone.has_value());
            if (alone)
                QCOMPARE(*found, *alone);
            place.append(found - pass.cbegin());
        }
        // Guards against an empty comparison: if nearly everyone were dropped, the agreement above
        // would prove little.
        QVERIFY(pass.size() > 100);
        // Customers alike in score, name and id keep their list order.
        for (qsizetype i = 0; i < customers.size(); ++i) {
            // Looks at each pair once, with i earlier in the list than j. A place equal to
            // pass.size() means dropped, so it is tested before being used as an index.
            for (qsizetype j = i + 1; j < customers.size(); ++j) {
                if (place[i] < pass.size() && place[j] < pass.size() && customers[i].id == customers[j].id
                    && customers[i].name == customers[j].name && pass[place[i]].score == pass[place[j]].score)
                    QVERIFY(place[i] < place[j]);
            }
        }
    }

    // The pass orders by counting; the order is the stable sort by score, name place and id.
    void bestFirstIsTheStableSort_data()
    {
        // The last three columns say how many different scores, name places and ids are spread
        // over the entries; small numbers force ties. They are at least 1 even for the empty row
        // because they serve as divisors.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("scores");
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("ids");
        QTest::newRow("none") << 0 << 1 << 1 << 1;
        QTest::newRow("one") << 1 << 1 << 1 << 1;
        QTest::newRow("every score from 0 to 100") << 3000 << 101 << 40 << 3000;
        QTest::newRow("few scores, many names") << 3000 << 3 << 2000 << 3000;
        QTest::newRow("alike but for their ids") << 500 << 1 << 1 << 120;
        // At most 2 × 3 × 4 = 24 combinations for 500 entries, so many are alike in every key and
        // only their original position decides the order.
        QTest::newRow("alike in all three") << 500 << 2 << 3 << 4;
    }
    void bestFirstIsTheStableSort()
    {
        QFETCH(int, count);
        QFETCH(int, scores);
        QFETCH(int, places);
        QFETCH(int, ids);
        // The ids go in out of order, so an id's position in the pool does not give away its rank.
        // They compare as text, where id10 comes before id2.
        QList<QString> idPool;
        for (int i = 0; i < ids; ++i)
            idPool.append(u"id%1"_s.arg((i * 7919) % ids));
        std::vector<ProspectOrder::Entry> entries;
        // Each entry points into idPool, which therefore has to be complete before this loop and
        // stay unchanged while the entries are in use.
        for (int i = 0; i < count; ++i)
            entries.push_back({100 - (i * 31) % scores, quint32((i * 17) % places), &idPool[(i * 13) % ids]});

        // Starts as the positions 0, 1, 2 and so on. The sort moves these positions, not the
        // entries, and bestFirst is expected to return the same kind of list.
        std::vector<quint32> expected(entries.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](quint32 a, quint32 b) {
            const ProspectOrder::Entry& x = entries[a];
            const ProspectOrder::Entry& y = entries[b];
            if (x.score != y.score)
                return x.score > y.score;
            if (x.namePlace != y.namePlace)
                return x.namePlace < y.namePlace;
            return *x.id < *y.id;
        });
        // The second argument is the number of name places; the remainder taken above keeps each
        // namePlace below it.
        QCOMPARE(ProspectOrder::bestFirst(entries, quint32(places)), expected);
    }

    void vehicleYear_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year"); // 0: none

        QTest::newRow("leading year") << u"2014 Hatch LX"_s << 2014;
        // A year must stand alone as a word. In 20145 another digit follows directly, so its first
        // four digits do not count.
        QTest::newRow("five digits") << u"Hatch 20145"_s << 0;
        QTest::newRow("before 1950") << u"1949 Coupe"_s << 0;
        QTest::newRow("after a hyphen") << u"Coupe-1999"_s << 1999;
        QTest::newRow("after an accented letter") << u"Clé2014 Coupe"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("the range's ends") << u"1950 2049"_s << 1950;
        // 2050 lies just past the range of 1950 to 2049, so the search goes on to the next
        // candidate.
        QTest::newRow("first in range wins") << u"2050 Van 1999"_s << 1999;
        QTest::newRow("five digits, then a year") << u"20144 2015"_s << 2015;
        QTest::newRow("underscores join words") << u"Coupe_1999 2001_"_s << 0;
        QTest::newRow("an Arabic-Indic digit joins") << u"\u06632014 2015\u0663"_s << 0;
        QTest::newRow("a superscript digit joins") << u"\u00B22014"_s << 0;
        QTest::newRow("a letter number joins") << u"\u216B2014"_s << 0;
        // These are digits to Unicode, but the pattern accepts only the ASCII ones in a year.
        QTest::newRow("fullwidth digits are no year") << u"\uFF12\uFF10\uFF11\uFF14"_s << 0;
        QTest::newRow("a combining mark does not join") << u"2014\u0301 Coupe"_s << 2014;
        QTest::newRow("no-break space") << u"Coupe\u00A02014"_s << 2014;
        // The letter takes two UTF-16 units. Judged one unit at a time, neither half would be a
        // letter, and both years would wrongly seem to stand alone.
        QTest::newRow("a letter beyond the BMP joins") << u"\U0001D4002014 2015\U0001D400"_s << 0;
        QTest::newRow("an emoji does not join") << u"\U0001F6972014"_s << 2014;
        // The 2014 would pass by itself, but text that is not valid UTF-16 is refused by the
        // regular expression as a whole, so the result must be none here and in the next row.
        QTest::newRow("a lone surrogate") << (u"2014 "_s + QChar(0xD800)) << 0;
        QTest::newRow("a lone low surrogate before") << (QChar(0xDC00) + u"2014"_s) << 0;
    }

    // Each text gives the year the expected figure names, and the one the year pattern itself finds.
    void vehicleYear()
    {
        QFETCH(QString, text);
        QTEST(ProspectEngine::vehicleYear(text).value_or(0), "year");

        // The option makes \b follow Unicode letters and digits instead of ASCII alone; without it
        // the rows with accented or foreign characters would get a different answer. The pattern
        // is static, so it is built once for all rows.
        static const QRegularExpression pattern(u"\\b(19[5-9][0-9]|20[0-4][0-9])\\b"_s,
                                                QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch match = pattern.match(text);
        QCOMPARE(ProspectEngine::vehicleYear(text).value_or(0), match.hasMatch() ? match.capturedView(1).toInt() : 0);
    }

    // Only the moment is given. The expected day is worked out in shopCalendar(), so these rows
    // select awkward moments instead of stating answers.
    void shopCalendar_data()
    {
        QTest::addColumn<Instant>("moment");

        const auto utc = [](int year, int month, int day, int hour, int minute, int second = 0, int msec = 0) {
            return Instant::fromDateTime(
                QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), QTimeZone::utc()));
        };
        QTest::newRow("just before a Toronto midnight") << toronto(2026, 6, 16, 0, 0).advanced(-0.001);
        QTest::newRow("a Toronto midnight") << toronto(2026, 6, 16, 0, 0);
        // Rounding this to whole milliseconds would carry it to midnight and so into the next day.
        // The calendar must treat the fraction just as shopDay does.
        QTest::newRow("under a millisecond before midnight") << toronto(2026, 6, 16, 0, 0).advanced(-0.0004);
        QTest::newRow("last standard moment before clocks go forward") << utc(2026, 3, 8, 6, 59, 59, 999);
        // 07:00 UTC is 02:00 standard time in Toronto, when clocks jump to 03:00. In autumn the
        // change comes at 06:00 UTC, which is 02:00 daylight time.
        QTest::newRow("clocks go forward") << utc(2026, 3, 8, 7, 0);
        QTest::newRow("first midnight after clocks go forward") << toronto(2026, 3, 9, 0, 0);
        QTest::newRow("last daylight moment before clocks go back") << utc(2026, 11, 1, 5, 59, 59, 999);
        QTest::newRow("clocks go back") << utc(2026, 11, 1, 6, 0);
        QTest::newRow("first midnight after clocks go back") << toronto(2026, 11, 2, 0, 0);
        // Still 23:59:59.999 on December 31 in Toronto, five hours behind, so day, month and year
        // all differ from the UTC date.
        QTest::newRow("year end in Toronto, new year in UTC") << utc(2027, 1, 1, 4, 59, 59, 999);
        QTest::newRow("new year in Toronto") << utc(2027, 1, 1, 5, 0);
        QTest::newRow("leap day") << toronto(2028, 2, 29, 23, 59);
        QTest::newRow("before the reference date") << utc(1999, 12, 31, 23, 59);
        // Time zone data gives Toronto a local mean time over 17 minutes behind UTC-5 for this
        // period. 05:00 UTC is then still June 30, where a fixed five hours would already give
        // July 1.
        QTest::newRow("before standard time zones") << utc(1850, 7, 1, 5, 0);
        QTest::newRow("before the Unix epoch") << utc(1969, 12, 31, 4, 59, 59, 999);
        // With daylight time, four hours behind UTC, this is 23:59 on June 30. The next row is
        // 23:59 too, on November 29 and five hours behind.
        QTest::newRow("far future, daylight time") << utc(2250, 7, 1, 3, 59);
        QTest::newRow("far future, after clocks go back") << utc(2250, 11, 30, 4, 59);
    }

    // A moment's day through the zone's cached offsets is the day QDateTime gives, whether the calendar
    // is fresh or has read moments before and after it.
    void shopCalendar()
    {
        QFETCH(Instant, moment);
        const QDate expected = ProspectEngine::shopDay(moment);

        ShopCalendar fresh(ProspectEngine::zone());
        const CivilDay read = fresh.day(moment);
        QCOMPARE(QDate(read.year, read.month, read.day), expected);
        // The serial counts days from January 1, 1970 and is negative before it: 04:59 UTC on
        // December 31, 1969 is December 30 in Toronto, which is -2.
        QCOMPARE(read.serial, QDate(1970, 1, 1).daysTo(expected));

        // Reads far after and then far before the moment first, so whatever the calendar remembers
        // from those days must not leak into the answer for this one.
        ShopCalendar used(ProspectEngine::zone());
        used.day(moment.advanced(400 * day));
        used.day(moment.advanced(-200 * day));
        const CivilDay again = used.day(moment);
        QCOMPARE(QDate(again.year, again.month, again.day), expected);
    }

    // Every hour of two years, read in a scattered order by one calendar, as a pass reads contact dates.
    void shopCalendarOverTwoYears()
    {
        ShopCalendar calendar(ProspectEngine::zone());
        const Instant start = toronto(2026, 1, 1, 0, 0);
        constexpr qint64 hours = 2 * 365 * 24;
        for (qint64 i = 0; i < hours; ++i) {
            // 7919 is prime and does not divide 17,520, so the remainder visits each hour exactly
            // once in a scattered order. The added seconds stop half a millisecond short of the
            // half hour, which gives each moment a fraction below a millisecond.
            const Instant moment = start.advanced(double((i * 7919) % hours) * 3600 + 1799.9995);
            const CivilDay read = calendar.day(moment);
            // Compared by hand so that a failure reports the moment itself, which a plain
            // comparison of two dates would not show.
            if (QDate(read.year, read.month, read.day) != ProspectEngine::shopDay(moment))
                QFAIL(qPrintable(moment.toDateTime().toString(Qt::ISODateWithMs)));
        }
    }

    void helpers()
    {
        QCOMPARE(ProspectEngine::grouped(150000), u"150,000"_s);
        QCOMPARE(ProspectEngine::grouped(-1234567), u"-1,234,567"_s);
        QCOMPARE(ProspectEngine::grouped(999), u"999"_s);
        // The smallest 64-bit value has no positive counterpart, so grouping its digits by
        // negating it first would overflow.
        QCOMPARE(ProspectEngine::grouped(std::numeric_limits<qint64>::min()), u"-9,223,372,036,854,775,808"_s);

        // Only the last ten digits are kept, which drops the country code 1. Fewer than ten
        // digits, or no phone, give an empty text.
        QCOMPARE(ProspectEngine::digits(u"+1 (416) 555-0101"_s), u"4165550101"_s);
        QCOMPARE(ProspectEngine::digits(u"555-0101"_s), QString());
        QCOMPARE(ProspectEngine::digits(std::nullopt), QString());

        // Only the written date is used, and the result is the start of that day in the shop's
        // zone; the time and offset after it are ignored.
        QCOMPARE(ProspectEngine::day(u"2026-03-08T23:00:00-08:00"_s), toronto(2026, 3, 8, 0, 0));
        QCOMPARE(ProspectEngine::day(u"2026-02-30"_s), std::nullopt);
        // The date must be ten characters in full form. Without the zero in the month, the first
        // ten characters take in an x and cannot be read.
        QCOMPARE(ProspectEngine::day(u"2026-3-08xx"_s), std::nullopt);
        // Only 23 hours and 2 minutes pass between these moments, as March 8 is an hour short, but
        // two midnights are crossed, so the answer is 2.
        QCOMPARE(ProspectEngine::days(toronto(2026, 3, 7, 23, 59), toronto(2026, 3, 9, 0, 1)), 2);
        // Counts from the first argument to the second, so an earlier second argument gives a
        // negative number.
        QCOMPARE(ProspectEngine::days(november, toronto(2026, 10, 31, 23, 59)), -2);
        QCOMPARE(ProspectEngine::monthName(toronto(2026, 1, 1, 0, 0), november), u"Jan"_s);
        // One second before the new year falls in December 2025; the year is added because now is
        // in 2026.
        QCOMPARE(ProspectEngine::monthName(toronto(2026, 1, 1, 0, 0).advanced(-1), november), u"Dec 2025"_s);
    }
};

// As the test class is defined in this source file, its moc output is included right after this
// line.
QUORVANE_TEST_MAIN(ProspectEngineTest)
#include "tst_prospectengine.moc"
