#include "hub/UnifiedLead.h"

#include "account/OffMainThread.h"
#include "core/Capitalized.h"
#include "core/workspace/Money.h"
#include "hub/ClientData.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "hub/ReasonText.h"
#include "hub/SameRecord.h"
#include "hub/TextMemo.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace quorvane {

namespace {

constexpr double secondsPerDay = 86400;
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
constexpr int otherStageBase = 45;

int stageBase(const QString& stage)
{
    const auto found = std::find_if(stageBases.begin(), stageBases.end(),
                                    [&](const StageBase& entry) { return entry.stage == stage; });
    return found == stageBases.end() ? otherStageBase : found->base;
}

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

QString serviceTagsText(const QList<QString>& tags)
{
    QStringList shown;
    for (const QString& tag : tags.first(std::min<qsizetype>(tags.size(), 2)))
        shown.append(capitalized(QString(tag).replace(u'_', u' ')));
    return shown.join(QStringLiteral(", "));
}

QString oilDueText(qint64 days)
{
    // One wording for every number, 1 included.
    if (days < 0)
        return QStringLiteral("Oil change overdue ") + QString::number(-days) + QStringLiteral(" days");
    return QStringLiteral("Oil change due in ") + QString::number(days) + QStringLiteral(" days");
}

// Texts that thousands of leads share, made once per value: their phone numbers (households share
// one), and for shop customers their first two service tags and their days until the oil change is due.
// Keys that view texts view the client's records, which the leads hold.
struct LeadTexts {
    DayDates days;
    TextMemo<QStringView> phones;
    // By the number of tags (up to two) and the tags themselves, which the client's list keeps.
    TextMemo<std::pair<qsizetype, std::pair<QStringView, QStringView>>> services;
    TextMemo<qint64> dues;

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
        const qsizetype count = std::min<qsizetype>(tags->size(), 2);
        const QStringView second = count == 2 ? QStringView(tags->at(1)) : QStringView();
        return services.get({count, {tags->at(0), second}}, [&] { return serviceTagsText(*tags); });
    }
    QString due(const std::optional<qint64>& days)
    {
        if (!days || *days > dueWindowDays)
            return QString();
        return dues.get(*days, [&] { return oilDueText(*days); });
    }
};

UnifiedLead fromLead(std::shared_ptr<const CRMCustomer> record, Instant now, LeadTexts& texts)
{
    const CRMCustomer& lead = *record;
    const std::optional<Instant> created = instantOf(lead.created_at);
    const bool optOut = lead.opt_out.value_or(false);
    const std::optional<qint64> quoted = lead.quoted_amount_minor.value_or(Loose()).integer();

    UnifiedLead entry;
    entry.id = reasonText::text(u"lead-", lead.id);
    entry.kind = LeadKind::newLead;
    entry.name = lead.name.value_or(QStringLiteral("Unknown"));
    entry.phone = texts.phone(lead.phone);
    entry.email = lead.email.value_or(QString());
    entry.source = websiteSource;
    entry.stage = lead.stage.value_or(QStringLiteral("New"));
    entry.service = lead.service.value_or(QString());
    if (quoted)
        entry.amount = money(*quoted, lead.quoted_currency.value_or(QStringLiteral("CAD")));
    entry.date = created;

    const int score = stageBase(entry.stage) + (quoted && *quoted >= 1 ? 10 : 0) + recencyPoints(created, now);
    entry.score = optOut ? 0 : std::max(score, 0);

    const std::optional<Instant> followUp = instantOf(lead.follow_up_at);
    entry.dueSoon = followUp && *followUp <= now;
    entry.due = entry.dueSoon ? followUpDue : QString();
    entry.optOut = optOut;
    entry.tags = leadTags(entry.dueSoon, optOut);
    entry.lead = std::move(record);
    return entry;
}

UnifiedLead fromShopCustomer(std::shared_ptr<const ShopCustomer> record, Instant now, LeadTexts& texts)
{
    const ShopCustomer& customer = *record;
    const bool overdue = customer.overdue.value_or(false);
    const bool withinWindow = customer.daysUntilDue && *customer.daysUntilDue <= dueWindowDays;
    const bool optOut = customer.opt_out.value_or(false);
    const std::optional<Instant> lastVisit = texts.days.of(customer.last_visit);

    UnifiedLead entry;
    entry.id = reasonText::text(u"shop-", customer.id);
    entry.kind = LeadKind::existing;
    entry.name = customer.name;
    entry.phone = texts.phone(customer.phone);
    entry.email = customer.email.value_or(QString());
    entry.source = shopSource;
    entry.stage = overdue ? QStringLiteral("Due") : QStringLiteral("Customer");
    entry.service = texts.service(customer.service_tags);
    entry.date = lastVisit;

    qint64 score = overdue ? 60 : withinWindow ? 50 : 30;
    // Three points a visit up to 15; the bounds keep a nonsense count from overflowing.
    score += 3 * std::clamp<qint64>(customer.visit_count.value_or(0), -1000, 5);
    if (lastVisit && now.secondsSince(*lastVisit) < 365 * secondsPerDay)
        score += 10;
    entry.score = optOut ? 0 : int(std::clamp<qint64>(score, 0, 100));

    entry.due = texts.due(customer.daysUntilDue);
    entry.dueSoon = overdue || withinWindow;
    entry.optOut = optOut;
    entry.tags = shopTags(overdue ? ShopMark::overdue : withinWindow ? ShopMark::dueSoon : ShopMark::none, optOut);
    entry.shop = std::move(record);
    return entry;
}

} // namespace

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

bool UnifiedLead::operator==(const UnifiedLead& other) const
{
    return std::tie(id, kind, name, phone, email, source, stage, service, amount, date, score, tags, optOut, due,
                    dueSoon)
               == std::tie(other.id, other.kind, other.name, other.phone, other.email, other.source, other.stage,
                           other.service, other.amount, other.date, other.score, other.tags, other.optOut, other.due,
                           other.dueSoon)
           && sameRecord(lead, other.lead) && sameRecord(shop, other.shop);
}

QList<UnifiedLead> LiveHub::unified(const ClientData& crm, const AgentPreferences&, Instant now)
{
    QList<UnifiedLead> entries;
    entries.reserve(crm.customers.size() + crm.shopCustomers.size());
    // Each lead points into its list and holds it.
    LeadTexts texts;
    const auto leads = heldAway(crm.customers);
    for (const CRMCustomer& lead : *leads)
        entries.append(fromLead(std::shared_ptr<const CRMCustomer>(leads, &lead), now, texts));
    const auto shopCustomers = heldAway(crm.shopCustomers);
    for (const ShopCustomer& customer : *shopCustomers)
        entries.append(fromShopCustomer(std::shared_ptr<const ShopCustomer>(shopCustomers, &customer), now, texts));
    // Sorted by key, then moved once into place: a lead is a large record, and moving it at every step
    // of the sort cost more than building the list.
    struct Key {
        int score;
        std::optional<Instant> date;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(entries.size()));
    for (qsizetype index = 0; index < entries.size(); ++index)
        keys.push_back({entries[index].score, entries[index].date, index});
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
