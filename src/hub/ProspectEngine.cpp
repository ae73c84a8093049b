/*
 * Scores a shop's customers as likely visits and returns the kept ones best first. A list run
 * ranks the names and scores the customers side by side, orders the kept scores by position, then
 * builds each prospect in its final slot. The scoring itself is ProspectLadder's; evaluate takes
 * the same route for a single customer, without batches or ordering. The ladder in turn calls back
 * here for the zone, the advice found in invoices and the model year, so a change to one of those
 * helpers changes scores as well as texts.
 */
#include "hub/ProspectEngine.h"

#include "account/OffMainThread.h"
#include "core/CivilDay.h"
#include "core/Graphemes.h"
#include "hub/Households.h"
#include "hub/NameRanks.h"
#include "hub/ProspectLadder.h"
#include "hub/ProspectOrder.h"
#include "hub/ReasonText.h"
#include "hub/ShopCalendar.h"
#include "hub/SideBySide.h"

#include <QHash>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace quorvane {

namespace {

// Lower-case stems searched for anywhere in a lower-cased invoice line, so "declin" finds both
// "Declined" and "declining". An entry with a capital letter would never match.
constexpr std::array<QStringView, 8> adviceKeywords{u"declin",     u"recommend", u"advis", u"suggest",
                                                    u"next visit", u"monitor",   u"worn",  u"due soon"};
// Compared without regard to case and cut from the front of the advice text. The closing ":" or "
// -" is part of each entry, so "Recommended brake flush" keeps its first word.
constexpr std::array<QStringView, 6> advicePrefixes{u"declined:",  u"declined -", u"recommended:",
                                                    u"recommend:", u"advised:",   u"suggested:"};

// A kept customer's score, light to move while the pass finds its place; it becomes a Prospect there.
struct Kept {
    qsizetype index; // in the customer list
    ProspectLadder::Score score;
};

// Made in its place rather than moved there, a prospect is touched once.
void makeProspect(Prospect& prospect, std::shared_ptr<const ShopCustomer> customer, ProspectLadder::Score&& score)
{
    // The id has to be read before the next line moves the pointer away and leaves `customer`
    // null.
    prospect.id = customer->id;
    prospect.customer = std::move(customer);
    prospect.vehicle = std::move(score.vehicle);
    prospect.score = score.score;
    prospect.reasons = std::move(score.reasons);
    prospect.service = std::move(score.service);
    prospect.blocked = std::move(score.blocked);
}

// Records by customer id, hashed once: a map's lookup compares ids all the way down its tree.
template <class Record>
QHash<QStringView, const Record*> byId(const QMap<QString, Record>& records)
{
    // Keys view the map's own strings and values point at its records, so the map must outlive
    // this index and stay unchanged while it is in use.
    QHash<QStringView, const Record*> index;
    index.reserve(records.size());
    for (auto each = records.cbegin(); each != records.cend(); ++each)
        index.insert(each.key(), &each.value());
    return index;
}

// Every customer scored with its household, detail and contact; the kept ones in list order.
std::vector<Kept> scored(const QList<ShopCustomer>& customers, const QMap<QString, ShopDetail>& details,
                         const ContactLog& contacts, const ProspectRules& rules, Instant now)
{
    // These three lookups are finished before the batches start and are only read inside them, so
    // the threads share them without a lock.
    const Households households(customers);
    const QHash<QStringView, const ShopDetail*> detailOf = byId(details);
    const QHash<QStringView, const ContactRecord*> contactOf = byId(contacts);
    // One list for each batch, sized up front: a batch writes only to its own element, and the
    // outer vector never grows while threads hold references into it.
    std::vector<std::vector<Kept>> batches(size_t(SideBySide::batchesOf(customers.size())));
    SideBySide::inBatches(
        customers.size(), [now] { return ProspectLadder::Pass(now); },
        [&](ProspectLadder::Pass& pass, qsizetype batch, qsizetype from, qsizetype to) {
            std::vector<Kept>& kept = batches[size_t(batch)];
            kept.reserve(size_t(to - from));
            for (qsizetype i = from; i < to; ++i) {
                const ShopCustomer& customer = customers[i];
                // A customer without a detail or contact gets a null pointer, as value() gives a
                // default-constructed one for a missing key.
                const ProspectLadder::Facts facts{.customer = customer,
                                                  .householdMember = households.member(i),
                                                  .detail = detailOf.value(customer.id),
                                                  .contact = contactOf.value(customer.id)};
                // Dropped customers leave no entry, so a position in `kept` differs from the
                // customer's index, and Kept has to carry that index.
                if (std::optional<ProspectLadder::Score> score = ProspectLadder::score(facts, rules, pass))
                    kept.push_back(Kept{i, std::move(*score)});
            }
        });
    std::vector<Kept> kept;
    kept.reserve(size_t(customers.size()));
    // Joining by batch number rather than by finishing time gives the same list however the
    // threads were scheduled.
    for (std::vector<Kept>& batch : batches)
        std::move(batch.begin(), batch.end(), std::back_inserter(kept));
    return kept;
}

} // namespace

const QTimeZone& ProspectEngine::zone()
{
    // A function-local static is built once even when scoring threads arrive here together; each
    // new ProspectLadder::Pass asks for it.
    static const QTimeZone shop = shopTimeZone();
    return shop;
}

QDate ProspectEngine::shopDay(Instant moment) { return moment.toDateTime().toTimeZone(zone()).date(); }

QList<Prospect> ProspectEngine::prospects(const QList<ShopCustomer>& customers,
                                          const QMap<QString, ShopDetail>& details, const ContactLog& contacts,
                                          const ProspectRules& rules, Instant now)
{
    // The names are ranked while the customers are scored: their order depends on the names alone.
    auto [ranks, kept] = SideBySide::both([&customers] { return NameRanks(customers); },
                                          [&] { return scored(customers, details, contacts, rules, now); });

    // Entry n stands for kept[n], so the two must stay in step: the order that comes back holds
    // positions in `entries`, used below to index `kept`.
    std::vector<ProspectOrder::Entry> entries;
    entries.reserve(kept.size());
    for (const Kept& each : kept)
        entries.push_back({each.score.score, ranks.of(each.index), &customers[each.index].id});
    const std::vector<quint32> order = ProspectOrder::bestFirst(entries, ranks.places());

    // Each prospect points into the list it was scored from and holds it.
    const auto held = heldAway(customers);
    QList<Prospect> result(qsizetype(order.size()));
    Prospect* const out = result.data();
    for (qsizetype i = 0; i < result.size(); ++i) {
        // The score is moved out of `kept`, so the order must name each position once; a second
        // visit would find the texts already taken.
        Kept& each = kept[order[size_t(i)]];
        // The aliasing constructor shares ownership of the whole held list while pointing at one
        // customer. No customer is copied for a prospect, but one surviving prospect keeps the
        // entire list alive.
        makeProspect(out[i], std::shared_ptr<const ShopCustomer>(held, &held->at(each.index)), std::move(each.score));
    }
    return result;
}

std::optional<Prospect> ProspectEngine::evaluate(const ShopCustomer& customer, const QList<ShopCustomer>& household,
                                                 const ShopDetail* detail, const ContactRecord* contact,
                                                 const ProspectRules& rules, Instant now)
{
    // servicedLater acts as the ordering, so the least element is the one serviced latest. An
    // empty household gives cend, which becomes null below. The customer itself is not filtered
    // out here: the caller must pass only the others.
    const auto member = std::min_element(household.cbegin(), household.cend(), Households::servicedLater);
    const ProspectLadder::Facts facts{.customer = customer,
                                      .householdMember = member == household.cend() ? nullptr : &*member,
                                      .detail = detail,
                                      .contact = contact};
    ProspectLadder::Pass pass(now);
    std::optional<ProspectLadder::Score> score = ProspectLadder::score(facts, rules, pass);
    if (!score)
        return std::nullopt;
    Prospect prospect;
    // There is no list to share here, so the prospect owns a copy and does not depend on how long
    // the caller's customer lives.
    makeProspect(prospect, std::make_shared<const ShopCustomer>(customer), std::move(*score));
    return prospect;
}

std::optional<ProspectEngine::Advice> ProspectEngine::advice(const ShopDetail* detail)
{
    if (!detail)
        return std::nullopt;
    QList<const ShopDetail::Visit*> visits;
    visits.reserve(detail->visits.size());
    for (const ShopDetail::Visit& visit : detail->visits)
        visits.append(&visit);
    // Day texts with the year first sort by date when compared as text, and > puts the newest in
    // front. The stable sort keeps visits of the same day in their recorded order.
    std::stable_sort(visits.begin(), visits.end(), [](const ShopDetail::Visit* a, const ShopDetail::Visit* b) {
        return a->invoice_date > b->invoice_date;
    });
    // The first matching line of the newest visit that has one wins; older visits are reached only
    // while newer ones hold no keyword.
    for (const ShopDetail::Visit* visit : visits) {
        for (const ShopDetail::Line& line : visit->lines) {
            const QString lowered = line.description.toLower();
            if (std::none_of(adviceKeywords.cbegin(), adviceKeywords.cend(),
                             [&lowered](QStringView keyword) { return lowered.contains(keyword); }))
                continue;
            // Cleaning works on the original text to keep its capitals, while `lowered` still
            // holds the whole line. "Declined: Front brake pads" becomes "Front brake pads" and
            // still counts as declined below.
            QString text = line.description;
            for (QStringView prefix : advicePrefixes) {
                if (text.startsWith(prefix, Qt::CaseInsensitive))
                    text.remove(0, prefix.size());
            }
            text.remove(u"(declined)"_s, Qt::CaseInsensitive);
            text.remove(u"(recommended)"_s, Qt::CaseInsensitive);
            text = text.trimmed();
            // Sixty graphemes pass whole; 61 are cut to 57 and an ellipsis, 58 in all. Counting
            // graphemes rather than UTF-16 units keeps an accented letter or emoji from being
            // split.
            if (graphemes::count(text) > 60)
                text = graphemes::prefix(text, 57) + u'…';
            return Advice{text, lowered.contains(u"declin"), day(visit->invoice_date)};
        }
    }
    return std::nullopt;
}

std::optional<Instant> ProspectEngine::day(const std::optional<QString>& text)
{
    const std::optional<CivilDay> date = ProspectLadder::day(text);
    if (!date)
        return std::nullopt;
    return Instant::fromDateTime(QDate(date->year, date->month, date->day).startOfDay(zone()));
}

QString ProspectEngine::digits(const std::optional<QString>& text)
{
    const std::optional<Households::PhoneKey> key = Households::phoneKey(text);
    // The units are copied with an explicit length, so the result needs no terminator and does not
    // depend on the key, which ends with this call.
    return key ? QString(reinterpret_cast<const QChar*>(key->data()), qsizetype(key->size())) : QString();
}

int ProspectEngine::days(Instant from, Instant to)
{
    // Both moments become shop days before subtracting, so 23:50 to 00:10 the next day is 1 day,
    // though only twenty minutes pass.
    ShopCalendar calendar(zone());
    return int(calendar.day(from).daysTo(calendar.day(to)));
}

QString ProspectEngine::grouped(qint64 n) { return reasonText::text(reasonText::Grouped(n)); }

std::optional<int> ProspectEngine::vehicleYear(const QString& text)
{
    // The year pattern \b(19[5-9][0-9]|20[0-4][0-9])\b under Unicode properties, matched by hand: a
    // pattern match costs more than the rest of a customer's ladder. \b sees letters and numbers of every
    // script, so "é2014" holds no year; a text that is not valid UTF-16 matches nothing, as the pattern's
    // subject check refuses it.
    const QStringView view(text);
    if (!view.isValidUtf16())
        return std::nullopt;
    const auto isWordCharacter = [](char32_t c) { return c == U'_' || QChar::isLetterOrNumber(c); };
    // The validity check above guarantees that a low surrogate has its high half before it, so end
    // - 2 stays in range. The caller must make sure `end` is above 0.
    const auto codePointBefore = [&view](qsizetype end) {
        const QChar last = view[end - 1];
        return last.isLowSurrogate() ? QChar::surrogateToUcs4(view[end - 2], last) : char32_t(last.unicode());
    };
    const auto codePointAt = [&view](qsizetype at) {
        const QChar first = view[at];
        return first.isHighSurrogate() ? QChar::surrogateToUcs4(first, view[at + 1]) : char32_t(first.unicode());
    };
    const auto digit = [&view](qsizetype at) { return int(view[at].unicode()) - '0'; };
    const auto isDigit = [&digit](qsizetype at) { return digit(at) >= 0 && digit(at) <= 9; };
    // The window moves one unit at a time. "12014" is refused at "2014" because a digit stands
    // before it, "2014Honda" because a letter follows, and "2014-2016" gives 2014.
    for (qsizetype at = 0; at + 4 <= view.size(); ++at) {
        if (!isDigit(at) || !isDigit(at + 1) || !isDigit(at + 2) || !isDigit(at + 3))
            continue;
        const int year = digit(at) * 1000 + digit(at + 1) * 100 + digit(at + 2) * 10 + digit(at + 3);
        if (year < 1950 || year > 2049)
            continue;
        // The tests for either end of the text come first and short-circuit, which keeps
        // codePointBefore and codePointAt within bounds.
        if ((at == 0 || !isWordCharacter(codePointBefore(at)))
            && (at + 4 == view.size() || !isWordCharacter(codePointAt(at + 4))))
            return year;
    }
    return std::nullopt;
}

QString ProspectEngine::monthName(Instant date, Instant now)
{
    ShopCalendar calendar(zone());
    return reasonText::text(reasonText::MonthName{calendar.day(date), calendar.day(now).year});
}

bool ProspectEngine::isMonthName(QStringView text) { return reasonText::isMonthName(text); }

} // namespace quorvane
