/*
 * Turns a lead, its shop customer and the account's lists into the texts and small records of the
 * lead drawer, keeping no state of its own. A missing value in a field or card becomes an empty
 * string, so the entry keeps its place. Standing and used contacts are looked up by the shop
 * customer's id, the last call by the id of the lead record.
 */
#include "pages/leads/LeadDrawerRules.h"

#include "account/CRM.h"
#include "core/Capitalized.h"
#include "core/DateTexts.h"
#include "core/workspace/Money.h"
#include "hub/Formatters.h"

namespace quorvane::leads {

namespace {

// 31,536,000 seconds, a year that moves with the clock and does not start in January.
constexpr double yearSeconds = 365.0 * 24 * 60 * 60;

} // namespace

// Formats in the shop's time zone, so a visit keeps its date for a user in another zone.
QString shopDay(const std::optional<Instant>& day)
{
    return day ? DateTexts(shopTimeZone()).abbreviatedDate(*day) : QString();
}

QList<Field> leadFields(const UnifiedLead& lead)
{
    const bool existing = lead.kind() == LeadKind::existing;
    QString when;
    if (const std::optional<Instant> date = lead.date()) {
        // A visit is a shop day; a website lead arrived at a moment of the user's day.
        when = existing ? shopDay(date) : DateTexts().abbreviatedDateTime(*date);
    }
    return {{QStringLiteral("Phone"), lead.phone()},
            {QStringLiteral("Email"), lead.email()},
            {existing ? QStringLiteral("Services") : QStringLiteral("Requested"), lead.service()},
            {QStringLiteral("Stage"), lead.stage()},
            {QStringLiteral("Quoted"), lead.amount()},
            {existing ? QStringLiteral("Last visit") : QStringLiteral("Received"), when},
            {QStringLiteral("Due"), lead.due()}};
}

// A count of 0 is shown as "0", while a missing one is left blank. Each vehicle adds a field of
// its own; if it has only a plate, the plate stands alone without a separator.
QList<Field> shopFields(const ShopCustomer& shop)
{
    QList<Field> fields{
        {QStringLiteral("Visits"), shop.visit_count ? QString::number(*shop.visit_count) : QString()},
        {QStringLiteral("Oil type"), shop.oil_type ? capitalized(*shop.oil_type) : QString()},
        {QStringLiteral("Oil change due"), shopDay(dayDate(shop.oil_due_date))},
    };
    for (const ShopVehicle& vehicle : shop.vehicles.value_or(QList<ShopVehicle>())) {
        QStringList parts;
        for (const auto* part : {&vehicle.description, &vehicle.plate}) {
            if (*part)
                parts.append(**part);
        }
        fields.append({QStringLiteral("Vehicle"), parts.join(QStringLiteral(" · "))});
    }
    return fields;
}

// The log is keyed by shop customer, so a lead without one has used none.
int usedContacts(const UnifiedLead& lead, const ContactLog& contacts, Instant now)
{
    if (!lead.shop())
        return 0;
    const auto record = contacts.constFind(lead.shop()->id);
    if (record == contacts.constEnd())
        return 0;
    // The comparison is strict: of contacts made 10, 200 and exactly 365 days ago, two count.
    return int(std::count_if(record->dates.begin(), record->dates.end(), [&](Instant date) {
        return now.referenceSeconds() - date.referenceSeconds() < yearSeconds;
    }));
}

// Only a prospect with the same id and a blocked text changes the answer. A lead without a shop
// customer, or one not among the prospects, gets the eligible text.
QString standing(const UnifiedLead& lead, const QList<Prospect>& prospects)
{
    if (const ShopCustomer* shop = lead.shop()) {
        const auto found = std::find_if(prospects.begin(), prospects.end(),
                                        [&](const Prospect& prospect) { return prospect.id == shop->id; });
        if (found != prospects.end() && found->blocked)
            return *found->blocked;
    }
    return QStringLiteral("Eligible to contact");
}

QString standingLine(const QString& status, int used, const AgentPreferences& prefs)
{
    return QStringLiteral("%1 · %2 of %3 contacts used this year · minimum %4 days apart.")
        .arg(status)
        .arg(used)
        .arg(prefs.annualContactLimit)
        .arg(prefs.minimumContactDays);
}

QString modeLine(const AgentPreferences& prefs)
{
    return prefs.automaticContact
               ? QStringLiteral("Automatic contact is chosen, but sending is switched off in this version.")
               : QStringLiteral("Manual: you decide when to reach out.");
}

// Cards keep the order of the visits and stop at shownVisits. A date that cannot be read is shown
// as it came. A total of 0 is still printed, as only a missing or non-integer one is left blank.
// An invoice with six lines shows its first four.
QList<VisitCard> visitCards(const ShopDetail& detail)
{
    QList<VisitCard> cards;
    for (const ShopDetail::Visit& visit : detail.visits.mid(0, shownVisits)) {
        const auto day = dayDate(visit.invoice_date);
        const auto total = visit.total_minor ? visit.total_minor->integer() : std::nullopt;
        QStringList lines;
        for (const ShopDetail::Line& line : visit.lines.mid(0, 4))
            lines.append(line.description);
        cards.append({u'#' + visit.invoice_no, day ? shopDay(day) : visit.invoice_date,
                      total ? money(*total, QStringLiteral("CAD")) : QString(), lines.join(QStringLiteral(" · "))});
    }
    return cards;
}

QString historyIssue(const std::exception& error)
{
    return QStringLiteral("Invoice history unavailable (") + CRM::friendly(error) + QStringLiteral(").");
}

std::optional<QString> lastCall(const UnifiedLead& lead, const QList<CRMCall>& calls)
{
    const CRMCustomer* record = lead.lead();
    if (!record)
        return std::nullopt;
    // The first match ends the search, so the calls have to come newest first for it to be the
    // last call.
    for (const CRMCall& call : calls) {
        if (call.customer_id && *call.customer_id == record->id)
            return QStringLiteral("Last call ") + relative(instantOf(call.created_at));
    }
    return std::nullopt;
}

} // namespace quorvane::leads
