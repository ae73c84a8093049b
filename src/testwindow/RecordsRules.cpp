/*
 * Turns account records into what the records page shows. listing() is the main path: it collects
 * the stage choices, filters the parts the segment shows through leadRows() and shopRows(), puts a
 * counted heading on each and notes whether nothing is left. The line, title and detail functions
 * work on one record at a time and put fixed wording where a field is unset. Nothing is kept
 * between calls.
 */
#include "testwindow/RecordsRules.h"

#include "core/Graphemes.h"
#include "core/workspace/Money.h"
#include "hub/Formatters.h"

#include <algorithm>

namespace quorvane::records {

namespace {

using Parts = std::initializer_list<const OptionalText*>;

// Taking pointers lets callers name a record's fields in order without copying the texts.
QStringList present(Parts parts)
{
    QStringList texts;
    for (const OptionalText* part : parts) {
        if (*part)
            texts.append(**part);
    }
    return texts;
}

// Whether the present ones of `parts`, joined by one space, hold `search`, ignoring case.
bool holds(Parts parts, const QString& search)
{
    // An empty search matches even a record with none of these fields set.
    if (search.isEmpty())
        return true;
    // Only a text with a space can match across two fields; any other is looked for field by field,
    // which spares building the joined text for each of thousands of records.
    if (search.contains(u' '))
        return present(parts).join(u' ').contains(search, Qt::CaseInsensitive);
    return std::any_of(parts.begin(), parts.end(), [&](const OptionalText* part) {
        return *part && (*part)->contains(search, Qt::CaseInsensitive);
    });
}

} // namespace

// The match is exact, including case; a text that is no segment name gives nothing rather than a
// default.
std::optional<QString> segmentFor(const QString& filter)
{
    if (std::find(segments.begin(), segments.end(), filter) == segments.end())
        return std::nullopt;
    return filter;
}

QList<CRMCustomer> leadRows(const QList<CRMCustomer>& leads, const QString& stage, const QString& search)
{
    // Returning the list itself shares its data, so the unfiltered case copies no records.
    if (stage == u"All" && search.isEmpty())
        return leads;
    QList<CRMCustomer> rows;
    for (const CRMCustomer& lead : leads) {
        // An unset stage is unequal to every stage name, so such a lead is listed under "All"
        // alone.
        if (stage != u"All" && lead.stage != stage)
            continue;
        // The order of the fields matters for a search with a space: a lead with just the name
        // "Ann Lee" and the phone "555" is found by "lee 555" but not by "555 lee".
        if (holds({&lead.name, &lead.phone, &lead.email, &lead.service}, search))
            rows.append(lead);
    }
    return rows;
}

QList<ShopCustomer> shopRows(const QList<ShopCustomer>& shops, const QString& basis, const QString& window,
                             const QString& search, Instant now)
{
    if (window == u"all" && search.isEmpty())
        return shops;
    // Worked out once, so the whole list is judged against the same day.
    const QDate today = shopDay(now);
    QList<ShopCustomer> rows;
    for (const ShopCustomer& shop : shops) {
        // holds() takes pointers to optional texts, so the plain name is wrapped in one that lives
        // through the call.
        const OptionalText name = shop.name;
        if (shop.isDue(basis, window, today) && holds({&name, &shop.phone, &shop.email}, search))
            rows.append(shop);
    }
    return rows;
}

QStringList stageOptions(const QList<CRMCustomer>& leads)
{
    QStringList stages;
    for (const CRMCustomer& lead : leads) {
        if (lead.stage)
            stages.append(*lead.stage);
    }
    // std::unique() drops only neighbouring equals, so the sort must come first: New, Won, New
    // becomes New, New, Won and then New, Won. "All" is added last to stay in front of the sorted
    // names.
    std::sort(stages.begin(), stages.end());
    stages.erase(std::unique(stages.begin(), stages.end()), stages.end());
    stages.prepend(QStringLiteral("All"));
    return stages;
}

QString leadsHeading(qsizetype shown, qint64 total)
{
    return QStringLiteral("Website leads · %1 shown / %2 total").arg(shown).arg(total);
}

QString shopsHeading(qsizetype shown)
{
    return QStringLiteral("Shop customers · %1 shown · server maximum 200").arg(shown);
}

bool nothingShown(const QString& segment, qsizetype leads, qsizetype shops)
{
    if (segment == leadsSegment)
        return leads == 0;
    if (segment == shopsSegment)
        return shops == 0;
    // For both parts together the result is true only when both counts are 0: with 0 leads and 3
    // customers the expression picks 3 and gives false.
    return (leads != 0 ? leads : shops) == 0;
}

Listing listing(const Choices& choices)
{
    Listing made;
    // Taken from all leads, not the filtered rows, so choosing one stage doesn't remove the others
    // from the choices.
    made.stages = stageOptions(choices.leads);
    qsizetype leads = 0;
    qsizetype shops = 0;
    // Each part is left out only for the other part's segment, so any other segment value shows
    // both.
    if (choices.segment != shopsSegment) {
        QList<CRMCustomer> rows = leadRows(choices.leads, choices.stage, choices.search);
        // Counted before the rows are moved into the part; the heading and the empty check both
        // use this number.
        leads = rows.size();
        made.leads = Part<CRMCustomer>{leadsHeading(leads, choices.leadTotal), std::move(rows)};
    }
    if (choices.segment != leadsSegment) {
        QList<ShopCustomer> rows = shopRows(choices.shops, choices.due, choices.window, choices.search, choices.now);
        shops = rows.size();
        made.shops = Part<ShopCustomer>{shopsHeading(shops), std::move(rows)};
    }
    made.empty = nothingShown(choices.segment, leads, shops);
    return made;
}

Content content(CRMPhase phase, bool refreshing, bool nothingLoaded)
{
    if (phase != CRMPhase::signedIn)
        return Content::connect;
    // A refresh with records already loaded keeps the lists on screen; the loading state is for a
    // refresh that has nothing to show yet.
    return refreshing && nothingLoaded ? Content::loading : Content::lists;
}

QString initials(const QString& name)
{
    QString letters;
    // At most two words count, and repeated spaces add none: "Ann  Marie Lee" gives "AM". Taking a
    // grapheme instead of a QChar keeps a letter and its combining marks together. An empty name
    // gives an empty text.
    for (const QString& word : name.split(u' ', Qt::SkipEmptyParts).mid(0, 2))
        letters += graphemes::prefix(word, 1);
    return letters;
}

Tint stageColor(const std::optional<QString>& stage)
{
    if (!stage)
        return Tint::Blue;
    // Stages are compared without regard to case; one not named here gets the same blue as an
    // unset one.
    const QString lower = stage->toLower();
    if (lower == u"booked" || lower == u"won")
        return Tint::Green;
    if (lower == u"qualified")
        return Tint::Orange;
    if (lower == u"lost")
        return Tint::Grey;
    return Tint::Blue;
}

LeadLine leadLine(const CRMCustomer& lead)
{
    // The values follow the order of LeadLine's fields. A phone number wins over an email address,
    // and the two empty texts at the end are amount and age, filled below when known; the row
    // delegate leaves out empty ones.
    LeadLine line{lead.name.value_or(QStringLiteral("Unnamed lead")),
                  lead.service.value_or(QStringLiteral("Service not recorded")),
                  lead.phone ? *lead.phone : lead.email.value_or(QStringLiteral("No contact recorded")),
                  lead.stage.value_or(QStringLiteral("New")),
                  {},
                  {}};
    if (const std::optional<qint64> minor = lead.quoted_amount_minor ? lead.quoted_amount_minor->integer()
                                                                     : std::nullopt)
        line.amount = money(*minor, lead.quoted_currency.value_or(QStringLiteral("CAD")));
    if (const std::optional<Instant> created = instantOf(lead.created_at))
        line.age = relative(created);
    return line;
}

ShopLine shopLine(const ShopCustomer& shop)
{
    ShopLine line;
    if (shop.vehicles) {
        QStringList described;
        for (const ShopVehicle& vehicle : *shop.vehicles) {
            if (vehicle.description)
                described.append(*vehicle.description);
        }
        line.vehicles = described.join(QStringLiteral(", "));
    } else {
        line.vehicles = QStringLiteral("No vehicle recorded");
    }
    line.visits = QString::number(shop.visit_count.value_or(0)) + QStringLiteral(" visits · Last visit ")
                  + shop.last_visit.value_or(QStringLiteral("unknown"));
    // An unset flag counts as not overdue.
    line.overdue = shop.overdue.value_or(false);
    line.oilDue = QStringLiteral("Oil due ") + shop.oil_due_date.value_or(QStringLiteral("unknown"));
    return line;
}

QString drawerTitle(const std::optional<CRMCustomer>& lead, const std::optional<ShopCustomer>& shop)
{
    // The shop customer wins if both are given; with neither the title is empty.
    if (shop)
        return shop->name;
    return lead ? lead->name.value_or(QStringLiteral("Details")) : QString();
}

namespace {

QStringList contactLines(const std::optional<QString>& phone, const std::optional<QString>& email)
{
    return {phone.value_or(QStringLiteral("Phone not recorded")), email.value_or(QStringLiteral("Email not recorded"))};
}

} // namespace

QStringList leadDetail(const CRMCustomer& lead)
{
    // The + binds tighter than <<, so each label is joined to its value before the line is
    // appended after the two contact lines.
    return contactLines(lead.phone, lead.email)
           << QStringLiteral("Stage · ") + lead.stage.value_or(QStringLiteral("New"))
           << QStringLiteral("Service · ") + lead.service.value_or(QStringLiteral("Not recorded"))
           << QStringLiteral("Received · ") + crmDateText(lead.created_at)
           << QStringLiteral("Last contact · not provided by this endpoint");
}

QStringList shopDetail(const ShopCustomer& shop)
{
    // The brackets around the last choice are needed because << binds tighter than ?:.
    return contactLines(shop.phone, shop.email)
           << QStringLiteral("Oil due · ") + shop.oil_due_date.value_or(QStringLiteral("Unknown"))
           << QStringLiteral("Service due · ") + shop.service_check_due.value_or(QStringLiteral("Unknown"))
           << (shop.opt_out.value_or(false) ? QStringLiteral("Opted out") : QStringLiteral("No opt-out recorded"));
}

QString vehicleText(const ShopVehicle& vehicle)
{
    // A vehicle with just a plate shows it without a separator, and one with neither field gives
    // an empty text.
    return present({&vehicle.description, &vehicle.plate}).join(QStringLiteral(" · "));
}

} // namespace quorvane::records
