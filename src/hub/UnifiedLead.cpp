/*
 * Builds one scored list out of website leads and shop customers and answers what a row shows.
 * LiveHub::unified turns each record into an entry through the matching of(), which works out
 * score, flags and date against one given time, then sorts the entries. The accessors read the
 * rest from the record on demand, using the kind to know which type the untyped pointer holds. One
 * Texts lives for a single build, so equal phone numbers and service texts are shared among its
 * entries.
 */
#include "hub/UnifiedLead.h"

#include "account/OffMainThread.h"
#include "core/Capitalized.h"
#include "core/workspace/Money.h"
#include "hub/ClientData.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "hub/ReasonText.h"
#include "hub/TextMemo.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace quorvane {

namespace {

constexpr double secondsPerDay = 86400;
// The limit is inclusive: 30 days left still counts as due soon and still gets an oil text, 31
// does not.
constexpr int dueWindowDays = 30;
const QString websiteSource = QStringLiteral("Website");
const QString shopSource = QStringLiteral("ALLDATA");
const QString followUpDue = QStringLiteral("Follow-up due");
const QString optedOut = QStringLiteral("Opted out");

struct StageBase {
    QStringView stage;
    int base;
};

// Compared exactly: the server writes stages capitalised, anything else is an unknown stage.
constexpr std::array<StageBase, 7> stageBases{{
    {u"New", 60},
    {u"Contacted", 52},
    {u"Qualified", 65},
    {u"Quoted", 62},
    {u"Booked", 50},
    {u"Won", 30},
    {u"Lost", 5},
}};
// For a stage that is present but not in the table, such as "new" in lower case; a missing stage
// is scored as New by the caller.
constexpr int otherStageBase = 45;

int stageBase(const QString& stage)
{
    const auto found = std::find_if(stageBases.begin(), stageBases.end(),
                                    [&](const StageBase& entry) { return entry.stage == stage; });
    return found == stageBases.end() ? otherStageBase : found->base;
}

// Counts fractions of a day, so the limits are exact: 1.9 days gives 20, 2.0 gives 10, 7 gives 0
// and 30 gives -10. A creation time ahead of now yields negative days and gets the full 20; no
// date gives 0, neither gain nor loss.
int recencyPoints(const std::optional<Instant>& created, Instant now)
{
    if (!created)
        return 0;
    const double days = now.secondsSince(*created) / secondsPerDay;
    if (days < 2)
        return 20;
    if (days < 7)
        return 10;
    if (days < 30)
        return 0;
    return -10;
}

// Every tag list a lead can carry, made once and shared by all the leads that carry it.
const QList<QString>& leadTags(bool followUp, bool optOut)
{
    static const std::array<QList<QString>, 4> all = [] {
        std::array<QList<QString>, 4> lists;
        for (const bool due : {false, true}) {
            for (const bool out : {false, true}) {
                // Due is worth 2 and opted out 1, so a lead that is both sits at index 3; the
                // lookup at the end must use the same sum.
                QList<QString>& tags = lists[size_t(due * 2 + out)];
                tags = {leadKindText(LeadKind::newLead), websiteSource};
                if (due)
                    tags.append(followUpDue);
                if (out)
                    tags.append(optedOut);
            }
        }
        return lists;
    }();
    return all[size_t(followUp * 2 + optOut)];
}

// The values index the array in shopTags, so a new mark needs room in its size of 6 and a place in
// its loop.
enum class ShopMark { none, overdue, dueSoon };

const QList<QString>& shopTags(ShopMark mark, bool optOut)
{
    static const std::array<QList<QString>, 6> all = [] {
        std::array<QList<QString>, 6> lists;
        for (const ShopMark each : {ShopMark::none, ShopMark::overdue, ShopMark::dueSoon}) {
            for (const bool out : {false, true}) {
                QList<QString>& tags = lists[size_t(int(each) * 2 + out)];
                tags = {leadKindText(LeadKind::existing), shopSource};
                if (each == ShopMark::overdue)
                    tags.append(QStringLiteral("Overdue"));
                else if (each == ShopMark::dueSoon)
                    tags.append(QStringLiteral("Due soon"));
                if (out)
                    tags.append(optedOut);
            }
        }
        return lists;
    }();
    return all[size_t(int(mark) * 2 + optOut)];
}

// Reads no tag past the second, which is what lets Texts::service key its memo on two tags alone.
// Each tag is copied first because replace works in place and the client's list must stay as it
// is.
QString serviceTagsText(const QList<QString>& tags)
{
    QStringList shown;
    for (const QString& tag : tags.first(std::min<qsizetype>(tags.size(), 2)))
        shown.append(capitalized(QString(tag).replace(u'_', u' ')));
    return shown.join(QStringLiteral(", "));
}

// For example, -3 reads "Oil change overdue 3 days" and 0 reads "Oil change due in 0 days".
QString oilDueText(qint64 days)
{
    // One wording for every number, 1 included.
    if (days < 0)
        return QStringLiteral("Oil change overdue ") + QString::number(-days) + QStringLiteral(" days");
    return QStringLiteral("Oil change due in ") + QString::number(days) + QStringLiteral(" days");
}

// Gives the accessors that return references something lasting to refer to; a temporary would
// dangle.
const QString& noText()
{
    static const QString empty;
    return empty;
}

// The result may refer into the optional itself, so it is good only as long as the record that
// holds it.
template <class Text>
const QString& orEmpty(const Text& text)
{
    return text ? *text : noText();
}

// The overdue flag wins over the day count. Without it, a count of 30 or less is due soon, and a
// missing count gives no mark.
ShopMark shopMark(const ShopCustomer& customer)
{
    if (customer.overdue.value_or(false))
        return ShopMark::overdue;
    return customer.daysUntilDue && *customer.daysUntilDue <= dueWindowDays ? ShopMark::dueSoon : ShopMark::none;
}

} // namespace

// Their phone numbers (households share one), and for shop customers their first two service tags. Keys
// that view texts view the client's records, which the leads hold.
struct UnifiedLead::Texts {
    DayDates days;
    TextMemo<QStringView> phones;
    // By the number of tags (up to two) and the tags themselves, which the client's list keeps.
    TextMemo<std::pair<qsizetype, std::pair<QStringView, QStringView>>> services;

    QString phone(const std::optional<QString>& text)
    {
        if (!text || text->isEmpty())
            return QString();
        return phones.get(*text, [&] { return phoneText(text); });
    }
    QString service(const std::optional<QList<QString>>& tags)
    {
        if (!tags || tags->isEmpty())
            return QString();
        // The count is part of the key because a missing second tag and an empty one view alike,
        // yet their texts differ by a trailing comma.
        const qsizetype count = std::min<qsizetype>(tags->size(), 2);
        const QStringView second = count == 2 ? QStringView(tags->at(1)) : QStringView();
        return services.get({count, {tags->at(0), second}}, [&] { return serviceTagsText(*tags); });
    }
};

UnifiedLead UnifiedLead::of(std::shared_ptr<const CRMCustomer> record, Instant now, Texts& texts)
{
    const CRMCustomer& lead = *record;
    const std::optional<Instant> created = instantOf(lead.created_at);
    const bool optOut = lead.opt_out.value_or(false);
    const std::optional<qint64> quoted = lead.quoted_amount_minor.value_or(Loose()).integer();
    const std::optional<Instant> followUp = instantOf(lead.follow_up_at);

    UnifiedLead entry;
    entry.m_kind = LeadKind::newLead;
    entry.m_phone = texts.phone(lead.phone);
    entry.m_service = orEmpty(lead.service);
    entry.m_date = created;
    // A New lead quoted at 1 or more and created yesterday gets 60 + 10 + 20 = 90. An old Lost one
    // without a quote gets 5 - 10 = -5, which the next line raises to 0. The highest sum is 65 +
    // 10 + 20 = 95, so no upper bound is needed.
    const int score = stageBase(lead.stage.value_or(QStringLiteral("New"))) + (quoted && *quoted >= 1 ? 10 : 0)
                      + recencyPoints(created, now);
    // A score of zero sends people who opted out towards the end of the list instead of dropping
    // them from it.
    entry.m_score = optOut ? 0 : std::max(score, 0);
    entry.m_dueSoon = followUp && *followUp <= now;
    entry.m_optOut = optOut;
    entry.m_record = std::move(record);
    return entry;
}

UnifiedLead UnifiedLead::of(std::shared_ptr<const ShopCustomer> record, Instant now, Texts& texts)
{
    const ShopCustomer& customer = *record;
    const ShopMark mark = shopMark(customer);
    const bool optOut = customer.opt_out.value_or(false);
    const std::optional<Instant> lastVisit = texts.days.of(customer.last_visit);

    UnifiedLead entry;
    entry.m_kind = LeadKind::existing;
    entry.m_phone = texts.phone(customer.phone);
    entry.m_service = texts.service(customer.service_tags);
    entry.m_date = lastVisit;

    // Due soon with 4 visits, the last within a year, gives 50 + 12 + 10 = 72; the highest sum is
    // 60 + 15 + 10 = 85.
    qint64 score = mark == ShopMark::overdue ? 60 : mark == ShopMark::dueSoon ? 50 : 30;
    // Three points a visit up to 15; the bounds keep a nonsense count from overflowing.
    score += 3 * std::clamp<qint64>(customer.visit_count.value_or(0), -1000, 5);
    if (lastVisit && now.secondsSince(*lastVisit) < 365 * secondsPerDay)
        score += 10;
    entry.m_score = optOut ? 0 : int(std::clamp<qint64>(score, 0, 100));

    entry.m_dueSoon = mark != ShopMark::none;
    entry.m_optOut = optOut;
    entry.m_record = std::move(record);
    return entry;
}

// The cast relies on of() setting m_kind and m_record together. A default entry has the newLead
// kind and a null record, so this gives null for it too and callers must check.
const CRMCustomer* UnifiedLead::lead() const
{
    return m_kind == LeadKind::newLead ? static_cast<const CRMCustomer*>(m_record.get()) : nullptr;
}

const ShopCustomer* UnifiedLead::shop() const
{
    return m_kind == LeadKind::existing ? static_cast<const ShopCustomer*>(m_record.get()) : nullptr;
}

QString UnifiedLead::id() const
{
    if (const CRMCustomer* record = lead())
        return reasonText::text(u"lead-", record->id);
    if (const ShopCustomer* record = shop())
        return reasonText::text(u"shop-", record->id);
    return QString();
}

const QString& UnifiedLead::name() const
{
    static const QString unknown = QStringLiteral("Unknown");
    if (const CRMCustomer* record = lead())
        return record->name ? *record->name : unknown;
    if (const ShopCustomer* record = shop())
        return record->name;
    return noText();
}

const QString& UnifiedLead::email() const
{
    if (const CRMCustomer* record = lead())
        return orEmpty(record->email);
    if (const ShopCustomer* record = shop())
        return orEmpty(record->email);
    return noText();
}

const QString& UnifiedLead::source() const { return m_kind == LeadKind::newLead ? websiteSource : shopSource; }

const QString& UnifiedLead::stage() const
{
    static const QString fresh = QStringLiteral("New");
    static const QString due = QStringLiteral("Due");
    static const QString customer = QStringLiteral("Customer");
    if (const CRMCustomer* record = lead())
        return record->stage ? *record->stage : fresh;
    if (const ShopCustomer* record = shop())
        return record->overdue.value_or(false) ? due : customer;
    return noText();
}

// Empty for shop customers and for a quote that does not read as an integer; a missing currency
// counts as CAD.
QString UnifiedLead::amount() const
{
    const CRMCustomer* record = lead();
    if (!record)
        return QString();
    const std::optional<qint64> quoted = record->quoted_amount_minor.value_or(Loose()).integer();
    return quoted ? money(*quoted, record->quoted_currency.value_or(QStringLiteral("CAD"))) : QString();
}

const QList<QString>& UnifiedLead::tags() const
{
    // The mark is worked out again because m_dueSoon is true for both overdue and due soon and
    // cannot tell which.
    if (const ShopCustomer* record = shop())
        return shopTags(shopMark(*record), m_optOut);
    return leadTags(m_dueSoon, m_optOut);
}

// A shop customer without a day count gets no text, even when flagged overdue.
QString UnifiedLead::due() const
{
    if (const ShopCustomer* record = shop()) {
        const std::optional<qint64>& days = record->daysUntilDue;
        return days && *days <= dueWindowDays ? oilDueText(*days) : QString();
    }
    return m_dueSoon ? followUpDue : QString();
}

QString leadKindText(LeadKind kind)
{
    return kind == LeadKind::newLead ? QStringLiteral("New lead") : QStringLiteral("Existing customer");
}

std::optional<LeadKind> leadKindFromText(QStringView text)
{
    for (const LeadKind kind : {LeadKind::newLead, LeadKind::existing}) {
        if (text == leadKindText(kind))
            return kind;
    }
    return std::nullopt;
}

// Compares the cheap fields first, then the record's address, and only then the records' values,
// so entries of two builds can be equal though their records are separate copies.
bool UnifiedLead::operator==(const UnifiedLead& other) const
{
    // Everything else is worked out from the record alone.
    if (std::tie(m_kind, m_score, m_optOut, m_dueSoon)
        != std::tie(other.m_kind, other.m_score, other.m_optOut, other.m_dueSoon))
        return false;
    if (m_record == other.m_record)
        return true;
    if (lead() && other.lead())
        return *lead() == *other.lead();
    return shop() && other.shop() && *shop() == *other.shop();
}

QList<UnifiedLead> LiveHub::unified(const ClientData& crm, const AgentPreferences&, Instant now)
{
    QList<UnifiedLead> entries;
    entries.reserve(crm.customers.size() + crm.shopCustomers.size());
    // Each lead points into its list and holds it.
    UnifiedLead::Texts texts;
    const auto leads = heldAway(crm.customers);
    // The aliasing pointer owns the whole list but points at one element: no record is copied, and
    // a single surviving entry keeps the full list alive.
    for (const CRMCustomer& lead : *leads)
        entries.append(UnifiedLead::of(std::shared_ptr<const CRMCustomer>(leads, &lead), now, texts));
    const auto shopCustomers = heldAway(crm.shopCustomers);
    for (const ShopCustomer& customer : *shopCustomers)
        entries.append(UnifiedLead::of(std::shared_ptr<const ShopCustomer>(shopCustomers, &customer), now, texts));
    // Sorted by key, then moved once into place.
    struct Key {
        int score;
        std::optional<Instant> date;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(entries.size()));
    for (qsizetype index = 0; index < entries.size(); ++index)
        keys.push_back({entries[index].m_score, entries[index].m_date, index});
    // An absent date compares below every date, as the distant past would.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.score != b.score ? a.score > b.score : a.date > b.date;
    });
    QList<UnifiedLead> sorted;
    sorted.reserve(entries.size());
    for (const Key& key : keys)
        sorted.append(std::move(entries[key.index]));
    return sorted;
}

} // namespace quorvane
