#include "hub/ProspectEngine.h"

#include "core/Capitalized.h"
#include "core/Graphemes.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace quorvane {

namespace {

// en_US_POSIX "MMM".
constexpr std::array<QStringView, 12> monthAbbreviations{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

constexpr std::array<QStringView, 8> adviceKeywords{u"declin",   u"recommend",  u"advis",   u"suggest",
                                                    u"next visit", u"monitor", u"worn", u"due soon"};
constexpr std::array<QStringView, 6> advicePrefixes{u"declined:", u"declined -", u"recommended:",
                                                    u"recommend:", u"advised:",  u"suggested:"};

constexpr double secondsPerYear = 365.0 * 86400.0;

// Now, read once per pass: reading a moment's shop day goes through the zone's rules and costs more
// than the rest of a customer's ladder.
struct Today {
    Instant now;
    QDate day;

    explicit Today(Instant moment)
        : now(moment)
        , day(ProspectEngine::shopDay(moment))
    {
    }
};

// The shop day named by the first ten characters of a day text; invalid when there is none.
QDate dayOf(const std::optional<QString>& text)
{
    if (!text || text->size() < 10)
        return {};
    return parseDay(QStringView(*text).first(10));
}

QString monthLabel(QDate date, int thisYear)
{
    const QString month = monthAbbreviations[size_t(date.month() - 1)].toString();
    return date.year() == thisYear ? month : month + u' ' + QString::number(date.year());
}

// "MMM d".
QString shortDate(QDate date)
{
    return monthAbbreviations[size_t(date.month() - 1)].toString() + u' ' + QString::number(date.day());
}

QString plural(qint64 n, QStringView unit)
{
    QString text = QString::number(n) + u' ' + unit.toString();
    if (n != 1)
        text += u's';
    return text;
}

QString trimmedOfBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

// The running state of one customer's ladder.
struct Ladder {
    qint64 score = 0;
    QList<QString> reasons;
    QString service;
    bool due = false;

    void offer(const QString& text)
    {
        if (service.isEmpty())
            service = text;
    }
};

std::optional<Prospect> evaluateOn(const ShopCustomer& customer, const QList<ShopCustomer>& household,
                                   const ShopDetail* detail, const ContactRecord* contact,
                                   const ProspectRules& rules, const Today& today)
{
    if (customer.opt_out.value_or(false))
        return std::nullopt;
    if (contact && contact->snoozedUntil && *contact->snoozedUntil > today.now)
        return std::nullopt;

    static const QList<ShopVehicle> noVehicles;
    static const QList<QString> noTags;
    const QList<ShopVehicle>& vehicles = customer.vehicles ? *customer.vehicles : noVehicles;
    const QList<QString>& tags = customer.service_tags ? *customer.service_tags : noTags;
    const QString vehicle = vehicles.isEmpty() ? QString() : vehicles.first().description.value_or(QString()).trimmed();
    const std::optional<int> modelYear = ProspectEngine::vehicleYear(vehicle);
    const QDate lastVisit = dayOf(customer.last_visit);
    const qint64 months = lastVisit.isValid() ? std::max<qint64>(0, lastVisit.daysTo(today.day)) / 30 : 0;
    const int thisYear = today.day.year();
    const int thisMonth = today.day.month();
    const QDate oilDue = dayOf(customer.oil_due_date);
    const std::optional<qint64> dueIn = oilDue.isValid() ? std::optional(today.day.daysTo(oilDue)) : customer.daysUntilDue;
    const auto oilService = [&customer] {
        const QString type = trimmedOfBlanks(customer.oil_type.value_or(QString()));
        return type.isEmpty() ? u"Oil change"_s : u"Oil change ("_s + type.toLower() + u')';
    };
    const auto visitedSince = [&](int month) {
        return lastVisit.isValid() && lastVisit.year() == thisYear && lastVisit.month() >= month;
    };

    Ladder ladder;

    // Oil change.
    if (dueIn && *dueIn < 0) {
        const qint64 overdue = -*dueIn;
        ladder.score = 55 + std::min<qint64>(overdue / 10, 15);
        QString reason = u"Oil change overdue by "_s + plural(overdue, u"day");
        if (oilDue.isValid())
            reason += u" (due "_s + shortDate(oilDue) + u')';
        ladder.reasons.append(reason);
    } else if (dueIn && *dueIn == 0) {
        ladder.score = 45;
        ladder.reasons.append(u"Oil change due today"_s);
    } else if (dueIn && *dueIn <= 14) {
        ladder.score = 45;
        ladder.reasons.append(u"Oil change due in "_s + plural(*dueIn, u"day"));
    } else if (dueIn && *dueIn <= 30) {
        ladder.score = 28;
        ladder.reasons.append(u"Oil change due in "_s + QString::number(*dueIn) + u" days"_s);
    } else if (!dueIn && tags.contains(u"oil_change"_s) && lastVisit.isValid() && months >= 3) {
        ladder.score = months <= 5 ? 30 : 40;
        ladder.reasons.append(u"Last oil change about "_s + QString::number(months) +
                              u" months ago (3–6 month interval)"_s);
    } else {
        ladder.score = 10;
    }
    if (!ladder.reasons.isEmpty()) {
        ladder.offer(oilService());
        ladder.due = true;
    }

    // Last visit.
    if (lastVisit.isValid() && months >= 2) {
        ladder.score += std::min<qint64>(months, 8);
        ladder.reasons.append(u"Last visit "_s + QString::number(months) + u" months ago ("_s + shortDate(lastVisit) +
                              u')');
    }

    // Service check.
    const QDate check = dayOf(customer.service_check_due);
    if (check.isValid()) {
        const qint64 gap = today.day.daysTo(check);
        if (gap <= 30) {
            ladder.offer(u"Service check"_s);
            ladder.reasons.append((gap < 0 ? u"Service check overdue since "_s : u"Service check due "_s) +
                                  shortDate(check));
            ladder.score += gap < 0 ? 15 : 10;
            ladder.due = true;
        }
    }

    // Odometer: the largest reading; a present "lastKm" stands even when it does not read as a number.
    std::optional<qint64> odometer;
    for (const ShopVehicle& each : vehicles) {
        const std::optional<Loose>& reading = each.lastKm ? each.lastKm : each.last_km;
        const std::optional<qint64> km = reading ? reading->integer() : std::nullopt;
        if (km && (!odometer || *km > *odometer))
            odometer = km;
    }

    // Distance driven since the last visit, at 20,000 km a year in steps of 500.
    if (lastVisit.isValid() && months >= 1) {
        const qint64 estimate = qint64(std::round(double(months) * 20000.0 / 12.0 / 500.0)) * 500;
        if (estimate >= 5000) {
            ladder.score += 10;
            QString reason = u"≈"_s + ProspectEngine::grouped(estimate) + u" km driven since last visit (est.)"_s;
            if (odometer)
                reason += u" · last odometer "_s + ProspectEngine::grouped(*odometer) + u" km"_s;
            ladder.reasons.append(reason);
            ladder.due = true;
        }
    }

    if (odometer && *odometer >= 150000) {
        ladder.score += 5;
        ladder.reasons.append(u"High mileage: "_s + ProspectEngine::grouped(*odometer) + u" km"_s);
    }

    if (modelYear && thisYear - *modelYear >= 10) {
        ladder.score += 5;
        ladder.reasons.append(QString::number(thisYear - *modelYear) + u"-year-old vehicle ("_s +
                              QString::number(*modelYear) + u')');
    }

    const qint64 visits = customer.visit_count.value_or(0);
    if (visits >= 3) {
        ladder.score += 8;
        ladder.reasons.append(u"Regular customer: "_s + QString::number(visits) + u" visits"_s);
    } else if (visits == 2) {
        ladder.score += 4;
        ladder.reasons.append(u"Repeat customer: 2 visits"_s);
    }

    if (const auto advice = ProspectEngine::advice(detail)) {
        ladder.score += 12;
        ladder.offer(advice->text);
        QString reason = (advice->declined ? u"Declined "_s : u"Recommended "_s) + advice->text;
        if (advice->date)
            reason += u" in "_s + monthLabel(ProspectEngine::shopDay(*advice->date), thisYear);
        ladder.reasons.append(reason);
        ladder.due = true;
    }

    // Tire season.
    if (thisMonth >= 10 && !visitedSince(10)) {
        const bool tireWork = std::any_of(tags.cbegin(), tags.cend(), [](const QString& tag) {
            return tag.contains(u"tire", Qt::CaseInsensitive) || tag.contains(u"tyre", Qt::CaseInsensitive);
        });
        ladder.score += 8;
        ladder.reasons.append(tireWork ? u"Winter tire season · had tire work here before"_s
                                       : u"Winter tire changeover season"_s);
        ladder.offer(u"Winter tire changeover"_s);
    } else if (thisMonth >= 3 && thisMonth <= 5 && !visitedSince(3)) {
        ladder.score += 8;
        ladder.reasons.append(u"Spring tire changeover season"_s);
        ladder.offer(u"Summer tire changeover"_s);
    }

    const bool winterPrepMonth = thisMonth >= 11 || thisMonth <= 2;
    if (winterPrepMonth && modelYear && thisYear - *modelYear >= 5) {
        ladder.score += 3;
        ladder.reasons.append(u"Winter prep: battery and coolant check"_s);
    }

    if (vehicles.size() >= 2) {
        ladder.score += 5;
        ladder.reasons.append(QString::number(vehicles.size()) + u" vehicles on file"_s);
    }

    // Household: the member serviced last, by the plain text of its last visit.
    if (!household.isEmpty()) {
        const ShopCustomer* member = &household.first();
        for (const ShopCustomer& other : household) {
            if (other.last_visit.value_or(QString()) > member->last_visit.value_or(QString()))
                member = &other;
        }
        QString reason = u"Same household as "_s + member->name;
        const QDate serviced = dayOf(member->last_visit);
        if (serviced.isValid()) {
            reason += u" (serviced "_s + monthLabel(serviced, thisYear) + u')';
            if (serviced.daysTo(today.day) <= 120)
                ladder.score += 6;
        }
        ladder.reasons.append(reason);
    }

    if (!tags.isEmpty()) {
        QList<QString> history;
        for (const QString& tag : tags.first(std::min<qsizetype>(tags.size(), 4)))
            history.append(capitalized(QString(tag).replace(u'_', u' ')));
        ladder.reasons.append(u"History: "_s + history.join(u", "_s));
    }

    // Contact rules: contacts recorded within the last 365 days, none in the future.
    std::optional<QString> blocked;
    qint64 recent = 0;
    std::optional<Instant> latest;
    if (contact) {
        for (const Instant& date : contact->dates) {
            const double before = today.now.secondsSince(date);
            if (before >= 0 && before < secondsPerYear) {
                ++recent;
                if (!latest || date > *latest)
                    latest = date;
            }
        }
    }
    const QString limit = QString::number(rules.annualLimit);
    if (recent >= rules.annualLimit) {
        blocked = u"Contact limit reached ("_s + QString::number(recent) + u" of "_s + limit + u" this year)"_s;
        ladder.score -= 30;
    } else if (latest) {
        const qint64 gap = ProspectEngine::shopDay(*latest).daysTo(today.day);
        if (gap < rules.minGapDays) {
            blocked = u"Contacted "_s + (gap == 0 ? u"today"_s : plural(gap, u"day") + u" ago"_s) +
                      u" · next contact allowed in "_s + QString::number(rules.minGapDays - gap) + u" days"_s;
            ladder.score -= 20;
        } else {
            ladder.reasons.append(u"Contacted "_s + QString::number(recent) + u" of "_s + limit +
                                  u" times this year"_s);
        }
    }

    if (ladder.score <= 44 && !ladder.due)
        return std::nullopt;
    Prospect prospect;
    prospect.id = customer.id;
    prospect.customer = customer;
    prospect.vehicle = vehicle;
    prospect.score = int(std::clamp<qint64>(ladder.score, 0, 100));
    prospect.reasons = std::move(ladder.reasons);
    prospect.service = ladder.service.isEmpty() ? u"Check-up visit"_s : ladder.service;
    prospect.blocked = std::move(blocked);
    return prospect;
}

} // namespace

const QTimeZone& ProspectEngine::zone()
{
    static const QTimeZone shop = shopTimeZone();
    return shop;
}

QDate ProspectEngine::shopDay(Instant moment)
{
    return moment.toDateTime().toTimeZone(zone()).date();
}

QList<Prospect> ProspectEngine::prospects(const QList<ShopCustomer>& customers,
                                          const QMap<QString, ShopDetail>& details, const ContactLog& contacts,
                                          const ProspectRules& rules, Instant now)
{
    QHash<QString, QList<qsizetype>> households;
    QList<QString> keys;
    keys.reserve(customers.size());
    for (qsizetype i = 0; i < customers.size(); ++i) {
        keys.append(digits(customers[i].phone));
        if (!keys.last().isEmpty())
            households[keys.last()].append(i);
    }

    const Today today(now);
    QList<Prospect> kept;
    for (qsizetype i = 0; i < customers.size(); ++i) {
        const ShopCustomer& customer = customers[i];
        QList<ShopCustomer> household;
        if (!keys[i].isEmpty()) {
            const QList<qsizetype>& members = households[keys[i]];
            if (members.size() > 1) {
                for (qsizetype member : members) {
                    if (customers[member].id != customer.id)
                        household.append(customers[member]);
                }
            }
        }
        const auto detail = details.constFind(customer.id);
        const auto contact = contacts.constFind(customer.id);
        if (auto prospect = evaluateOn(customer, household, detail == details.cend() ? nullptr : &*detail,
                                       contact == contacts.cend() ? nullptr : &*contact, rules, today))
            kept.append(std::move(*prospect));
    }

    // One sort key per prospect: comparing names through the collator on every step of the sort
    // would cost several times the whole scoring.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QCollatorSortKey> names;
    names.reserve(kept.size());
    for (const Prospect& prospect : kept)
        names.append(collator.sortKey(prospect.customer.name));
    QList<qsizetype> order(kept.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (kept[a].score != kept[b].score)
            return kept[a].score > kept[b].score;
        if (const int byName = names[a].compare(names[b]); byName != 0)
            return byName < 0;
        return kept[a].id < kept[b].id;
    });
    QList<Prospect> sorted;
    sorted.reserve(kept.size());
    for (qsizetype index : order)
        sorted.append(std::move(kept[index]));
    return sorted;
}

std::optional<Prospect> ProspectEngine::evaluate(const ShopCustomer& customer, const QList<ShopCustomer>& household,
                                                 const ShopDetail* detail, const ContactRecord* contact,
                                                 const ProspectRules& rules, Instant now)
{
    return evaluateOn(customer, household, detail, contact, rules, Today(now));
}

std::optional<ProspectEngine::Advice> ProspectEngine::advice(const ShopDetail* detail)
{
    if (!detail)
        return std::nullopt;
    QList<const ShopDetail::Visit*> visits;
    visits.reserve(detail->visits.size());
    for (const ShopDetail::Visit& visit : detail->visits)
        visits.append(&visit);
    std::stable_sort(visits.begin(), visits.end(), [](const ShopDetail::Visit* a, const ShopDetail::Visit* b) {
        return a->invoice_date > b->invoice_date;
    });
    for (const ShopDetail::Visit* visit : visits) {
        for (const ShopDetail::Line& line : visit->lines) {
            const QString lowered = line.description.toLower();
            if (std::none_of(adviceKeywords.cbegin(), adviceKeywords.cend(),
                             [&lowered](QStringView keyword) { return lowered.contains(keyword); }))
                continue;
            QString text = line.description;
            for (QStringView prefix : advicePrefixes) {
                if (text.startsWith(prefix, Qt::CaseInsensitive))
                    text.remove(0, prefix.size());
            }
            text.remove(u"(declined)"_s, Qt::CaseInsensitive);
            text.remove(u"(recommended)"_s, Qt::CaseInsensitive);
            text = text.trimmed();
            if (graphemes::count(text) > 60)
                text = graphemes::prefix(text, 57) + u'…';
            return Advice{text, lowered.contains(u"declin"), day(visit->invoice_date)};
        }
    }
    return std::nullopt;
}

std::optional<Instant> ProspectEngine::day(const std::optional<QString>& text)
{
    const QDate date = dayOf(text);
    if (!date.isValid())
        return std::nullopt;
    return Instant::fromDateTime(date.startOfDay(zone()));
}

QString ProspectEngine::digits(const std::optional<QString>& text)
{
    if (!text)
        return {};
    QString kept;
    for (QChar c : *text) {
        if (c.isNumber())
            kept.append(c);
    }
    return kept.size() < 10 ? QString() : kept.right(10);
}

int ProspectEngine::days(Instant from, Instant to)
{
    return int(shopDay(from).daysTo(shopDay(to)));
}

QString ProspectEngine::grouped(qint64 n)
{
    const quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    const QString plain = QString::number(magnitude);
    QString text;
    if (n < 0)
        text += u'-';
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0)
            text += u',';
        text += plain[i];
    }
    return text;
}

std::optional<int> ProspectEngine::vehicleYear(const QString& text)
{
    // Unicode properties make \b see letters of every script, so "é2014" holds no year.
    static const QRegularExpression year(u"\\b(19[5-9][0-9]|20[0-4][0-9])\\b"_s,
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = year.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.capturedView(1).toInt();
}

QString ProspectEngine::monthName(Instant date, Instant now)
{
    return monthLabel(shopDay(date), shopDay(now).year());
}

bool ProspectEngine::isMonthName(QStringView text)
{
    if (text.size() != 3 && text.size() != 8)
        return false;
    if (std::find(monthAbbreviations.cbegin(), monthAbbreviations.cend(), text.first(3)) == monthAbbreviations.cend())
        return false;
    if (text.size() == 3)
        return true;
    return text[3] == u' ' && std::all_of(text.cbegin() + 4, text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace quorvane
