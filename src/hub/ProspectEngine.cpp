#include "hub/ProspectEngine.h"

#include "core/Capitalized.h"
#include "core/CivilDay.h"
#include "core/Graphemes.h"
#include "hub/ShopCalendar.h"

#include <QCollator>
#include <QHash>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>
#include <span>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace quorvane {

namespace {

// en_US_POSIX "MMM".
constexpr std::array<QStringView, 12> monthAbbreviations{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

constexpr std::array<QStringView, 8> adviceKeywords{u"declin",     u"recommend", u"advis", u"suggest",
                                                    u"next visit", u"monitor",   u"worn",  u"due soon"};
constexpr std::array<QStringView, 6> advicePrefixes{u"declined:",  u"declined -", u"recommended:",
                                                    u"recommend:", u"advised:",   u"suggested:"};

constexpr double secondsPerYear = 365.0 * 86400.0;

// Reason texts that depend on one value that thousands of customers share (a day, a count, a household
// member), made once per value in a pass and shared: making a text costs an allocation, finding it
// costs a hash of an integer. Text keys view the customers' own texts, which outlive the pass.
template <class Key, class Value = QString>
class Memo {
public:
    template <class Make>
    Value get(const Key& key, Make make)
    {
        auto found = m_values.constFind(key);
        if (found == m_values.cend())
            found = m_values.insert(key, make());
        return *found;
    }

private:
    QHash<Key, Value> m_values;
};

// The first tags of a customer, viewed in place.
struct TagsKey {
    std::span<const QString> tags;

    bool operator==(const TagsKey& other) const { return std::ranges::equal(tags, other.tags); }
    friend size_t qHash(TagsKey key, size_t seed)
    {
        for (const QString& tag : key.tags)
            seed = qHash(tag, seed);
        return seed;
    }
};

// A household member's reason, and whether the member was serviced within the last 120 days.
struct HouseholdReason {
    QString text;
    bool recent = false;
};

// What one pass reads once: now, its shop day and the zone's offsets, and the memos.
struct Pass {
    Instant now;
    ShopCalendar calendar;
    CivilDay today;
    Memo<QStringView> oilServices;                         // by trimmed oil type
    Memo<qint64> oilReasons;                               // by the oil due day
    Memo<qint64> lastVisits;                               // by the last visit's day
    Memo<qint64> serviceChecks;                            // by the service check's day
    Memo<qint64> vehicleAges;                              // by model year
    Memo<qint64> visitCounts;                              // by the number of visits
    Memo<qint64> vehicleCounts;                            // by the number of vehicles
    Memo<const ShopCustomer*, HouseholdReason> households; // by member
    Memo<TagsKey> histories;                               // by the tags shown

    explicit Pass(Instant moment)
        : now(moment)
        , calendar(ProspectEngine::zone())
        , today(calendar.day(moment))
    {
    }
};

// The shop day named by the first ten characters of a day text.
std::optional<CivilDay> dayOf(const std::optional<QString>& text)
{
    if (!text || text->size() < 10)
        return std::nullopt;
    return CivilDay::parse(QStringView(*text).first(10));
}

// A household key: the last ten numeric characters of a phone number.
struct PhoneKey {
    std::array<char16_t, 10> characters;

    bool operator==(const PhoneKey&) const = default;
    friend size_t qHash(const PhoneKey& key, size_t seed = 0)
    {
        return qHashBits(key.characters.data(), sizeof(key.characters), seed);
    }
};

// A phone key with its hash, taken where the key is read.
struct HouseholdKey {
    PhoneKey phone;
    size_t hash;

    explicit HouseholdKey(const PhoneKey& key)
        : phone(key)
        , hash(qHash(key, QHashSeed::globalSeed()))
    {
    }
    bool operator==(const HouseholdKey& other) const { return phone == other.phone; }
    friend size_t qHash(const HouseholdKey& key, size_t) { return key.hash; }
};

// The last ten numeric characters of a phone number, gathered from the end; nothing when it has fewer.
std::optional<PhoneKey> phoneKey(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    PhoneKey key{};
    std::array<char16_t, 10>& last = key.characters;
    size_t found = 0;
    for (auto c = text->crbegin(); c != text->crend() && found < last.size(); ++c) {
        if (c->isNumber())
            last[last.size() - ++found] = c->unicode();
    }
    return found < last.size() ? std::nullopt : std::optional(key);
}

QChar asciiLower(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }

// The pieces of a reason text. A pass builds several texts for each of thousands of customers, so
// text() joins them in one allocation, numbers and dates included, instead of one per piece.
// A number written out once, from its last digit back, optionally with "," between groups of three
// digits; text() asks for its length, then copies it.
class Digits {
public:
    Digits(qint64 value, bool grouped)
    {
        char16_t* at = m_chars.data() + m_chars.size();
        quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
        for (int inGroup = 0;; ++inGroup) {
            if (grouped && inGroup == 3) {
                *--at = u',';
                inGroup = 0;
            }
            *--at = char16_t(u'0' + rest % 10);
            rest /= 10;
            if (rest == 0)
                break;
        }
        if (value < 0)
            *--at = u'-';
        m_start = at - m_chars.data();
    }

    QStringView view() const { return QStringView(m_chars.data() + m_start, m_chars.data() + m_chars.size()); }

private:
    std::array<char16_t, 26> m_chars; // room for "-9,223,372,036,854,775,808"
    qsizetype m_start;
};
struct Number : Digits {
    explicit Number(qint64 value)
        : Digits(value, false)
    {
    }
};
struct Grouped : Digits {
    explicit Grouped(qint64 value)
        : Digits(value, true)
    {
    }
};
struct ShortDate { // "MMM d"
    CivilDay day;
};
struct Month { // "MMM" within this year, else "MMM yyyy"
    CivilDay day;
    int thisYear;
};
struct AsciiLowered { // an ASCII text lower-cased, as QString::toLower() would
    QStringView text;
};
struct Plural { // "1 day", "3 days"
    Number count;
    QStringView unit;
    bool many;

    Plural(qint64 count, QStringView unit)
        : count(count)
        , unit(unit)
        , many(count != 1)
    {
    }
};

qsizetype length(QStringView piece) { return piece.size(); }
// A literal's size is known: read as a view it would be measured character by character each time.
template <size_t N>
qsizetype length(const char16_t (&)[N])
{
    return qsizetype(N - 1);
}
qsizetype length(QChar) { return 1; }
qsizetype length(const Digits& piece) { return piece.view().size(); }
qsizetype length(const ShortDate& piece) { return piece.day.day >= 10 ? 6 : 5; }
qsizetype length(const Month& piece)
{
    return piece.day.year == piece.thisYear ? 3 : 4 + length(Number{piece.day.year});
}
qsizetype length(AsciiLowered piece) { return piece.text.size(); }
qsizetype length(const Plural& piece) { return length(piece.count) + 1 + piece.unit.size() + (piece.many ? 1 : 0); }

// Each write() puts a piece at `at`, which has room for length(piece), and gives the end of it.
QChar* write(QChar* at, QStringView piece) { return std::copy(piece.cbegin(), piece.cend(), at); }
template <size_t N>
QChar* write(QChar* at, const char16_t (&piece)[N])
{
    std::memcpy(static_cast<void*>(at), piece, (N - 1) * sizeof(char16_t));
    return at + N - 1;
}
QChar* write(QChar* at, QChar piece)
{
    *at = piece;
    return at + 1;
}
QChar* write(QChar* at, const Digits& piece) { return write(at, piece.view()); }
QChar* write(QChar* at, ShortDate piece)
{
    at = write(at, monthAbbreviations[size_t(piece.day.month - 1)]);
    *at++ = u' ';
    return write(at, Number{piece.day.day});
}
QChar* write(QChar* at, Month piece)
{
    at = write(at, monthAbbreviations[size_t(piece.day.month - 1)]);
    if (piece.day.year == piece.thisYear)
        return at;
    *at++ = u' ';
    return write(at, Number{piece.day.year});
}
QChar* write(QChar* at, AsciiLowered piece)
{
    return std::transform(piece.text.cbegin(), piece.text.cend(), at, asciiLower);
}
QChar* write(QChar* at, const Plural& piece)
{
    at = write(at, piece.count);
    *at++ = u' ';
    at = write(at, piece.unit);
    if (piece.many)
        *at++ = u's';
    return at;
}

template <class... Pieces>
QString text(const Pieces&... pieces)
{
    QString out((qsizetype(0) + ... + length(pieces)), Qt::Uninitialized);
    QChar* at = out.data();
    ((at = write(at, pieces)), ...);
    return out;
}

QStringView trimmedOfBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

// Whether `text` lower-cased contains "tire" or "tyre", read in one walk. No character beyond ASCII
// lower-cases to a lone t, i, y, r or e, so folding ASCII alone answers it without a lower-cased copy.
bool mentionsTires(const QString& text)
{
    const QStringView view(text);
    for (qsizetype at = 0; at + 4 <= view.size(); ++at) {
        if (asciiLower(view[at]) != u't')
            continue;
        const QChar second = asciiLower(view[at + 1]);
        if ((second == u'i' || second == u'y') && asciiLower(view[at + 2]) == u'r' && asciiLower(view[at + 3]) == u'e')
            return true;
    }
    return false;
}

// Whether `text` holds a surrogate, read four characters to a 64-bit word: vehicle descriptions
// rarely hold one, and most are read whole. A character is a surrogate when its top five bits are
// 11011, so its lane of `lanes` below is zero; the borrow test finds whether any lane is.
bool holdsSurrogate(QStringView text)
{
    const char16_t* characters = text.utf16();
    qsizetype at = 0;
    for (; at + 4 <= text.size(); at += 4) {
        quint64 word;
        std::memcpy(&word, characters + at, sizeof(word));
        const quint64 lanes = (word & 0xF800F800F800F800ULL) ^ 0xD800D800D800D800ULL;
        if ((lanes - 0x0001000100010001ULL) & ~lanes & 0x8000800080008000ULL)
            return true;
    }
    return std::any_of(characters + at, characters + text.size(), [](char16_t c) { return QChar::isSurrogate(c); });
}

// Whether every surrogate in `text` is half of a pair.
bool isValidUtf16(QStringView text)
{
    if (!holdsSurrogate(text))
        return true;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!text[at].isSurrogate())
            continue;
        if (!text[at].isHighSurrogate() || at + 1 == text.size() || !text[at + 1].isLowSurrogate())
            return false;
        ++at;
    }
    return true;
}

// The code point of valid UTF-16 `text` that ends just before `end`, and the one that starts at `at`.
char32_t codePointBefore(QStringView text, qsizetype end)
{
    const QChar last = text[end - 1];
    return last.isLowSurrogate() ? QChar::surrogateToUcs4(text[end - 2], last) : last.unicode();
}
char32_t codePointAt(QStringView text, qsizetype at)
{
    const QChar first = text[at];
    return first.isHighSurrogate() ? QChar::surrogateToUcs4(first, text[at + 1]) : first.unicode();
}

// A character a regular expression's \b counts as part of a word under Unicode properties.
bool isWordCharacter(char32_t c) { return c == U'_' || QChar::isLetterOrNumber(c); }

// Records keyed by customer id, hashed once: a map lookup per customer compares ids down the tree.
template <class Record>
QHash<QStringView, const Record*> byId(const QMap<QString, Record>& records)
{
    QHash<QStringView, const Record*> index;
    for (auto each = records.cbegin(); each != records.cend(); ++each)
        index.insert(each.key(), &each.value());
    return index;
}

// The reasons of one ladder, gathered on the stack and made a list once, at its size: a list grown
// append by append costs more than the shared texts it holds. Only the places used hold a text.
class Reasons {
public:
    Reasons() {}
    Reasons(const Reasons&) = delete;
    Reasons& operator=(const Reasons&) = delete;
    ~Reasons() { std::destroy_n(m_items, m_count); }

    void append(QString text) { std::construct_at(m_items + m_count++, std::move(text)); }
    bool isEmpty() const { return m_count == 0; }
    QList<QString> take()
    {
        return QList<QString>(std::make_move_iterator(m_items), std::make_move_iterator(m_items + m_count));
    }

private:
    union {
        QString m_items[14]; // one for each step that can give a reason
    };
    size_t m_count = 0;
};

// The running state of one customer's ladder.
struct Ladder {
    qint64 score = 0;
    Reasons reasons;
    QString service;
    bool due = false;

    void offer(const QString& text)
    {
        if (service.isEmpty())
            service = text;
    }
};

// A kept customer's result, light to move while the pass finds its place; it becomes a Prospect there.
struct Kept {
    const ShopCustomer* customer;
    QString vehicle;
    int score;
    QList<QString> reasons;
    QString service;
    std::optional<QString> blocked;

    // Given to a prospect in its final place: a prospect is large, and moving it costs as much as making it.
    void moveTo(Prospect& prospect) &&
    {
        prospect.id = customer->id;
        prospect.customer = *customer;
        prospect.vehicle = std::move(vehicle);
        prospect.score = score;
        prospect.reasons = std::move(reasons);
        prospect.service = std::move(service);
        prospect.blocked = std::move(blocked);
    }
};

// How many items a thread takes at a time when a list is worked on side by side.
constexpr qsizetype batchSize = 250;

// How many batches a list of `count` items makes.
qsizetype batchesOf(qsizetype count) { return (count + batchSize - 1) / batchSize; }

// Runs `work(state, batch, from, to)` over batches of [0, count) on this thread and, for a long list, on
// pool threads side by side. Scoring a shop's customers runs on the main thread, and thousands of them must
// not cost a frame; a few hundred are not worth a thread. Each thread takes the next batch until none is
// left, so a thread that wakes late costs nothing, and makes its state (`make()`) once, for all its batches.
template <class Make, class Work>
void inBatches(qsizetype count, Make make, Work work)
{
    const qsizetype batches = batchesOf(count);
    std::atomic<qsizetype> next = 0;
    const auto run = [&] {
        std::optional<decltype(make())> state;
        for (qsizetype batch; (batch = next.fetch_add(1, std::memory_order_relaxed)) < batches;) {
            if (!state)
                state.emplace(make());
            work(*state, batch, batch * batchSize, std::min(count, (batch + 1) * batchSize));
        }
    };
    constexpr qsizetype perThread = 1000;
    const qsizetype threads = std::clamp<qsizetype>(count / perThread, 1, std::max(1, QThread::idealThreadCount()));
    std::vector<QFuture<void>> helpers;
    for (qsizetype helper = 1; helper < threads; ++helper)
        helpers.push_back(QtConcurrent::run(run));
    run();
    // A helper the pool has not started yet runs here, and finds nothing left.
    for (QFuture<void>& helper : helpers)
        helper.waitForFinished();
}

// The same for work that keeps no state: `work(from, to)`.
template <class Work>
void inBatches(qsizetype count, Work work)
{
    inBatches(
        count, [] { return std::monostate(); },
        [&work](std::monostate, qsizetype, qsizetype from, qsizetype to) { work(from, to); });
}

// Whether `a` was serviced after `b`, by the plain text of their last visits: the order of a household.
bool servicedLater(const ShopCustomer& a, const ShopCustomer& b)
{
    const auto text = [](const ShopCustomer& member) {
        return member.last_visit ? QStringView(*member.last_visit) : QStringView();
    };
    return text(a) > text(b);
}

// What the household walks compare of a customer: its phone key, the first eight characters of its last
// visit as words ordered as the text, and a hash of its id. Equal words or hashes leave the texts to tell.
struct MemberFacts {
    std::optional<HouseholdKey> key;
    std::array<quint64, 2> visit{};
    size_t idHash = 0;

    MemberFacts() = default;
    explicit MemberFacts(const ShopCustomer& customer)
        : idHash(qHash(customer.id))
    {
        if (const std::optional<PhoneKey> phone = phoneKey(customer.phone))
            key.emplace(*phone);
        const QStringView text = customer.last_visit ? QStringView(*customer.last_visit) : QStringView();
        for (qsizetype at = 0; at < std::min<qsizetype>(text.size(), 8); ++at)
            visit[size_t(at / 4)] |= quint64(text[at].unicode()) << (16 * (3 - at % 4));
    }
};

// The customer's result unless it is excluded or not worth offering. `member` is the household member
// serviced last, null without a household.
std::optional<Kept> evaluateOn(const ShopCustomer& customer, const ShopCustomer* member, const ShopDetail* detail,
                               const ContactRecord* contact, const ProspectRules& rules, Pass& pass)
{
    if (customer.opt_out.value_or(false))
        return std::nullopt;
    if (contact && contact->snoozedUntil && *contact->snoozedUntil > pass.now)
        return std::nullopt;

    static const QList<ShopVehicle> noVehicles;
    static const QList<QString> noTags;
    const QList<ShopVehicle>& vehicles = customer.vehicles ? *customer.vehicles : noVehicles;
    const QList<QString>& tags = customer.service_tags ? *customer.service_tags : noTags;
    const QString vehicle = [&vehicles] {
        if (vehicles.isEmpty() || !vehicles.first().description)
            return QString();
        const QString& description = *vehicles.first().description;
        // Most descriptions have nothing to trim: shared as they are, without a call to look.
        const bool padded = !description.isEmpty() && (description.front().isSpace() || description.back().isSpace());
        return padded ? description.trimmed() : description;
    }();
    const std::optional<int> modelYear = ProspectEngine::vehicleYear(vehicle);
    const CivilDay& today = pass.today;
    const std::optional<CivilDay> lastVisit = dayOf(customer.last_visit);
    const qint64 months = lastVisit ? std::max<qint64>(0, lastVisit->daysTo(today)) / 30 : 0;
    const int thisYear = today.year;
    const int thisMonth = today.month;
    const std::optional<CivilDay> oilDue = dayOf(customer.oil_due_date);
    const std::optional<qint64> dueIn = oilDue ? std::optional(today.daysTo(*oilDue)) : customer.daysUntilDue;
    const auto oilService = [&customer, &pass] {
        const QStringView type = customer.oil_type ? trimmedOfBlanks(*customer.oil_type) : QStringView();
        if (type.isEmpty())
            return u"Oil change"_s;
        return pass.oilServices.get(type, [type] {
            const bool ascii = std::all_of(type.cbegin(), type.cend(), [](QChar c) { return c.unicode() < 0x80; });
            return ascii ? text(u"Oil change (", AsciiLowered{type}, u')')
                         : text(u"Oil change (", type.toString().toLower(), u')');
        });
    };
    const auto visitedSince = [&](int month) {
        return lastVisit && lastVisit->year == thisYear && lastVisit->month >= month;
    };

    Ladder ladder;

    // Oil change.
    if (dueIn && *dueIn < 0) {
        const qint64 overdue = -*dueIn;
        ladder.score = 55 + std::min<qint64>(overdue / 10, 15);
        ladder.reasons.append(oilDue ? pass.oilReasons.get(oilDue->serial,
                                                           [&] {
                                                               return text(u"Oil change overdue by ",
                                                                           Plural{overdue, u"day"}, u" (due ",
                                                                           ShortDate{*oilDue}, u')');
                                                           })
                                     : text(u"Oil change overdue by ", Plural{overdue, u"day"}));
    } else if (dueIn && *dueIn == 0) {
        ladder.score = 45;
        ladder.reasons.append(u"Oil change due today"_s);
    } else if (dueIn && *dueIn <= 30) {
        ladder.score = *dueIn <= 14 ? 45 : 28;
        const auto reason = [&] {
            return *dueIn <= 14 ? text(u"Oil change due in ", Plural{*dueIn, u"day"})
                                : text(u"Oil change due in ", Number{*dueIn}, u" days");
        };
        // With a due day the count of days follows from it.
        ladder.reasons.append(oilDue ? pass.oilReasons.get(oilDue->serial, reason) : reason());
    } else if (!dueIn && tags.contains(u"oil_change"_s) && lastVisit && months >= 3) {
        ladder.score = months <= 5 ? 30 : 40;
        ladder.reasons.append(text(u"Last oil change about ", Number{months}, u" months ago (3–6 month interval)"));
    } else {
        ladder.score = 10;
    }
    // Every oil case with a reason offers the oil change and marks the customer due.
    if (!ladder.reasons.isEmpty()) {
        ladder.offer(oilService());
        ladder.due = true;
    }

    if (lastVisit && months >= 2) {
        ladder.score += std::min<qint64>(months, 8);
        ladder.reasons.append(pass.lastVisits.get(lastVisit->serial, [&] {
            return text(u"Last visit ", Number{months}, u" months ago (", ShortDate{*lastVisit}, u')');
        }));
    }

    if (const std::optional<CivilDay> check = dayOf(customer.service_check_due)) {
        const qint64 gap = today.daysTo(*check);
        if (gap <= 30) {
            ladder.offer(u"Service check"_s);
            ladder.reasons.append(pass.serviceChecks.get(check->serial, [&] {
                return text(gap < 0 ? u"Service check overdue since " : u"Service check due ", ShortDate{*check});
            }));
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
    // Written out once for the two reasons that show it.
    std::optional<Grouped> odometerText;
    const auto writtenOdometer = [&]() -> const Grouped& {
        if (!odometerText)
            odometerText.emplace(*odometer);
        return *odometerText;
    };

    // Distance driven since the last visit, at 20,000 km a year in steps of 500.
    if (lastVisit && months >= 1) {
        const qint64 estimate = qint64(std::round(double(months) * 20000.0 / 12.0 / 500.0)) * 500;
        if (estimate >= 5000) {
            ladder.score += 10;
            ladder.reasons.append(odometer ? text(u"≈", Grouped{estimate},
                                                  u" km driven since last visit (est.) · last odometer ",
                                                  writtenOdometer(), u" km")
                                           : text(u"≈", Grouped{estimate}, u" km driven since last visit (est.)"));
            ladder.due = true;
        }
    }

    if (odometer && *odometer >= 150000) {
        ladder.score += 5;
        ladder.reasons.append(text(u"High mileage: ", writtenOdometer(), u" km"));
    }

    if (modelYear && thisYear - *modelYear >= 10) {
        ladder.score += 5;
        ladder.reasons.append(pass.vehicleAges.get(*modelYear, [&] {
            return text(Number{thisYear - *modelYear}, u"-year-old vehicle (", Number{*modelYear}, u')');
        }));
    }

    const qint64 visits = customer.visit_count.value_or(0);
    if (visits >= 3) {
        ladder.score += 8;
        ladder.reasons.append(
            pass.visitCounts.get(visits, [visits] { return text(u"Regular customer: ", Number{visits}, u" visits"); }));
    } else if (visits == 2) {
        ladder.score += 4;
        ladder.reasons.append(u"Repeat customer: 2 visits"_s);
    }

    if (const auto advice = ProspectEngine::advice(detail)) {
        ladder.score += 12;
        ladder.offer(advice->text);
        const QStringView kind = advice->declined ? u"Declined " : u"Recommended ";
        ladder.reasons.append(advice->date
                                  ? text(kind, advice->text, u" in ", Month{pass.calendar.day(*advice->date), thisYear})
                                  : text(kind, advice->text));
        ladder.due = true;
    }

    // Tire season.
    if (thisMonth >= 10 && !visitedSince(10)) {
        const bool tireWork = std::any_of(tags.cbegin(), tags.cend(), mentionsTires);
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
        ladder.reasons.append(pass.vehicleCounts.get(
            vehicles.size(), [&] { return text(Number{vehicles.size()}, u" vehicles on file"); }));
    }

    if (member) {
        const HouseholdReason reason = pass.households.get(member, [&]() -> HouseholdReason {
            if (const std::optional<CivilDay> serviced = dayOf(member->last_visit))
                return {text(u"Same household as ", member->name, u" (serviced ", Month{*serviced, thisYear}, u')'),
                        serviced->daysTo(today) <= 120};
            return {text(u"Same household as ", member->name), false};
        });
        ladder.reasons.append(reason.text);
        if (reason.recent)
            ladder.score += 6;
    }

    if (!tags.isEmpty()) {
        const std::span<const QString> shown(tags.constData(), size_t(std::min<qsizetype>(tags.size(), 4)));
        ladder.reasons.append(pass.histories.get({shown}, [&shown] {
            // Capitalized whole rather than tag by tag: each tag follows a space, as it would start a text
            // of its own, and the prefix and separators read the same capitalized.
            QString history(std::accumulate(shown.begin(), shown.end(), qsizetype(9 + 2 * (shown.size() - 1)),
                                            [](qsizetype sum, const QString& tag) { return sum + tag.size(); }),
                            Qt::Uninitialized);
            QChar* at = write(history.data(), u"History: ");
            for (size_t i = 0; i < shown.size(); ++i) {
                if (i > 0)
                    at = write(at, u", ");
                at = std::replace_copy(shown[i].cbegin(), shown[i].cend(), at, QChar(u'_'), QChar(u' '));
            }
            return capitalized(std::move(history));
        }));
    }

    // Contact rules: contacts recorded within the last 365 days, none in the future.
    std::optional<QString> blocked;
    qint64 recent = 0;
    std::optional<Instant> latest;
    if (contact) {
        for (const Instant& date : contact->dates) {
            const double before = pass.now.secondsSince(date);
            if (before >= 0 && before < secondsPerYear) {
                ++recent;
                if (!latest || date > *latest)
                    latest = date;
            }
        }
    }
    if (recent >= rules.annualLimit) {
        blocked = text(u"Contact limit reached (", Number{recent}, u" of ", Number{rules.annualLimit}, u" this year)");
        ladder.score -= 30;
    } else if (latest) {
        const qint64 gap = pass.calendar.day(*latest).daysTo(today);
        if (gap < rules.minGapDays) {
            const Number wait{rules.minGapDays - gap};
            blocked = gap == 0 ? text(u"Contacted today · next contact allowed in ", wait, u" days")
                               : text(u"Contacted ", Plural{gap, u"day"}, u" ago · next contact allowed in ", wait,
                                      u" days");
            ladder.score -= 20;
        } else {
            ladder.reasons.append(
                text(u"Contacted ", Number{recent}, u" of ", Number{rules.annualLimit}, u" times this year"));
        }
    }

    if (ladder.score <= 44 && !ladder.due)
        return std::nullopt;
    return Kept{.customer = &customer,
                .vehicle = vehicle,
                .score = int(std::clamp<qint64>(ladder.score, 0, 100)),
                .reasons = ladder.reasons.take(),
                .service = ladder.service.isEmpty() ? u"Check-up visit"_s : std::move(ladder.service),
                .blocked = std::move(blocked)};
}

// The rank of each customer's name among the list's names in the order of a case-insensitive collator;
// names it holds equal share a rank. Names repeat across customers: only the distinct ones are ordered,
// compared directly, as one sort of them costs less than building their sort keys.
struct NameRanks {
    std::vector<quint32> ofCustomer;
    quint32 count = 0; // every rank is below it
};

NameRanks nameRanks(const QList<ShopCustomer>& customers)
{
    QHash<QStringView, quint32> index;
    index.reserve(customers.size());
    QList<QStringView> names;
    std::vector<quint32> nameOf;
    nameOf.reserve(size_t(customers.size()));
    for (const ShopCustomer& customer : customers) {
        auto found = index.constFind(customer.name);
        if (found == index.cend()) {
            found = index.insert(customer.name, quint32(names.size()));
            names.append(customer.name);
        }
        nameOf.push_back(found.value());
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<quint32> byName(size_t(names.size()));
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(),
              [&](quint32 a, quint32 b) { return collator.compare(names[a], names[b]) < 0; });
    std::vector<quint32> rank(byName.size());
    for (size_t i = 0; i < byName.size(); ++i) {
        const bool sameAsBefore = i > 0 && collator.compare(names[byName[i]], names[byName[i - 1]]) == 0;
        rank[byName[i]] = sameAsBefore ? rank[byName[i - 1]] : quint32(i);
    }
    NameRanks ranks{.ofCustomer = std::vector<quint32>(nameOf.size()), .count = quint32(names.size())};
    std::transform(nameOf.cbegin(), nameOf.cend(), ranks.ofCustomer.begin(),
                   [&rank](quint32 name) { return rank[name]; });
    return ranks;
}

} // namespace

const QTimeZone& ProspectEngine::zone()
{
    static const QTimeZone shop = shopTimeZone();
    return shop;
}

QDate ProspectEngine::shopDay(Instant moment) { return moment.toDateTime().toTimeZone(zone()).date(); }

QList<Prospect> ProspectEngine::prospects(const QList<ShopCustomer>& customers,
                                          const QMap<QString, ShopDetail>& details, const ContactLog& contacts,
                                          const ProspectRules& rules, Instant now)
{
    // The names are ranked on a thread of their own while the households are found and the customers
    // scored: their order depends on the names alone.
    QFuture<NameRanks> ranking = QtConcurrent::run(nameRanks, std::cref(customers));

    // Households: customers sharing a phone key. A customer's member is the household's first in order of
    // last visit, latest first and ties in list order, whose id is not the customer's: the household's
    // first, or for customers with the first's id the first with another id. Two walks find both for
    // every household, with no list kept or sorted per household.
    struct Household {
        qsizetype first = -1; // positions in the list
        qsizetype firstOther = -1;
    };
    // What the walks compare of each customer is read side by side beforehand, so that they read no
    // text but in the rare ties: households are many, and each member's texts lie apart in memory.
    std::vector<MemberFacts> facts(static_cast<size_t>(customers.size()));
    inBatches(customers.size(), [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            facts[size_t(i)] = MemberFacts(customers[i]);
    });
    const auto later = [&](qsizetype a, qsizetype b) {
        const MemberFacts& first = facts[size_t(a)];
        const MemberFacts& second = facts[size_t(b)];
        return first.visit != second.visit ? first.visit > second.visit : servicedLater(customers[a], customers[b]);
    };
    const auto sameId = [&](qsizetype a, qsizetype b) {
        return a == b || (facts[size_t(a)].idHash == facts[size_t(b)].idHash && customers[a].id == customers[b].id);
    };
    QHash<HouseholdKey, qsizetype> householdOf;
    householdOf.reserve(customers.size());
    std::vector<Household> households;
    std::vector<qsizetype> householdAt(size_t(customers.size()), -1);
    for (qsizetype i = 0; i < customers.size(); ++i) {
        const std::optional<HouseholdKey>& key = facts[size_t(i)].key;
        if (!key)
            continue;
        auto found = householdOf.find(*key);
        if (found == householdOf.end()) {
            found = householdOf.insert(*key, qsizetype(households.size()));
            households.emplace_back();
        }
        householdAt[size_t(i)] = *found;
        Household& household = households[size_t(*found)];
        if (household.first < 0 || later(i, household.first))
            household.first = i;
    }
    std::vector<bool> sharesFirstId(size_t(customers.size()));
    for (qsizetype i = 0; i < customers.size(); ++i) {
        if (householdAt[size_t(i)] < 0)
            continue;
        Household& household = households[size_t(householdAt[size_t(i)])];
        sharesFirstId[size_t(i)] = sameId(i, household.first);
        if (!sharesFirstId[size_t(i)] && (household.firstOther < 0 || later(i, household.firstOther)))
            household.firstOther = i;
    }
    const auto memberOf = [&](qsizetype i) -> const ShopCustomer* {
        if (householdAt[size_t(i)] < 0)
            return nullptr;
        const Household& household = households[size_t(householdAt[size_t(i)])];
        const qsizetype member = sharesFirstId[size_t(i)] ? household.firstOther : household.first;
        return member < 0 ? nullptr : &customers[member];
    };

    const QHash<QStringView, const ShopDetail*> detailOf = byId(details);
    const QHash<QStringView, const ContactRecord*> contactOf = byId(contacts);
    // Customers are scored independently: each thread has a pass of its own (memos are not shared
    // between threads), and the batches are joined in list order.
    std::vector<std::vector<Kept>> batches(size_t(batchesOf(customers.size())));
    inBatches(
        customers.size(), [&] { return Pass(now); },
        [&](Pass& pass, qsizetype batch, qsizetype from, qsizetype to) {
            std::vector<Kept>& kept = batches[size_t(batch)];
            kept.reserve(size_t(to - from));
            for (qsizetype i = from; i < to; ++i) {
                const ShopCustomer& customer = customers[i];
                if (std::optional<Kept> result = evaluateOn(customer, memberOf(i), detailOf.value(customer.id),
                                                            contactOf.value(customer.id), rules, pass))
                    kept.push_back(std::move(*result));
            }
        });
    std::vector<Kept> kept;
    kept.reserve(size_t(customers.size()));
    for (std::vector<Kept>& batch : batches)
        std::move(batch.begin(), batch.end(), std::back_inserter(kept));

    // Best score first, then by name rank, then by id, ties in list order. Scores and ranks are small
    // numbers, so two stable counting passes order by both in linear time (rank first, then score);
    // only the few runs alike in both compare their ids.
    const NameRanks ranks = ranking.takeResult();
    const auto rankOf = [&](quint32 at) { return ranks.ofCustomer[size_t(kept[at].customer - customers.constData())]; };
    const auto scoreSlot = [&](quint32 at) { return quint32(100 - kept[at].score); };
    std::vector<quint32> byRank(kept.size());
    std::vector<quint32> order(kept.size());
    {
        std::vector<quint32> start(ranks.count + 1);
        for (quint32 at = 0; at < kept.size(); ++at)
            ++start[rankOf(at) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (quint32 at = 0; at < kept.size(); ++at)
            byRank[start[rankOf(at)]++] = at;
    }
    {
        std::array<quint32, 102> start{};
        for (const quint32 at : byRank)
            ++start[scoreSlot(at) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (const quint32 at : byRank)
            order[start[scoreSlot(at)]++] = at;
    }
    for (auto run = order.begin(); run != order.end();) {
        const auto alike = [&](quint32 at) { return scoreSlot(at) == scoreSlot(*run) && rankOf(at) == rankOf(*run); };
        const auto end = std::find_if_not(run + 1, order.end(), alike);
        std::stable_sort(run, end,
                         [&kept](quint32 a, quint32 b) { return kept[a].customer->id < kept[b].customer->id; });
        run = end;
    }

    // Each prospect is made once, in its place: sorting the prospects themselves would move every one of
    // them several times. Copying the customers touches all their texts: that too runs side by side.
    QList<Prospect> result(qsizetype(order.size()));
    Prospect* const out = result.data();
    inBatches(result.size(), [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            std::move(kept[order[size_t(i)]]).moveTo(out[i]);
    });
    return result;
}

std::optional<Prospect> ProspectEngine::evaluate(const ShopCustomer& customer, const QList<ShopCustomer>& household,
                                                 const ShopDetail* detail, const ContactRecord* contact,
                                                 const ProspectRules& rules, Instant now)
{
    const auto member = std::min_element(household.cbegin(), household.cend(), servicedLater);
    Pass pass(now);
    std::optional<Kept> kept = evaluateOn(customer, member == household.cend() ? nullptr : &*member, detail, contact,
                                          rules, pass);
    if (!kept)
        return std::nullopt;
    Prospect one;
    std::move(*kept).moveTo(one);
    return one;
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
    const std::optional<CivilDay> date = dayOf(text);
    if (!date)
        return std::nullopt;
    return Instant::fromDateTime(QDate(date->year, date->month, date->day).startOfDay(zone()));
}

QString ProspectEngine::digits(const std::optional<QString>& text)
{
    const std::optional<PhoneKey> key = phoneKey(text);
    return key ? QString(reinterpret_cast<const QChar*>(key->characters.data()), qsizetype(key->characters.size()))
               : QString();
}

int ProspectEngine::days(Instant from, Instant to)
{
    ShopCalendar calendar(zone());
    return int(calendar.day(from).daysTo(calendar.day(to)));
}

QString ProspectEngine::grouped(qint64 n) { return text(Grouped{n}); }

std::optional<int> ProspectEngine::vehicleYear(const QString& text)
{
    // The year pattern \b(19[5-9][0-9]|20[0-4][0-9])\b under Unicode properties, matched by hand: a
    // pattern match costs more than the rest of a customer's ladder. \b sees letters and numbers of every
    // script, so "é2014" holds no year; a text that is not valid UTF-16 matches nothing, as the pattern's
    // subject check refuses it.
    const QStringView view(text);
    if (!isValidUtf16(view))
        return std::nullopt;
    const auto digit = [&view](qsizetype at) { return int(view[at].unicode()) - '0'; };
    const auto isDigit = [&digit](qsizetype at) { return digit(at) >= 0 && digit(at) <= 9; };
    for (qsizetype at = 0; at + 4 <= view.size(); ++at) {
        if (!isDigit(at) || !isDigit(at + 1) || !isDigit(at + 2) || !isDigit(at + 3))
            continue;
        const int year = digit(at) * 1000 + digit(at + 1) * 100 + digit(at + 2) * 10 + digit(at + 3);
        if (year < 1950 || year > 2049)
            continue;
        if ((at == 0 || !isWordCharacter(codePointBefore(view, at)))
            && (at + 4 == view.size() || !isWordCharacter(codePointAt(view, at + 4))))
            return year;
    }
    return std::nullopt;
}

QString ProspectEngine::monthName(Instant date, Instant now)
{
    ShopCalendar calendar(zone());
    return text(Month{calendar.day(date), calendar.day(now).year});
}

bool ProspectEngine::isMonthName(QStringView text)
{
    if (text.size() != 3 && text.size() != 8)
        return false;
    if (std::find(monthAbbreviations.cbegin(), monthAbbreviations.cend(), text.first(3)) == monthAbbreviations.cend())
        return false;
    if (text.size() == 3)
        return true;
    return text[3] == u' '
           && std::all_of(text.cbegin() + 4, text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace quorvane
