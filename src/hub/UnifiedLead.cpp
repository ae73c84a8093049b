#include "hub/UnifiedLead.h"

#include "core/Capitalized.h"
#include "core/workspace/Money.h"
#include "hub/ClientData.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"

#include <QHash>

#include <algorithm>
#include <array>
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

UnifiedLead fromLead(const CRMCustomer& lead, Instant now)
{
    const std::optional<Instant> created = instantOf(lead.created_at);
    const bool optOut = lead.opt_out.value_or(false);
    const std::optional<qint64> quoted = lead.quoted_amount_minor.value_or(Loose()).integer();

    UnifiedLead entry;
    entry.id = QStringLiteral("lead-") + lead.id;
    entry.kind = LeadKind::newLead;
    entry.name = lead.name.value_or(QStringLiteral("Unknown"));
    entry.phone = phoneText(lead.phone);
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
    entry.tags = {leadKindText(LeadKind::newLead), websiteSource};
    if (entry.dueSoon)
        entry.tags.append(followUpDue);
    if (optOut)
        entry.tags.append(optedOut);
    entry.lead = lead;
    return entry;
}

QString serviceTagsText(const std::optional<QList<QString>>& tags)
{
    const QList<QString> all = tags.value_or(QList<QString>());
    QStringList shown;
    for (const QString& tag : all.first(std::min<qsizetype>(all.size(), 2)))
        shown.append(capitalized(QString(tag).replace(u'_', u' ')));
    return shown.join(QStringLiteral(", "));
}

QString oilDueText(const std::optional<qint64>& days)
{
    if (!days || *days > dueWindowDays)
        return QString();
    // One wording for every number, 1 included.
    if (*days < 0)
        return QStringLiteral("Oil change overdue ") + QString::number(-*days) + QStringLiteral(" days");
    return QStringLiteral("Oil change due in ") + QString::number(*days) + QStringLiteral(" days");
}

UnifiedLead fromShopCustomer(const ShopCustomer& customer, Instant now, DayDates& days)
{
    const bool overdue = customer.overdue.value_or(false);
    const bool withinWindow = customer.daysUntilDue && *customer.daysUntilDue <= dueWindowDays;
    const bool optOut = customer.opt_out.value_or(false);
    const std::optional<Instant> lastVisit = days.of(customer.last_visit);

    UnifiedLead entry;
    entry.id = QStringLiteral("shop-") + customer.id;
    entry.kind = LeadKind::existing;
    entry.name = customer.name;
    entry.phone = phoneText(customer.phone);
    entry.email = customer.email.value_or(QString());
    entry.source = shopSource;
    entry.stage = overdue ? QStringLiteral("Due") : QStringLiteral("Customer");
    entry.service = serviceTagsText(customer.service_tags);
    entry.date = lastVisit;

    qint64 score = overdue ? 60 : withinWindow ? 50 : 30;
    // Three points a visit up to 15; the bounds keep a nonsense count from overflowing.
    score += 3 * std::clamp<qint64>(customer.visit_count.value_or(0), -1000, 5);
    if (lastVisit && now.secondsSince(*lastVisit) < 365 * secondsPerDay)
        score += 10;
    entry.score = optOut ? 0 : int(std::clamp<qint64>(score, 0, 100));

    entry.due = oilDueText(customer.daysUntilDue);
    entry.dueSoon = overdue || withinWindow;
    entry.optOut = optOut;
    entry.tags = {leadKindText(LeadKind::existing), shopSource};
    if (overdue)
        entry.tags.append(QStringLiteral("Overdue"));
    else if (withinWindow)
        entry.tags.append(QStringLiteral("Due soon"));
    if (optOut)
        entry.tags.append(optedOut);
    entry.shop = customer;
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

QList<UnifiedLead> LiveHub::unified(const ClientData& crm, const AgentPreferences&, Instant now)
{
    QList<UnifiedLead> entries;
    entries.reserve(crm.customers.size() + crm.shopCustomers.size());
    for (const CRMCustomer& lead : crm.customers)
        entries.append(fromLead(lead, now));
    // Thousands of customers share a few hundred days of last visit.
    DayDates days;
    for (const ShopCustomer& customer : crm.shopCustomers)
        entries.append(fromShopCustomer(customer, now, days));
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
