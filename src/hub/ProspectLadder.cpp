/*
 * Adds up points for one customer over a fixed sequence of rules and returns the score with its
 * reasons, a service to offer and any contact block. The rules work on a running Ladder, and their
 * order shows in the result: reasons keep it, and the first service offered wins. Contact
 * penalties come after all the points, and the keep-or-drop test reads what is left. The Pass
 * carries the moment, the shop day and remembered texts from one customer to the next; it changes
 * during scoring, so threads must not share one at the same time.
 */
#include "hub/ProspectLadder.h"

#include "core/Capitalized.h"
#include "hub/ProspectEngine.h"
#include "hub/ReasonText.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;

namespace quorvane {

namespace {

using reasonText::Count;
using reasonText::Grouped;
using reasonText::MonthName;
using reasonText::Number;
using reasonText::ShortDate;
using reasonText::text;

template <class T>
const QList<T>& orEmpty(const std::optional<QList<T>>& list)
{
    // One empty list per element type lives on between calls, so a reference can be returned for a
    // missing list too. A present list is not copied and must outlive the reference.
    static const QList<T> empty;
    return list ? *list : empty;
}

// The result views the caller's text, so it can serve as a memo key only as long as that text
// lives. Other white space, such as a line break, stays.
QStringView trimmedOfSpacesAndTabs(QStringView text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

// Whether `tag` lower-cased contains "tire" or "tyre". No character beyond ASCII lower-cases to a lone
// t, i, y, r or e, so folding ASCII alone answers it, without a lower-cased copy of every tag.
bool isTireWork(const QString& tag)
{
    const auto lower = [&tag](qsizetype at) {
        const QChar c = tag[at];
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
    };
    // A tag under four units never enters the loop, and the bound keeps all four reads in range.
    // "Winter_TIRES" matches.
    for (qsizetype at = 0; at + 4 <= tag.size(); ++at) {
        if (lower(at) == u't' && (lower(at + 1) == u'i' || lower(at + 1) == u'y') && lower(at + 2) == u'r'
            && lower(at + 3) == u'e')
            return true;
    }
    return false;
}

// The running state of one customer's ladder.
struct Ladder {
    // Unbounded while the rules run: it can pass 100 or fall below 0, and is clamped only in the
    // returned Score.
    qint64 score = 0;
    // Gathered on the stack and made a list once, at its size: a list grown reason by reason costs more
    // than the reasons.
    QVarLengthArray<QString, 14> reasons; // a step gives one reason at most
    QString service;
    bool due = false;

    // Set service: only while none is set.
    void offer(const QString& text)
    {
        // The first offer wins, so the order of the rules sets the priority: oil change, service
        // check, advised work, then tires.
        if (service.isEmpty())
            service = text;
    }
};

} // namespace

std::optional<CivilDay> ProspectLadder::day(const std::optional<QString>& text)
{
    // Text after the tenth character is ignored, so "2024-05-01T09:30" reads as 2024-05-01, while
    // anything shorter counts as no date.
    if (!text || text->size() < 10)
        return std::nullopt;
    return CivilDay::parse(QStringView(*text).first(10));
}

// Members are initialised in declaration order, so `calendar` has to stay declared before `today`,
// which is computed from it.
ProspectLadder::Pass::Pass(Instant now)
    : now(now)
    , calendar(ProspectEngine::zone())
    , today(calendar.day(now))
{
}

std::optional<ProspectLadder::Score> ProspectLadder::score(const Facts& facts, const ProspectRules& rules, Pass& pass)
{
    const ShopCustomer& customer = facts.customer;
    const ContactRecord* const contact = facts.contact;

    // Exclusions, before anything else.
    if (customer.opt_out.value_or(false))
        return std::nullopt;
    // A snooze ending exactly now no longer excludes the customer.
    if (contact && contact->snoozedUntil && *contact->snoozedUntil > pass.now)
        return std::nullopt;

    // Values used by the ladder.
    const QList<ShopVehicle>& vehicles = orEmpty(customer.vehicles);
    // Only the first vehicle names the prospect and supplies the model year. With no vehicle or
    // description the text is empty, and the rules on vehicle age and winter preparation stay
    // silent.
    const QString vehicle = vehicles.isEmpty() ? QString() : vehicles.first().description.value_or(QString()).trimmed();
    const QList<QString>& tags = orEmpty(customer.service_tags);
    const CivilDay& today = pass.today;
    const std::optional<CivilDay> lastVisit = day(customer.last_visit);
    // Months are whole blocks of 30 days: 59 days are 1, 60 are 2. A last visit in the future
    // counts as 0.
    const qint64 months = lastVisit ? std::max<qint64>(0, lastVisit->daysTo(today)) / 30 : 0;
    const int thisYear = today.year;
    const int thisMonth = today.month;
    const std::optional<CivilDay> oilDue = day(customer.oil_due_date);
    // A readable due date takes precedence; the recorded day count is used only when there is
    // none. Negative means overdue.
    const std::optional<qint64> dueIn = oilDue ? std::optional(today.daysTo(*oilDue)) : customer.daysUntilDue;
    const auto oilService = [&customer, &pass]() -> QString {
        const QStringView type = customer.oil_type ? trimmedOfSpacesAndTabs(*customer.oil_type) : QStringView();
        if (type.isEmpty())
            return u"Oil change"_s;
        return pass.oilServices.get(type, [type] { return text(u"Oil change (", type.toString().toLower(), u')'); });
    };
    // Only visits of the current calendar year count, so a visit last November does not silence
    // this October's tire season.
    const auto visitedSince = [&](int month) {
        return lastVisit && lastVisit->year == thisYear && lastVisit->month >= month;
    };
    const std::optional<int> modelYear = ProspectEngine::vehicleYear(vehicle);

    Ladder ladder;

    // 1. Oil change: exactly one case applies. Each case with a reason offers the oil service and marks
    // the customer due. A reason that counts days to a due day follows from that day alone.
    const auto byDueDay = [&](auto make) { return oilDue ? pass.oilReasons.get(oilDue->serial, make) : make(); };
    // The bands rely on their order, since the later ones test only an upper limit. A due figure
    // beyond 30 days skips the tag estimate too and ends at the base of 10.
    if (dueIn && *dueIn < 0) {
        const qint64 overdue = -*dueIn;
        // One point for every ten full days: 42 days overdue give 55 + 4 = 59, and from 150 days
        // on it stays at 70.
        ladder.score = 55 + std::min<qint64>(overdue / 10, 15);
        // With a due date the text is remembered by that day: today is fixed for the pass, so one
        // day always lands in the same band. A bare day count has no such key, and its text is
        // made each time.
        ladder.reasons.append(byDueDay([&] {
            return oilDue ? text(u"Oil change overdue by ", Count(overdue, u"day"), u" (due ", ShortDate{*oilDue}, u')')
                          : text(u"Oil change overdue by ", Count(overdue, u"day"));
        }));
    } else if (dueIn && *dueIn == 0) {
        ladder.score = 45;
        ladder.reasons.append(u"Oil change due today"_s);
    } else if (dueIn && *dueIn <= 14) {
        ladder.score = 45;
        ladder.reasons.append(byDueDay([&] { return text(u"Oil change due in ", Count(*dueIn, u"day")); }));
    } else if (dueIn && *dueIn <= 30) {
        ladder.score = 28;
        ladder.reasons.append(byDueDay([&] { return text(u"Oil change due in ", Number(*dueIn), u" days"); }));
    } else if (!dueIn && tags.contains(u"oil_change"_s) && lastVisit && months >= 3) {
        // Reached only without a due figure. 3 to 5 months since the visit give 30, 6 or more give
        // 40.
        ladder.score = months <= 5 ? 30 : 40;
        ladder.reasons.append(text(u"Last oil change about ", Number(months), u" months ago (3–6 month interval)"));
    } else {
        ladder.score = 10;
    }
    // Nothing was added before step 1, so a reason here means one of its cases applied. A rule
    // that adds reasons must not be moved above this test.
    if (!ladder.reasons.isEmpty()) {
        ladder.offer(oilService());
        ladder.due = true;
    }

    // 2. Last visit.
    if (lastVisit && months >= 2) {
        // 75 days make 2 months and 2 points; 240 days or more make 8.
        ladder.score += std::min<qint64>(months, 8);
        ladder.reasons.append(pass.lastVisits.get(lastVisit->serial, [&] {
            return text(u"Last visit ", Number(months), u" months ago (", ShortDate{*lastVisit}, u')');
        }));
    }

    // 3. Service check.
    if (const std::optional<CivilDay> check = day(customer.service_check_due)) {
        // A check due today has a gap of 0 and counts as due, not overdue.
        const qint64 gap = today.daysTo(*check);
        if (gap < 0) {
            ladder.offer(u"Service check"_s);
            ladder.reasons.append(pass.serviceChecks.get(
                check->serial, [&] { return text(u"Service check overdue since ", ShortDate{*check}); }));
            ladder.score += 15;
            ladder.due = true;
        } else if (gap <= 30) {
            ladder.offer(u"Service check"_s);
            ladder.reasons.append(
                pass.serviceChecks.get(check->serial, [&] { return text(u"Service check due ", ShortDate{*check}); }));
            ladder.score += 10;
            ladder.due = true;
        }
    }

    // 4. Odometer: the largest reading; a present "lastKm" stands even when it does not read as a number.
    std::optional<qint64> odometer;
    for (const ShopVehicle& each : vehicles) {
        const InlineOptional<Loose>& reading = each.lastKm ? each.lastKm : each.last_km;
        const std::optional<qint64> km = reading ? reading->integer() : std::nullopt;
        // Starting from empty rather than 0 keeps a reading of 0 apart from no reading at all.
        if (km && (!odometer || *km > *odometer))
            odometer = km;
    }

    // 5. Distance driven since the last visit, at 20,000 km a year in steps of 500.
    if (lastVisit && months >= 1) {
        // Three months give 3 × 20,000 / 12 = 5,000 km, exactly the threshold; two give 3,333,
        // rounded to 3,500, and fall short. In effect a customer is marked due from 90 days after
        // the last visit, whatever the other rules say.
        const qint64 estimate = qint64(std::round(double(months) * 20000.0 / 12.0 / 500.0)) * 500;
        if (estimate >= 5000) {
            ladder.score += 10;
            ladder.reasons.append(odometer ? text(u"≈", Grouped(estimate),
                                                  u" km driven since last visit (est.) · last odometer ",
                                                  Grouped(*odometer), u" km")
                                           : text(u"≈", Grouped(estimate), u" km driven since last visit (est.)"));
            ladder.due = true;
        }
    }

    // 6. High mileage.
    if (odometer && *odometer >= 150000) {
        ladder.score += 5;
        ladder.reasons.append(text(u"High mileage: ", Grouped(*odometer), u" km"));
    }

    // 7. Vehicle age.
    if (modelYear && thisYear - *modelYear >= 10) {
        ladder.score += 5;
        // This year is fixed for the pass, so the model year alone decides the text.
        ladder.reasons.append(pass.vehicleAges.get(*modelYear, [&] {
            return text(Number(thisYear - *modelYear), u"-year-old vehicle (", Number(*modelYear), u')');
        }));
    }

    // 8. Visits.
    const qint64 visits = customer.visit_count.value_or(0);
    if (visits >= 3) {
        ladder.score += 8;
        ladder.reasons.append(
            pass.visitCounts.get(visits, [visits] { return text(u"Regular customer: ", Number(visits), u" visits"); }));
    } else if (visits == 2) {
        ladder.score += 4;
        ladder.reasons.append(u"Repeat customer: 2 visits"_s);
    }

    // 9. Declined or recommended work.
    if (const std::optional<ProspectEngine::Advice> advice = ProspectEngine::advice(facts.detail)) {
        ladder.score += 12;
        // Takes effect only when neither an oil change nor a service check was offered; the reason
        // and the due mark are given either way.
        ladder.offer(advice->text);
        const QStringView kind = advice->declined ? u"Declined " : u"Recommended ";
        ladder.reasons.append(
            advice->date ? text(kind, advice->text, u" in ", MonthName{pass.calendar.day(*advice->date), thisYear})
                         : text(kind, advice->text));
        ladder.due = true;
    }

    // 10. Tire season: winter in October to December, spring in March to May.
    if (thisMonth >= 10 && !visitedSince(10)) {
        // Neither season marks the customer due, so its points alone keep nobody on the list: the
        // base 10 + 8 is 18.
        ladder.score += 8;
        ladder.reasons.append(std::any_of(tags.cbegin(), tags.cend(), isTireWork)
                                  ? u"Winter tire season · had tire work here before"_s
                                  : u"Winter tire changeover season"_s);
        ladder.offer(u"Winter tire changeover"_s);
    } else if (thisMonth >= 3 && thisMonth <= 5 && !visitedSince(3)) {
        ladder.score += 8;
        ladder.reasons.append(u"Spring tire changeover season"_s);
        ladder.offer(u"Summer tire changeover"_s);
    }

    // 11. Winter preparation, November to February.
    const bool winterPreparation = thisMonth >= 11 || thisMonth <= 2;
    if (winterPreparation && modelYear && thisYear - *modelYear >= 5) {
        ladder.score += 3;
        ladder.reasons.append(u"Winter prep: battery and coolant check"_s);
    }

    // 12. Several vehicles.
    if (vehicles.size() >= 2) {
        ladder.score += 5;
        ladder.reasons.append(pass.vehicleCounts.get(
            vehicles.size(), [&] { return text(Number(vehicles.size()), u" vehicles on file"); }));
    }

    // 13. Household.
    if (const ShopCustomer* member = facts.householdMember) {
        const std::optional<CivilDay> serviced = day(member->last_visit);
        // The memo is keyed by address, which identifies the member only while the customer
        // records stay in place during the pass.
        ladder.reasons.append(pass.households.get(member, [&] {
            return serviced
                       ? text(u"Same household as ", member->name, u" (serviced ", MonthName{*serviced, thisYear}, u')')
                       : text(u"Same household as ", member->name);
        }));
        // The reason is given for any member, but the six points need a readable visit date no
        // more than 120 days back.
        if (serviced && serviced->daysTo(today) <= 120)
            ladder.score += 6;
    }

    // 14. History: the first four tags. Capitalising the whole line capitalises each tag, as each follows
    // a space.
    if (!tags.isEmpty()) {
        const std::span<const QString> shown(tags.constData(), size_t(std::min<qsizetype>(tags.size(), 4)));
        // The key views the customer's own tags, so no text is built when the same first tags were
        // seen before in this pass. This step adds no points.
        ladder.reasons.append(pass.histories.get({shown}, [&shown] {
            const QString joined = QStringList(shown.begin(), shown.end()).join(u", ");
            return capitalized(text(u"History: ", joined).replace(u'_', u' '));
        }));
    }

    // 15. Contact rules: the contacts recorded within the last 365 days, none in the future.
    std::optional<QString> blocked;
    qint64 recent = 0;
    std::optional<Instant> last;
    static const QList<Instant> noContacts;
    for (const Instant& date : contact ? contact->dates : noContacts) {
        const double before = pass.now.secondsSince(date);
        // The window is a length of time, not a calendar year: it includes the present moment and
        // leaves out a contact exactly 365 days old.
        if (before >= 0 && before < 365.0 * 86400.0) {
            ++recent;
            if (!last || date > *last)
                last = date;
        }
    }
    // The annual limit is tested first, so a customer who is also within the minimum gap gets only
    // this message and loses 30 points, not 50. A limit of 0 blocks even someone never contacted.
    if (recent >= rules.annualLimit) {
        blocked = text(u"Contact limit reached (", Number(recent), u" of ", Number(rules.annualLimit), u" this year)");
        ladder.score -= 30;
    } else if (last) {
        // The gap counts shop days, not hours. With a minimum of 30 and a contact 12 days ago the
        // wait is 18 days; at a gap of 30 contact is allowed again.
        const qint64 gap = pass.calendar.day(*last).daysTo(today);
        if (gap < rules.minGapDays) {
            const Number wait(rules.minGapDays - gap);
            blocked = gap == 0
                          ? text(u"Contacted today · next contact allowed in ", wait, u" days")
                          : text(u"Contacted ", Count(gap, u"day"), u" ago · next contact allowed in ", wait, u" days");
            // A customer not marked due holds at most 52 points before the penalties, so either
            // one takes them under the keep limit: 52 - 20 = 32. Blocked prospects that are
            // returned are therefore due ones.
            ladder.score -= 20;
        } else {
            ladder.reasons.append(
                text(u"Contacted ", Number(recent), u" of ", Number(rules.annualLimit), u" times this year"));
        }
    }

    // 16. Keep or drop, on the score after the contact penalties.
    if (ladder.score <= 44 && !ladder.due)
        return std::nullopt;
    // The clamp matters at both ends. A service check due soon with the annual limit reached can
    // give 10 + 10 - 30 = -10, kept because it is due and returned as 0, while an overdue customer
    // with many reasons can pass 100.
    return Score{.vehicle = vehicle,
                 .score = int(std::clamp<qint64>(ladder.score, 0, 100)),
                 .reasons = QList<QString>(std::make_move_iterator(ladder.reasons.begin()),
                                           std::make_move_iterator(ladder.reasons.end())),
                 .service = ladder.service.isEmpty() ? u"Check-up visit"_s : std::move(ladder.service),
                 .blocked = std::move(blocked)};
}

} // namespace quorvane
