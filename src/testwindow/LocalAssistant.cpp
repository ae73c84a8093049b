/*
 * Answers a typed question from the lists it is handed, by matching keywords.
 * LocalAssistant::reply() lowers the text once and runs a fixed series of tests; the first match
 * decides, so their order is part of the behaviour. Questions about due customers, bookings and
 * leads go to helpers that count the loaded records, and the rest get set sentences. A reply can
 * also name a page and a filter. Nothing is stored between calls, and the time is passed in.
 */
#include "testwindow/LocalAssistant.h"

#include "hub/Formatters.h"
#include "hub/KeywordRules.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

namespace quorvane {

namespace {

using keywords::Words;

constexpr Words sendWords{u"send", u"text", u"call someone", u"draft", u"remind"};
// Compared exactly: a lead staged "won" in lower case is still waiting.
constexpr Words closedStages{u"Won", u"Lost", u"Booked"};
// Limits the names in the sentence, not the count.
constexpr qsizetype namedOverdue = 5;

// The page and filter are set before the sign-in check, so the reply to a signed-out user carries
// them too.
AssistantReply dueCustomers(const QString& q, const QList<ShopCustomer>& customers, bool signedIn, Instant now)
{
    AssistantReply reply{.page = QStringLiteral("Leads"), .filter = QStringLiteral("Shop customers")};
    if (!signedIn) {
        reply.text = QStringLiteral("Sign in under Settings → Account to see customers due for service.");
        return reply;
    }
    // Oil is the default, so a question that says only "due" is answered for oil.
    const QString kind = q.contains(u"service") ? QStringLiteral("service") : QStringLiteral("oil");
    const QString window = QStringLiteral("overdue");
    // The shop's today, read once for every customer.
    const QDate today = shopDay(now);
    qsizetype overdue = 0;
    QStringList names;
    for (const ShopCustomer& customer : customers) {
        if (!customer.isDue(kind, window, today))
            continue;
        // The count goes on after the names stop: with 8 overdue the sentence says 8 and names the
        // first five.
        if (++overdue <= namedOverdue)
            names.append(customer.name);
    }
    reply.text = QString::number(overdue) + QStringLiteral(" loaded shop customers are overdue: ")
                 + names.join(QStringLiteral(", "))
                 + QStringLiteral(". Opening shop history. This is the loaded subset (server maximum 200).");
    return reply;
}

AssistantReply todaysBookings(const QList<CRMBooking>& bookings, bool signedIn, Instant now)
{
    AssistantReply reply{.page = QStringLiteral("Calendar")};
    if (!signedIn) {
        reply.text = QStringLiteral("Sign in to load your bookings. The calendar is read-only.");
        return reply;
    }
    // Both sides of the comparison go through userDay(), unlike the due dates above, which use
    // shopDay().
    const QDate today = userDay(now);
    QStringList items;
    for (const CRMBooking& booking : bookings) {
        const auto start = serverTime(booking.starts_at);
        // A booking whose start cannot be read as a time is left out of the count.
        if (start && userDay(*start) == today) {
            // A booking with neither name nor service is still counted and reads "Customer ·
            // Appointment".
            items.append(booking.name.value_or(QStringLiteral("Customer")) + QStringLiteral(" · ")
                         + booking.service.value_or(QStringLiteral("Appointment")));
        }
    }
    reply.text = QString::number(items.size()) + QStringLiteral(" bookings today in the loaded calendar. ")
                 + items.join(QStringLiteral("; "));
    return reply;
}

AssistantReply leadCounts(const QList<CRMCustomer>& leads)
{
    const auto waiting = std::count_if(leads.begin(), leads.end(), [](const CRMCustomer& lead) {
        // A lead without a stage counts as new and so as waiting. Stages "Won", "won" and none
        // give 3 loaded leads with 2 waiting.
        const QString stage = lead.stage.value_or(QStringLiteral("New"));
        return std::none_of(closedStages.begin(), closedStages.end(),
                            [&](QStringView closed) { return stage == closed; });
    });
    return {.text = QString::number(leads.size()) + QStringLiteral(" loaded leads; ") + QString::number(waiting)
                    + QStringLiteral(" waiting. Open a row to review its details."),
            .page = QStringLiteral("Leads"),
            .filter = QStringLiteral("Website leads")};
}

} // namespace

AssistantReply LocalAssistant::reply(const QString& text, const QList<CRMCustomer>& leads,
                                     const QList<CRMBooking>& bookings, const QList<ShopCustomer>& customers,
                                     bool signedIn, Instant now)
{
    const QString q = text.toLower();
    // Tested first, so "remind customers due for oil" gets the draft and not the list of due
    // customers.
    if (keywords::any(q, sendWords)) {
        return {.text = QStringLiteral("Draft only: Hi, your vehicle may be due for service. Please contact the shop "
                                       "to choose a time. Review the customer and consent before use. Sending, "
                                       "texting and calling are disabled in this build.")};
    }
    // Comes before the bookings, so "book an oil change" is answered with due customers.
    if (keywords::any(q, {u"oil", u"due"}))
        return dueCustomers(q, customers, signedIn, now);
    if (keywords::any(q, {u"book", u"calendar"}))
        return todaysBookings(bookings, signedIn, now);
    if (q.contains(u"lead"))
        return leadCounts(leads);
    // The plural only: "call" alone is no request to open the calls page.
    if (q.contains(u"calls")) {
        return {.text = QStringLiteral("Opening Calls. Call history depends on server availability; SAMPLE "
                                       "transcripts are available for review. Outbound calling stays disabled."),
                .page = QStringLiteral("Calls")};
    }
    // A question about being "due for service" has already matched "due" above, which is why
    // dueCustomers() looks for "service" itself.
    if (keywords::any(q, {u"service", u"product", u"import"})) {
        return {.text = QStringLiteral("Use the name and price row to add a local service, or Import from website "
                                       "to review suggestions before approval."),
                .page = QStringLiteral("Products & Services")};
    }
    // Page names are tried after the keywords, so "calendar" gets today's bookings and not a bare
    // "Opening" line.
    if (const std::optional<QString> name = keywords::namedPage(q))
        return {.text = QStringLiteral("Opening ") + *name + u'.', .page = *name};
    // No page is set here, so a question that was not understood names no screen to open.
    return {.text = QStringLiteral("I can answer from loaded leads, bookings and shop history, draft a reminder, or "
                                   "open a screen. Try ‘bookings today’ or ‘customers due for oil’. No external "
                                   "action is sent.")};
}

} // namespace quorvane
