/*
 * Answers an owner's typed question from data already loaded, without asking a server. respond()
 * lower-cases the question and hands it to the first rule that matches; that rule's helper reads
 * the client data and builds the whole answer: its text, and where they apply the page to show, a
 * note of what was done and the name of a detail view. The client data is only read. The one
 * lasting effect is the hub's lead filter, which customersDue() and leads() set so that the page
 * agrees with the answer.
 */
#include "hub/LiveHub.h"

#include "account/AccountHost.h"
#include "core/Graphemes.h"
#include "core/tenant/TenantWorkspace.h"
#include "core/workspace/Money.h"
#include "hub/ClientData.h"
#include "hub/Formatters.h"
#include "hub/KeywordRules.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <algorithm>

// The assistant's keyword rules. Every list is tried as plain substrings of the lower-cased question in
// the order written, and the rules in the order of respond(): the order is what decides questions that
// hit several lists ("due today" is a bookings question), so keep both as they are.
namespace quorvane {

namespace {

using keywords::Words;

// Passes the not-connected rule, so a signed-out owner can still reach help and settings.
constexpr Words gateWords{u"help", u"hi", u"hello", u"settings", u"open"};
// "call back" has to be tried before callWords, whose "call" would take it. "remind" is in
// draftWords too, and this list takes it first unless the question also says "draft".
constexpr Words prospectWords{u"who should", u"call back", u"possible customer", u"prospect", u"potential", u"remind"};
constexpr Words refreshWords{u"refresh", u"sync now", u"update now", u"reload"};
// The trailing spaces keep "text" and "send" from hitting words that merely begin with them.
constexpr Words draftWords{u"draft", u"remind", u"text ", u"message", u"sms", u"send "};
constexpr Words callWords{u"missed", u"call", u"phone", u"rang"};
// A word added here that only names a period belongs in periodWords as well; otherwise
// asksBookings() would take it as a sure sign of a bookings question, even one about leads.
constexpr Words bookingWords{u"today", u"booking", u"appointment", u"calendar", u"schedule", u"tomorrow", u"week"};
// The period words of the bookings list; alone they do not make a question about leads a bookings one.
constexpr Words periodWords{u"today", u"tomorrow", u"week"};
constexpr Words dueWords{u"oil", u"due", u"overdue", u"service due", u"existing customer", u"follow"};
constexpr Words priceWords{u"price", u"how much", u"cost", u"charge"};
constexpr Words catalogueWords{u"product", u"service", u"catalog", u"catalogue", u"menu"};
constexpr Words briefingWords{u"prospect", u"potential", u"briefing", u"who should", u"likely to come", u"due today"};
// Stems rather than words: "enquir" hits both "enquiry" and "enquiries", and "inquir" does the
// same for the other spelling.
constexpr Words leadWords{u"lead", u"new", u"enquir", u"inquir"};
constexpr Words statsWords{u"stat", u"how are we", u"summary", u"report", u"doing", u"numbers"};
// Compared with whole words by searchWords(), unlike the lists above. Words under three characters
// need no entry, as their length already drops them.
constexpr Words priceStopWords{u"how", u"much", u"the", u"price", u"cost", u"for", u"does", u"what", u"charge", u"you"};

constexpr double secondsPerDay = 86400;
constexpr qsizetype priceLines = 6;
constexpr qsizetype dueNames = 5;
constexpr qsizetype topLeads = 3;
// The answer in customersDue() spells out "the next 30 days", so the two must change together.
constexpr qint64 dueSoonDays = 30;
constexpr qsizetype shortestSearchWord = 3; // characters; shorter words ("ac") match too much
// Compared exactly, case included; a booking with any other spelling of the status counts as live.
const QString cancelled = QStringLiteral("Cancelled");

// "New leads this week" asks about leads: a question that names leads and hits the bookings list only
// through a period word goes on to the later lists.
bool asksBookings(const QString& t)
{
    if (!keywords::any(t, bookingWords))
        return false;
    // True when no hit lies outside the period words. "new leads this week" hits only "week", so
    // it is passed on; "lead appointments this week" also hits "appointment" and stays a bookings
    // question.
    const bool periodOnly = std::none_of(bookingWords.begin(), bookingWords.end(), [&](QStringView word) {
        return t.contains(word) && std::find(periodWords.begin(), periodWords.end(), word) == periodWords.end();
    });
    return !(periodOnly && t.contains(u"lead"));
}

bool isCancelled(const CRMBooking& booking) { return booking.status == cancelled; }

// The first day of the week holding `day`, by the user's locale.
QDate weekStart(QDate day)
{
    const int first = QLocale().firstDayOfWeek();
    // Adding 7 keeps the left side of % from going negative. With weeks starting on Sunday (7), a
    // Wednesday (3) gives (3 - 7 + 7) % 7 = 3 days back, and a Sunday gives 0.
    return day.addDays(-((day.dayOfWeek() - first + 7) % 7));
}

// A missing overdue mark counts as not overdue, and a missing opt-out mark as not opted out. Lists
// of people to contact go through here so that opted-out customers stay out of them.
bool overdueToContact(const ShopCustomer& customer)
{
    return customer.overdue.value_or(false) && !customer.opt_out.value_or(false);
}

// The pointers lead into crm.shopCustomers, so they hold only while that list lives unchanged. The
// order is the list's own, not by how long a customer is overdue.
QList<const ShopCustomer*> overdueList(const ClientData& crm)
{
    QList<const ShopCustomer*> overdue;
    for (const ShopCustomer& customer : crm.shopCustomers) {
        if (overdueToContact(customer))
            overdue.append(&customer);
    }
    return overdue;
}

// Bookings still to come and not cancelled; a start that does not read is never upcoming.
QList<const CRMBooking*> upcomingBookings(const ClientData& crm, Instant now)
{
    // Keeps the order of crm.bookings and points into it. bookings() names the first entry as the
    // next one, so it relies on the bookings being held by start time.
    QList<const CRMBooking*> upcoming;
    for (const CRMBooking& booking : crm.bookings) {
        const std::optional<Instant> start = instantOf(booking.starts_at);
        if (start && *start > now && !isCancelled(booking))
            upcoming.append(&booking);
    }
    return upcoming;
}

// Works for any record with a created_at. The limit itself is outside the range, and a record
// whose time does not read is left out rather than counted as recent.
template <class Record>
qsizetype countSince(const QList<Record>& records, Instant since)
{
    return std::count_if(records.begin(), records.end(), [&](const Record& record) {
        const std::optional<Instant> created = instantOf(record.created_at);
        return created && *created > since;
    });
}

LiveHub::Answer notConnected()
{
    // Static, so the address is taken apart once, on the first call, and the host shown follows
    // the account's base address.
    static const QString host = QUrl(AccountHost::defaultBaseURL).host();
    return {QStringLiteral("I'm not connected to your Quorvane account yet. Click Sign in at the top right (your ")
                + host + QStringLiteral(" client login) and I'll load your calls, leads, bookings and products."),
            {},
            false,
            {},
            {}};
}

LiveHub::Answer reminderDraft(const ClientData& crm)
{
    const QList<const ShopCustomer*> overdue = overdueList(crm);
    // The draft greets the first overdue customer in list order. With nobody overdue, or a name
    // without words, it opens with "Hi there" and remains usable as a template.
    const QStringList nameParts = overdue.isEmpty() ? QStringList()
                                                    : overdue.first()->name.split(u' ', Qt::SkipEmptyParts);
    const QString first = nameParts.isEmpty() ? QStringLiteral("there") : nameParts.first();
    const QString shop = crm.companyName.isEmpty() ? QStringLiteral("the shop") : crm.companyName;
    const std::optional<QString> offer = crm.liveRules ? crm.liveRules->current_offer : std::nullopt;
    // The offer brings its own leading space, so that a missing or empty one leaves no gap between
    // the sentences around it.
    const QString offerText = offer && !offer->isEmpty() ? u' ' + *offer : QString();
    const QString text =
        QStringLiteral("Here's a draft you can copy:\n\n\"Hi ") + first + QStringLiteral(", this is ") + shop
        + QStringLiteral(". Our records show your vehicle is due for an oil change.") + offerText
        + QStringLiteral(" Reply or call us to book a time that suits you.\"\n\nSending stays off in this app, so "
                         "nothing goes out. ")
        + QString::number(overdue.size()) + QStringLiteral(" customers are overdue right now.");
    return {text,
            overdue.isEmpty() ? std::nullopt : std::optional(QStringLiteral("Leads")),
            false,
            QStringLiteral("Drafted a reminder"),
            {}};
}

LiveHub::Answer calls(const ClientData& crm, QDate today)
{
    const QString page = QStringLiteral("Calls");
    // Tested before the empty list: a history that could not be read may be empty too, and would
    // otherwise be reported as no calls recorded yet.
    if (const auto issue = crm.issues.constFind(QStringLiteral("Calls")); issue != crm.issues.cend()) {
        return {QStringLiteral("I can't read call history right now (") + *issue
                    + QStringLiteral("). I'll keep checking every minute."),
                page,
                false,
                {},
                {}};
    }
    if (crm.calls.isEmpty()) {
        return {QStringLiteral("No calls recorded yet. When someone calls (555) 014-2087, I answer and the call shows "
                               "up here with its transcript."),
                page,
                false,
                {},
                {}};
    }
    // Both sides are days from userDay(), so a call just after midnight counts by the user's day.
    // Calls whose time does not read still count in the total, but not as today's.
    const qsizetype todays = std::count_if(crm.calls.begin(), crm.calls.end(), [&](const CRMCall& call) {
        const std::optional<Instant> created = instantOf(call.created_at);
        return created && userDay(*created) == today;
    });
    // The first call is told as the latest, which relies on crm.calls being held newest first. The
    // empty list has already been answered, so first() is valid.
    const CRMCall& latest = crm.calls.first();
    const QString latestText =
        LiveHub::callerName(latest, crm) + QStringLiteral(", ") + relative(instantOf(latest.created_at))
        + (latest.transcript_available.value_or(false) ? QStringLiteral(" (transcript ready)") : QString());
    return {QString::number(crm.calls.size()) + QStringLiteral(" calls on record, ") + QString::number(todays)
                + QStringLiteral(" today. The latest was ") + latestText
                + QStringLiteral(". Details below — open Calls to read any transcript."),
            page, false, QStringLiteral("Checked calls"), QStringLiteral("calls")};
}

// The days a bookings question asks about, by the first period word it holds.
struct Period {
    enum Kind { today, tomorrow, week } kind;
    QString label;
    QString detail;

    // The order of these checks decides, not the order of the words: "this week or tomorrow" gives
    // tomorrow. A question with none of the period words, such as "any appointments?", is taken to
    // mean today.
    static Period of(const QString& t)
    {
        if (t.contains(u"tomorrow"))
            return {tomorrow, QStringLiteral("tomorrow"), QStringLiteral("bookings-tomorrow")};
        if (t.contains(u"week"))
            return {week, QStringLiteral("this week"), QStringLiteral("bookings-week")};
        return {today, QStringLiteral("today"), QStringLiteral("bookings-today")};
    }
    bool holds(QDate day, QDate current) const
    {
        switch (kind) {
        case tomorrow:
            return day == current.addDays(1);
        case week:
            // Equal week starts mean the same week, so days of this week that have already passed
            // are held too, not just those left.
            return weekStart(day) == weekStart(current);
        case today:
            break;
        }
        return day == current;
    }
};

LiveHub::Answer bookings(const QString& t, const ClientData& crm, Instant now, QDate today)
{
    const Period period = Period::of(t);
    // Counts by day, so a booking from this morning is still one of today's in the afternoon.
    // upcomingBookings() goes by the exact time instead and would leave it out.
    const qsizetype inRange = std::count_if(crm.bookings.begin(), crm.bookings.end(), [&](const CRMBooking& booking) {
        const std::optional<Instant> start = instantOf(booking.starts_at);
        return start && period.holds(userDay(*start), today) && !isCancelled(booking);
    });
    const QString page = QStringLiteral("Calendar");
    if (inRange >= 1) {
        return {QString::number(inRange) + QStringLiteral(" booking") + (inRange == 1 ? QString() : QStringLiteral("s"))
                    + u' ' + period.label + u'.',
                page, false, QStringLiteral("Checked bookings"), period.detail};
    }
    // Nothing in the asked period, so the answer offers what lies ahead. Without an upcoming
    // booking the sentence just ends, which also keeps first() off an empty list.
    const QList<const CRMBooking*> upcoming = upcomingBookings(crm, now);
    const QString next = upcoming.isEmpty()
                             ? QStringLiteral(".")
                             : QStringLiteral(" — next is ")
                                   + upcoming.first()->name.value_or(QStringLiteral("a customer"))
                                   + QStringLiteral(" on ") + crmDateText(upcoming.first()->starts_at) + u'.';
    return {QStringLiteral("No bookings ") + period.label + QStringLiteral(". ") + QString::number(upcoming.size())
                + QStringLiteral(" upcoming in total") + next,
            page,
            false,
            {},
            QStringLiteral("bookings-upcoming")};
}

// Sets the lead filter only once the history is there to filter.
LiveHub::Answer customersDue(const ClientData& crm, const AgentPreferences& prefs, LiveHub& hub)
{
    // Comes before the filter is touched, so a question asked too early leaves the leads page as
    // it was. The known loading problem, if there is one, is put in brackets.
    if (crm.shopCustomers.isEmpty()) {
        const auto issue = crm.issues.constFind(QStringLiteral("Shop customers"));
        const QString issueText = issue == crm.issues.cend() ? QString()
                                                             : QStringLiteral(" (") + *issue + QStringLiteral(")");
        return {QStringLiteral("Your ALLDATA customer history isn't loaded") + issueText + u'.',
                QStringLiteral("Leads"),
                false,
                {},
                {}};
    }
    QList<const ShopCustomer*> overdue = overdueList(crm);
    qsizetype soon = 0;
    for (const ShopCustomer& customer : crm.shopCustomers) {
        // Overdue customers are left out, so nobody is counted in both numbers. A customer without
        // a day count is not counted as due soon.
        if (!customer.overdue.value_or(false) && customer.daysUntilDue && *customer.daysUntilDue <= dueSoonDays
            && !customer.opt_out.value_or(false))
            ++soon;
    }
    // Days until due are negative once past, so ascending order puts the longest overdue first:
    // -40 before -5. A missing count sorts as 0, and equal counts keep list order.
    std::stable_sort(overdue.begin(), overdue.end(), [](const ShopCustomer* a, const ShopCustomer* b) {
        return a->daysUntilDue.value_or(0) < b->daysUntilDue.value_or(0);
    });
    QStringList names;
    // first(n) must not ask for more than the list holds, hence the smaller of the two numbers.
    // The count is negated for reading, so -40 is shown as "40 days"; without a count the name
    // stands alone.
    for (const ShopCustomer* customer : overdue.first(std::min(overdue.size(), dueNames))) {
        names.append(customer->daysUntilDue ? customer->name + QStringLiteral(" (")
                                                  + QString::number(-*customer->daysUntilDue) + QStringLiteral(" days)")
                                            : customer->name);
    }
    hub.setLeadFilter(QStringLiteral("Due now"));
    return {QString::number(overdue.size()) + QStringLiteral(" customers are overdue and ") + QString::number(soon)
                + QStringLiteral(" are due in the next 30 days. Most overdue: ") + names.join(QStringLiteral(", "))
                + QStringLiteral(". Contact rules: max ") + QString::number(prefs.annualContactLimit)
                + QStringLiteral(" a year, ") + QString::number(prefs.minimumContactDays)
                + QStringLiteral("+ days apart."),
            QStringLiteral("Possible Customers"), false, QStringLiteral("Found customers due for service"),
            QStringLiteral("due")};
}

// The question's runs of letters and digits long enough to search for and not a stop word.
QStringList searchWords(const QString& t)
{
    // "how much for brake pads?" gives "brake" and "pads": the first three words are stop words,
    // and the question mark ends the last one. A word is kept once, in the order first met.
    QStringList words;
    // Held as whole code points, so a letter that takes two UTF-16 units is tested and kept as
    // one.
    QList<char32_t> word;
    const auto finish = [&] {
        const QString text = QString::fromUcs4(word.constData(), word.size());
        word.clear();
        // The length is counted in characters as a reader sees them, not in code units.
        if (graphemes::count(text) >= shortestSearchWord && !words.contains(text)
            && std::find(priceStopWords.begin(), priceStopWords.end(), text) == priceStopWords.end())
            words.append(text);
    };
    for (const char32_t c : t.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            word.append(c);
        else if (!word.isEmpty())
            finish();
    }
    // A word that runs to the end of the question has no separator after it to finish it.
    if (!word.isEmpty())
        finish();
    return words;
}

LiveHub::Answer prices(const QString& t, const ClientData& crm, const AgentPreferences& prefs)
{
    const QStringList words = searchWords(t);
    QStringList lines;
    for (const ShopCatalogItem& item : crm.liveCatalog) {
        const QString name = item.name.toLower();
        // One matching word is enough, anywhere in the name, so "brake pads" also lists items with
        // just "brake". When the question leaves no search words, nothing matches and the answer
        // suggests a shorter word.
        if (!std::any_of(words.begin(), words.end(), [&](const QString& word) { return name.contains(word); }))
            continue;
        // An item whose price gives no whole amount is still listed, as "price not set", so that
        // it is not mistaken for a free one.
        const std::optional<qint64> minor = item.price_minor.value_or(Loose()).integer();
        lines.append(QStringLiteral("• ") + item.name + QStringLiteral(" — ")
                     + (minor ? money(*minor, QStringLiteral("CAD")) : QStringLiteral("price not set")));
        // The first six matches in catalogue order are shown; later ones are dropped without a
        // note.
        if (lines.size() == priceLines)
            break;
    }
    const QString page = QStringLiteral("Products & Services");
    if (lines.isEmpty()) {
        return {QStringLiteral("I couldn't find that in your ") + QString::number(crm.liveCatalog.size())
                    + QStringLiteral(" products and services. Try a shorter word, like \"brake\" or \"oil\"."),
                page,
                false,
                {},
                {}};
    }
    QString text = lines.join(u'\n');
    // The setting is about phone calls: the prices above are still shown to the owner, with this
    // reminder added.
    if (prefs.hidePrices)
        text += QStringLiteral("\n\nOn the phone I won't quote prices (Hide prices is on).");
    return {text, page, false, {}, {}};
}

LiveHub::Answer catalogue(const ClientData& crm, const TenantWorkspace& tenant)
{
    // Whatever is not marked "product" is counted as a service, so the two numbers always add up
    // to the loaded total. Items added on this computer are counted apart, and prices() does not
    // search them.
    const qsizetype products = std::count_if(crm.liveCatalog.begin(), crm.liveCatalog.end(),
                                             [](const ShopCatalogItem& item) { return item.kind == u"product"; });
    return {QString::number(crm.liveCatalog.size()) + QStringLiteral(" items loaded from your Quorvane CRM (")
                + QString::number(crm.liveCatalog.size() - products) + QStringLiteral(" services, ")
                + QString::number(products) + QStringLiteral(" products), plus ")
                + QString::number(tenant.catalogue.size())
                + QStringLiteral(" added on this computer. I use them to explain services on calls."),
            QStringLiteral("Products & Services"),
            false,
            {},
            {}};
}

LiveHub::Answer leads(const ClientData& crm, const AgentPreferences& prefs, Instant now, LiveHub& hub)
{
    hub.setLeadFilter(QStringLiteral("New leads"));
    const qsizetype recent = countSince(crm.customers, now.advanced(-7 * secondsPerDay));
    QStringList top;
    // The text calls these the highest scores, so this relies on unified() giving leads best
    // first. Other kinds are passed over without using up one of the three places.
    for (const UnifiedLead& lead : LiveHub::unified(crm, prefs, now)) {
        if (lead.kind() != LeadKind::newLead)
            continue;
        top.append(lead.name() + QStringLiteral(" (") + QString::number(lead.score()) + u')');
        if (top.size() == topLeads)
            break;
    }
    // The total is the reported lead count, while the recent number is counted from the customer
    // records held here.
    return {QString::number(crm.leadTotal) + QStringLiteral(" website leads in total, ") + QString::number(recent)
                + QStringLiteral(" in the last 7 days. Highest score: ")
                + (top.isEmpty() ? QStringLiteral("none yet") : top.join(QStringLiteral(", "))) + u'.',
            QStringLiteral("Leads"),
            false,
            QStringLiteral("Reviewed leads"),
            {}};
}

LiveHub::Answer stats(const ClientData& crm, Instant now)
{
    const Instant since = now.advanced(-30 * secondsPerDay);
    // Opted-out customers count here: this is how many are overdue, not whom to contact.
    const qsizetype overdue = std::count_if(
        crm.shopCustomers.begin(), crm.shopCustomers.end(),
        [](const ShopCustomer& customer) { return customer.overdue.value_or(false); });
    return {QStringLiteral("Last 30 days: ") + QString::number(countSince(crm.customers, since))
                + QStringLiteral(" new leads and ") + QString::number(countSince(crm.calls, since))
                + QStringLiteral(" calls. ") + QString::number(upcomingBookings(crm, now).size())
                + QStringLiteral(" upcoming bookings. ") + QString::number(overdue)
                + QStringLiteral(" existing customers overdue for service."),
            QStringLiteral("Stats"),
            false,
            {},
            {}};
}

std::optional<LiveHub::Answer> openingPage(const QString& t)
{
    const std::optional<QString> name = keywords::namedPage(t,
                                                            {{u"source", u"Lead Sources"}, {u"setting", u"Settings"}});
    // No page named means no answer, which lets respond() go on to help().
    if (!name)
        return std::nullopt;
    return LiveHub::Answer{QStringLiteral("Opening ") + *name + u'.', *name, false, {}, {}};
}

LiveHub::Answer help()
{
    return {QStringLiteral("I can tell you about calls, bookings, new leads, customers due for an oil change, prices "
                           "and stats — or draft a reminder. Try \"who's due for an oil change?\" or \"bookings "
                           "today\"."),
            {},
            false,
            {},
            {}};
}

} // namespace

LiveHub::Answer LiveHub::respond(const QString& text, const ClientData& crm, const TenantWorkspace& tenant)
{
    // The word lists are written in lower case, so the rules must be given this text and not the
    // original.
    const QString t = text.toLower();
    // The clock is read once and the day taken from it, so that one answer cannot mix two days
    // around midnight.
    const Instant now = Instant::now();
    const QDate today = userDay(now);
    const AgentPreferences& prefs = tenant.preferences;
    // Shared by two rules: prospectWords near the top and briefingWords further down. Nothing is
    // worked out until one of them calls it.
    const auto prospectsAnswer = [&] {
        return Answer{briefingText(crm, now), QStringLiteral("Possible Customers"), false,
                      QStringLiteral("Today's prospects"), QStringLiteral("prospects")};
    };

    if (crm.phase != CRMPhase::signedIn && !keywords::any(t, gateWords))
        return notConnected();
    // "Draft a reminder for …" is a draft, not a prospects question.
    if (keywords::any(t, prospectWords) && !t.contains(u"draft"))
        return prospectsAnswer();
    // The third value is true in this answer alone. It asks for the refresh; nothing here starts
    // one.
    if (keywords::any(t, refreshWords)) {
        return {QStringLiteral("Refreshing everything from Quorvane now. New calls, leads and bookings will appear in "
                               "the activity feed."),
                {},
                true,
                QStringLiteral("Manual refresh"),
                {}};
    }
    if (keywords::any(t, draftWords))
        return reminderDraft(crm);
    // Before the bookings rule, so "missed calls today" is answered from the calls although
    // "today" is a bookings word.
    if (keywords::any(t, callWords))
        return calls(crm, today);
    if (asksBookings(t))
        return bookings(t, crm, now, today);
    if (keywords::any(t, dueWords))
        return customersDue(crm, prefs, *this);
    // Before the catalogue rule, so "cost of a brake service" gets prices although "service" is a
    // catalogue word.
    if (keywords::any(t, priceWords))
        return prices(t, crm, prefs);
    if (keywords::any(t, catalogueWords))
        return catalogue(crm, tenant);
    // Low in the order on purpose of its wider words: "briefing" alone gets here, while "briefing
    // for today" has already gone to bookings.
    if (keywords::any(t, briefingWords))
        return prospectsAnswer();
    if (keywords::any(t, leadWords))
        return leads(crm, prefs, now, *this);
    if (keywords::any(t, statsWords))
        return stats(crm, now);
    if (const std::optional<Answer> opening = openingPage(t))
        return *opening;
    // Reached when no rule matched, so an unknown question gets examples of what can be asked.
    return help();
}

} // namespace quorvane
