/*
 * Asks LiveHub::respond one question per table row and compares the whole answer: text, page,
 * action, detail and refresh flag, plus the lead filter that the hub is left with. Each row names
 * a world from the fixtures map, which rules() builds afresh, gives the row's sign-in phase and
 * passes to a new hub. All times are fixed around one instant, nowUnix, so counts such as "today"
 * or "last 7 days" can be written as literals. Many questions fit several rules, so the expected
 * answers also pin the order in which respond tries them.
 */
#include "HubWorld.h"
#include "core/tenant/TenantWorkspace.h"
#include "core/workspace/Money.h"
#include "hub/ClientData.h"
#include "support/TestMain.h"

#include <QLocale>

#include <functional>

using namespace quorvane;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(quorvane::LiveHub::Answer)

namespace {

// 2026-01-01T20:00:00Z: noon of a Thursday in Vancouver (the test's zone), 3 pm in the shop's Toronto.
constexpr qint64 nowUnix = 1767297600;

// Counts back from nowUnix, the same instant the test's clock is set to. If the two differed, the
// counts by day and week in the expected texts would shift.
QString ago(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(nowUnix - seconds, QTimeZone::utc()).toString(Qt::ISODate);
}

struct Fixture {
    ClientData crm;
    TenantWorkspace tenant;
};

// The age is in seconds, so 86400 is a lead from yesterday. An unset name shows up as "Unknown" in
// the leads answer.
CRMCustomer lead(const QString& id, std::optional<QString> name, qint64 age, const QString& stage = u"New"_s)
{
    CRMCustomer made;
    made.id = id;
    made.name = std::move(name);
    made.created_at = ago(age);
    made.stage = stage;
    return made;
}

CRMCall call(const QString& id, std::optional<QString> created)
{
    CRMCall made;
    made.id = id;
    made.created_at = std::move(created);
    return made;
}

// overdue and days are separate on purpose: the rows below combine them in ways that disagree, to
// show which one the hub goes by.
ShopCustomer customer(const QString& name, std::optional<bool> overdue, std::optional<qint64> days, bool optOut = false)
{
    ShopCustomer made;
    made.id = name;
    made.name = name;
    made.overdue = overdue;
    made.daysUntilDue = days;
    if (optOut)
        made.opt_out = true;
    return made;
}

// The price is text in minor units, so "8999" means 89.99. Left unset, the item is listed as
// "price not set".
ShopCatalogItem item(const QString& name, std::optional<QString> kind, std::optional<QString> price)
{
    ShopCatalogItem made;
    made.id = name;
    made.name = name;
    made.kind = std::move(kind);
    if (price)
        made.price_minor = Loose(price);
    return made;
}

CRMBooking booking(const QString& id, std::optional<QString> name, const QString& start,
                   std::optional<QString> status = std::nullopt)
{
    CRMBooking made;
    made.id = id;
    made.name = std::move(name);
    made.starts_at = start;
    made.status = std::move(status);
    return made;
}

Fixture signedIn()
{
    Fixture fixture;
    fixture.crm.phase = CRMPhase::signedIn;
    return fixture;
}

// A shop with leads, calls, shop history and a catalogue, but no bookings.
Fixture shop()
{
    // The numbers in the shop texts further down all come from this data. Changing an entry here
    // means working through shopDraft, shopCalls, shopDue, shopLeads, shopStats and the briefing
    // again.
    Fixture fixture = signedIn();
    ClientData& crm = fixture.crm;
    crm.companyName = u"Maple Auto"_s;
    // Larger than the list of four on purpose: the leads answer takes its total from here, not
    // from the size of the list.
    crm.leadTotal = 42;
    crm.liveRules = ShopTevoRules{};
    crm.liveRules->current_offer = u"Ask about 10% off this month."_s;
    // Riley and the unnamed lead are at most 7 days old, giving "2 in the last 7 days". Old Lead
    // at 10 days makes it 3 for the 30 days of the stats, and the won lead at 40 days falls
    // outside both.
    crm.customers = {lead(u"L1"_s, u"Riley Chen"_s, 86400), lead(u"L2"_s, u"Old Lead"_s, 10 * 86400),
                     lead(u"L3"_s, std::nullopt, 3 * 86400), lead(u"L4"_s, u"Won Lead"_s, 40 * 86400, u"Won"_s)};
    // Two hours before nowUnix is 10 am in Vancouver, so this is the one call of today. Its
    // customer_id points at lead L1, which is where the answer gets the name Riley Chen.
    CRMCall latest = call(u"C1"_s, ago(2 * 3600));
    latest.customer_id = u"L1"_s;
    latest.transcript_available = true;
    // C3 has no readable time. It counts among the 3 calls on record but not among the 2 of the
    // last 30 days.
    crm.calls = {latest, call(u"C2"_s, u"2025-12-31T20:00:00Z"_s), call(u"C3"_s, u"soon"_s)};
    // Dana, Sam and No Days are the 3 overdue; the opted-out customer is left out there but
    // counted in the stats, which say 4. Soon Three and Soon Ten are the 2 due within 30 days, and
    // Far at 45 is in neither group. Soon Three shows that the overdue flag decides, not a
    // negative number of days.
    crm.shopCustomers = {customer(u"Opted Out"_s, true, -40, true),
                         customer(u"Dana Lee"_s, true, -3),
                         customer(u"Sam Ortiz"_s, true, -12),
                         customer(u"No Days"_s, true, std::nullopt),
                         customer(u"Soon Three"_s, false, -3),
                         customer(u"Soon Ten"_s, std::nullopt, 10),
                         customer(u"Far"_s, false, 45)};
    // Only the two items of kind "product" count as products. An unset kind and "Product line"
    // count as services, which gives 3 services and 2 products.
    crm.liveCatalog = {
        item(u"Synthetic Oil Change"_s, u"service"_s, u"8999"_s), item(u"Oil filter"_s, u"product"_s, std::nullopt),
        item(u"Brake pads"_s, u"product"_s, u"12000"_s), item(u"AC recharge"_s, std::nullopt, u"15000"_s),
        item(u"Tire rotation"_s, u"Product line"_s, u"x"_s)};
    // These replace the defaults of 3 contacts a year and 90 days apart, which show in the row for
    // nobody overdue.
    fixture.tenant.preferences.annualContactLimit = 4;
    fixture.tenant.preferences.minimumContactDays = 60;
    // Kept in the tenant's own catalogue, so it is reported apart, as "1 added on this computer",
    // and is not among the 5 items.
    fixture.tenant.catalogue.append(CatalogueEntry(u"Wiper blades"_s, QString(), 2500, u"Parts"_s, u"CAD"_s, {}));
    return fixture;
}

// Bookings around a year's end, Sunday 28 December to Sunday 4 January; one of today's is cancelled.
Fixture bookings()
{
    // In Vancouver, 8 hours behind UTC, today holds B1 and B10, and tomorrow only B3. A week from
    // Sunday runs 28 December to 3 January and holds B5, B1, B10 and B3, so 4. A week from Monday
    // runs 29 December to 4 January, loses B5 and gains B4 and B7, so 5. The cancelled B2 and the
    // unreadable B6 count nowhere.
    Fixture fixture = signedIn();
    fixture.crm.bookings = {booking(u"B5"_s, u"Fay"_s, u"2025-12-28T18:00:00Z"_s),
                            booking(u"B2"_s, u"Ben"_s, u"2026-01-01T18:00:00Z"_s, u"Cancelled"_s),
                            booking(u"B1"_s, u"Ava"_s, u"2026-01-01T22:00:00Z"_s, u"Confirmed"_s),
                            booking(u"B10"_s, u"Hal"_s, u"2026-01-02T06:00:00Z"_s), // 10 pm here, tomorrow in UTC
                            booking(u"B3"_s, u"Cora"_s, u"2026-01-02T18:00:00Z"_s),
                            booking(u"B4"_s, u"Dev"_s, u"2026-01-04T18:00:00Z"_s),
                            booking(u"B7"_s, u"Eli"_s, u"2026-01-04T19:00:00Z"_s),
                            booking(u"B6"_s, u"Gus"_s, u"someday"_s)};
    return fixture;
}

// Holds functions, not finished worlds, so a row gets its own copy and can change it without
// touching the next. The table stores only the name, which must be a key here: value() on an
// unknown name gives an empty function, and calling that throws.
const QMap<QString, std::function<Fixture()>> fixtures{
    {u"none"_s, [] { return Fixture(); }},
    {u"empty"_s, signedIn},
    {u"shop"_s, shop},
    {u"hidden prices"_s,
     [] {
         Fixture fixture = shop();
         fixture.tenant.preferences.hidePrices = true;
         return fixture;
     }},
    {u"calls issue"_s,
     [] {
         // The calls stay in the list, so the row shows that a recorded issue wins over data that
         // is already loaded.
         Fixture fixture = shop();
         fixture.crm.issues.insert(u"Calls"_s, u"The server took too long"_s);
         return fixture;
     }},
    {u"unreadable latest"_s,
     [] {
         Fixture fixture = signedIn();
         // No customer and no readable time: the answer has to fall back to the number, written as
         // (416) 555-0199, and to a dash for the age.
         CRMCall unknown = call(u"C9"_s, u"yesterday"_s);
         unknown.destination = u"4165550199"_s;
         fixture.crm.calls = {unknown};
         return fixture;
     }},
    {u"bookings"_s, bookings},
    {u"cancelled today"_s,
     [] {
         Fixture fixture = signedIn();
         // B8 starts an hour before B9 but is cancelled, so B9 is the next booking. It has no name
         // and is called "a customer".
         fixture.crm.bookings = {booking(u"B2"_s, u"Ben"_s, u"2026-01-01T18:00:00Z"_s, u"Cancelled"_s),
                                 booking(u"B8"_s, u"Zed"_s, u"2026-01-02T17:00:00Z"_s, u"Cancelled"_s),
                                 booking(u"B9"_s, std::nullopt, u"2026-01-02T18:00:00Z"_s)};
         return fixture;
     }},
    {u"none overdue"_s,
     [] {
         Fixture fixture = signedIn();
         // Not flagged overdue although the days are negative, so this customer counts as due in
         // the next 30 days.
         fixture.crm.shopCustomers = {customer(u"Soon Three"_s, false, -3)};
         return fixture;
     }},
    {u"history issue"_s,
     [] {
         Fixture fixture = signedIn();
         fixture.crm.issues.insert(u"Shop customers"_s, u"Not found"_s);
         return fixture;
     }},
    {u"many brakes"_s,
     [] {
         Fixture fixture = signedIn();
         // Seven matches, one more than the price answer lists, with prices from 1000 to 7000.
         for (int i = 1; i <= 7; ++i)
             fixture.crm.liveCatalog.append(item(u"Brake job "_s + QString::number(i), {}, QString::number(i * 1000)));
         return fixture;
     }},
};

using Answer = LiveHub::Answer;
// A null string, not merely an empty one: answer() tests isNull to tell an unset field from a
// given text.
const QString none;

// Takes refresh last because few rows need it, and puts it back in third place, where Answer has
// it.
Answer answer(const QString& text, const QString& page = none, const QString& action = none,
              const QString& detail = none, bool refresh = false)
{
    const auto optional = [](const QString& value) { return value.isNull() ? std::nullopt : std::optional(value); };
    return {text, optional(page), refresh, optional(action), optional(detail)};
}

// The order of the stream must match the columns of rules_data, not these parameters: locale goes
// in before expected. The filter "All" is what a new hub has when the answer does not set another.
void row(const char* name, const QString& question, CRMPhase phase, const QString& fixture, const Answer& expected,
         const QString& leadFilter = u"All"_s, const QString& locale = u"en_US"_s)
{
    QTest::newRow(name) << question << phase << fixture << locale << expected << leadFilter;
}

const QString notConnected = u"I'm not connected to your Quorvane account yet. Click Sign in at the top right "
                             u"(your app.quorvane.com client login) and I'll load your calls, leads, bookings and "
                             u"products."_s;
const QString help = u"I can tell you about calls, bookings, new leads, customers due for an oil change, prices and "
                     u"stats — or draft a reminder. Try \"who's due for an oil change?\" or \"bookings today\"."_s;
// The 7 includes the customer who opted out; it is the size of the whole list.
const QString briefing = u"Good afternoon. I checked your 7 existing customers: nobody stands out as due today. I'll "
                         u"keep watching calls and leads and post them here."_s;
// Addressed to Dana, the first overdue customer in list order who has not opted out, although Sam
// is overdue for longer. The sentence about 10% off is the shop's current offer.
const QString shopDraft = u"Here's a draft you can copy:\n\n\"Hi Dana, this is Maple Auto. Our records show your "
                          u"vehicle is due for an oil change. Ask about 10% off this month. Reply or call us to book a "
                          u"time that suits you.\"\n\nSending stays off in this app, so nothing goes out. 3 customers "
                          u"are overdue right now."_s;
const QString shopCalls = u"3 calls on record, 1 today. The latest was Riley Chen, 2 hr. ago (transcript ready). "
                          u"Details below — open Calls to read any transcript."_s;
// Sorted by days overdue, 12 before 3. A customer without a day count comes last, with no number
// in brackets.
const QString shopDue =
    u"3 customers are overdue and 2 are due in the next 30 days. Most overdue: Sam Ortiz (12 days), "
    u"Dana Lee (3 days), No Days. Contact rules: max 4 a year, 60+ days apart."_s;
// Riley's lead is the newest and ranks highest; the won lead does not appear among the three
// named.
const QString shopLeads = u"42 website leads in total, 2 in the last 7 days. Highest score: Riley Chen (80), Unknown "
                          u"(70), Old Lead (60)."_s;
const QString shopStats = u"Last 30 days: 3 new leads and 2 calls. 0 upcoming bookings. 4 existing customers overdue "
                          u"for service."_s;
const QString notFound = u"I couldn't find that in your 5 products and services. Try a shorter word, like \"brake\" or "
                         u"\"oil\"."_s;

} // namespace

class TestRespond : public QObject {
    Q_OBJECT

    test::ManualClock m_clock{test::ManualClock::TimePoint(std::chrono::seconds(nowUnix))};

private Q_SLOTS:
    // Runs after each row. The default locale belongs to the whole process, so without this the
    // en_GB row would hand its Monday week to the rows behind it.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each row names the rule it expects to answer; the order of the rules decides most rows.
    void rules_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Answer>("expected");
        QTest::addColumn<QString>("leadFilter");

        // The answers below are shared by several rows each, so those rows differ only in the
        // wording that leads to the same rule.
        const auto in = CRMPhase::signedIn;
        const auto out = CRMPhase::signedOut;
        const QString calls = u"Calls"_s;
        const QString calendar = u"Calendar"_s;
        const QString products = u"Products & Services"_s;
        const QString possible = u"Possible Customers"_s;
        const Answer prospects = answer(briefing, possible, u"Today's prospects"_s, u"prospects"_s);
        const Answer draft = answer(shopDraft, u"Leads"_s, u"Drafted a reminder"_s);
        const Answer callSummary = answer(shopCalls, calls, u"Checked calls"_s, u"calls"_s);
        const Answer leads = answer(shopLeads, u"Leads"_s, u"Reviewed leads"_s);
        const Answer due = answer(shopDue, possible, u"Found customers due for service"_s, u"due"_s);
        const Answer stats = answer(shopStats, u"Stats"_s);

        // Not connected: only the gate words reach the other rules.
        row("signed out: 'this' holds 'hi' → help", u"what's this?"_s, out, u"none"_s, answer(help));
        // Together with the row above: help and page questions work without a connection, while a
        // question about data gets the sign-in text. The match is on parts of words, so "this"
        // passes as a greeting.
        row("signed out: 'open' → page", u"open settings"_s, out, u"none"_s,
            answer(u"Opening Settings."_s, u"Settings"_s));
        row("signed out: bookings → not connected", u"bookings today"_s, out, u"none"_s, answer(notConnected));
        // Signing in is treated like signed out until it has finished.
        row("signing in: not connected", u"bookings today"_s, CRMPhase::working, u"none"_s, answer(notConnected));

        // Prospects, with the draft exception.
        row("who should → prospects", u"who should i remind?"_s, in, u"shop"_s, prospects);
        // Both words fit this question. The wish for a draft has to win, or asking for a reminder
        // text would only bring up the list of prospects.
        row("draft exception → draft", u"draft a reminder for the prospect"_s, in, u"shop"_s, draft);
        row("prospects before refresh", u"refresh prospects"_s, in, u"shop"_s, prospects);
        row("briefing list → prospects", u"who is likely to come in?"_s, in, u"shop"_s, prospects);

        // The one row that expects refresh to be true; the answer itself only announces it and
        // leaves the page unset.
        row("refresh", u"sync now please"_s, in, u"shop"_s,
            answer(u"Refreshing everything from Quorvane now. New calls, leads and bookings will appear in the "
                   u"activity feed."_s,
                   none, u"Manual refresh"_s, none, true));

        // Drafts.
        row("'send ' → draft", u"send a text"_s, in, u"shop"_s, draft);
        // A final "text" is not enough for a draft, while "send " with something after it, as in
        // the row above, is.
        row("'text' at the end → help", u"can you text"_s, in, u"shop"_s, answer(help));
        row("draft without anyone overdue or a company", u"draft one"_s, in, u"empty"_s,
            answer(u"Here's a draft you can copy:\n\n\"Hi there, this is the shop. Our records show your vehicle is "
                   u"due for an oil change. Reply or call us to book a time that suits you.\"\n\nSending stays off in "
                   u"this app, so nothing goes out. 0 customers are overdue right now."_s,
                   none, u"Drafted a reminder"_s));

        // Calls.
        row("open calls → calls", u"open calls"_s, in, u"shop"_s, callSummary);
        // Like the next row, this matches "call" inside a longer word.
        row("'callback' → calls", u"any callback requests"_s, in, u"shop"_s, callSummary);
        row("'recall' → calls", u"recall notices"_s, in, u"shop"_s, callSummary);
        row("calls issue over a full list", u"missed calls?"_s, in, u"calls issue"_s,
            answer(u"I can't read call history right now (The server took too long). I'll keep checking every "
                   u"minute."_s,
                   calls));
        row("no calls", u"who rang"_s, in, u"empty"_s,
            answer(u"No calls recorded yet. When someone calls (555) 014-2087, I answer and the call shows up here "
                   u"with its transcript."_s,
                   calls));
        // The unreadable time keeps the call out of today's count but not out of the total.
        row("latest time unreadable", u"phone log"_s, in, u"unreadable latest"_s,
            answer(u"1 calls on record, 0 today. The latest was (416) 555-0199, —. Details below — open Calls to read "
                   u"any transcript."_s,
                   calls, u"Checked calls"_s, u"calls"_s));

        // Bookings.
        row("two today, one cancelled", u"bookings today"_s, in, u"bookings"_s,
            answer(u"2 bookings today."_s, calendar, u"Checked bookings"_s, u"bookings-today"_s));
        // "today" is taken by bookings before the rule for due customers sees "due".
        row("'due today' → bookings", u"who is due today"_s, in, u"bookings"_s,
            answer(u"2 bookings today."_s, calendar, u"Checked bookings"_s, u"bookings-today"_s));
        row("the calendar → bookings", u"the calendar"_s, in, u"bookings"_s,
            answer(u"2 bookings today."_s, calendar, u"Checked bookings"_s, u"bookings-today"_s));
        row("tomorrow", u"appointments tomorrow?"_s, in, u"bookings"_s,
            answer(u"1 booking tomorrow."_s, calendar, u"Checked bookings"_s, u"bookings-tomorrow"_s));
        row("week from Sunday across the year", u"bookings this week"_s, in, u"bookings"_s,
            answer(u"4 bookings this week."_s, calendar, u"Checked bookings"_s, u"bookings-week"_s));
        // The same question and data as the row before; only the locale's first day of the week
        // turns 4 into 5.
        row("week from Monday across the year", u"bookings this week"_s, in, u"bookings"_s,
            answer(u"5 bookings this week."_s, calendar, u"Checked bookings"_s, u"bookings-week"_s), u"All"_s,
            u"en_GB"_s);
        // The fallback to upcoming bookings changes the detail to bookings-upcoming and leaves the
        // action unset. The date is built with crmDateText, so the row does not fix its format.
        row("only a cancelled booking today", u"schedule"_s, in, u"cancelled today"_s,
            answer(u"No bookings today. 1 upcoming in total — next is a customer on "_s
                       + crmDateText(u"2026-01-02T18:00:00Z"_s) + u'.',
                   calendar, none, u"bookings-upcoming"_s));
        row("no bookings at all", u"bookings today"_s, in, u"empty"_s,
            answer(u"No bookings today. 0 upcoming in total."_s, calendar, none, u"bookings-upcoming"_s));

        // Customers due.
        row("oil before prices → due", u"how much for an oil change?"_s, in, u"shop"_s, due, u"Due now"_s);
        // With nobody overdue the list of names is empty, so nothing stands between the colon and
        // the full stop.
        row("nobody overdue", u"who is overdue"_s, in, u"none overdue"_s,
            answer(u"0 customers are overdue and 1 are due in the next 30 days. Most overdue: . Contact rules: max 3 a "
                   u"year, 90+ days apart."_s,
                   possible, u"Found customers due for service"_s, u"due"_s),
            u"Due now"_s);
        // With no history there is nothing to filter: the answer opens Leads and the filter stays
        // at "All".
        row("history not loaded", u"follow ups"_s, in, u"empty"_s,
            answer(u"Your ALLDATA customer history isn't loaded."_s, u"Leads"_s));
        row("history not loaded, with its issue", u"existing customers"_s, in, u"history issue"_s,
            answer(u"Your ALLDATA customer history isn't loaded (Not found)."_s, u"Leads"_s));

        // Prices.
        row("words searched, unpriced match", u"price of filter and brake"_s, in, u"shop"_s,
            answer(u"• Oil filter — price not set\n• Brake pads — "_s + money(12000, u"CAD"_s), products));
        // Hiding prices concerns phone calls only: the answer here still shows the price and adds
        // a note.
        row("prices hidden on the phone", u"what does a synthetic change cost"_s, in, u"hidden prices"_s,
            answer(u"• Synthetic Oil Change — "_s + money(8999, u"CAD"_s)
                       + u"\n\nOn the phone I won't quote prices (Hide prices is on)."_s,
                   products));
        row("no search word", u"how much?"_s, in, u"shop"_s, answer(notFound, products));
        // The catalogue does hold "AC recharge", so this fails only because a word of two letters
        // is too short to be searched.
        row("two letters are never searched", u"ac price"_s, in, u"shop"_s, answer(notFound, products));
        // Expects the first six of the seven brake jobs in catalogue order.
        QStringList six;
        for (int i = 1; i <= 6; ++i)
            six.append(u"• Brake job "_s + QString::number(i) + u" — "_s + money(i * 1000, u"CAD"_s));
        row("six lines at most", u"brake price?"_s, in, u"many brakes"_s, answer(six.join(u'\n'), products));

        row("catalogue", u"what's on the menu?"_s, in, u"shop"_s,
            answer(u"5 items loaded from your Quorvane CRM (3 services, 2 products), plus 1 added on this computer. I "
                   u"use them to explain services on calls."_s,
                   products));

        // Leads.
        row("show leads → leads", u"show leads"_s, in, u"shop"_s, leads, u"New leads"_s);
        row("'news' → leads", u"any news?"_s, in, u"shop"_s, leads, u"New leads"_s);
        // "this week" alone does not make it a booking question when leads are named. Two rows on,
        // the word "bookings" turns the same phrase over to the bookings rule.
        row("leads this week → leads, not bookings", u"New leads this week"_s, in, u"shop"_s, leads, u"New leads"_s);
        row("leads today → leads, not bookings", u"any leads today?"_s, in, u"shop"_s, leads, u"New leads"_s);
        row("leads with bookings this week → bookings", u"leads with bookings this week"_s, in, u"bookings"_s,
            answer(u"4 bookings this week."_s, calendar, u"Checked bookings"_s, u"bookings-week"_s));
        row("no leads yet", u"new enquiries"_s, in, u"empty"_s,
            answer(u"0 website leads in total, 0 in the last 7 days. Highest score: none yet."_s, u"Leads"_s,
                   u"Reviewed leads"_s),
            u"New leads"_s);

        // Stats count opted-out customers among the overdue.
        row("'status' → stats", u"status"_s, in, u"shop"_s, stats);
        row("how are we doing", u"how are we doing?"_s, in, u"shop"_s, stats);

        // The page rule answers only what no earlier list takes.
        row("tevo → home page", u"tevo"_s, in, u"shop"_s, answer(u"Opening Tevo."_s, u"Tevo"_s));
        row("'source' → Lead Sources", u"where are my sources?"_s, in, u"shop"_s,
            answer(u"Opening Lead Sources."_s, u"Lead Sources"_s));
        row("'setting' → Settings", u"change a setting"_s, in, u"shop"_s,
            answer(u"Opening Settings."_s, u"Settings"_s));
        row("nothing matches → help", u"hello there"_s, in, u"shop"_s, answer(help));
    }

    void rules()
    {
        QFETCH(QString, question);
        QFETCH(CRMPhase, phase);
        QFETCH(QString, fixture);
        QFETCH(QString, locale);
        QFETCH(Answer, expected);

        // Must come before respond, which takes the first day of the week from the default locale.
        QLocale::setDefault(QLocale(locale));
        Fixture world = fixtures.value(fixture)();
        // Set after the fixture is built, because most fixtures sign themselves in and the row's
        // phase has to win.
        world.crm.phase = phase;
        // A new hub for each row, so the lead filter checked at the end can only come from this
        // one question.
        test::HubWorld hub;
        const Answer got = hub.hub.respond(question, world.crm, world.tenant);

        // Text comes first because it says most clearly which rule answered; a failing comparison
        // ends the row there.
        QCOMPARE(got.text, expected.text);
        QCOMPARE(got.page, expected.page);
        QCOMPARE(got.action, expected.action);
        QCOMPARE(got.detail, expected.detail);
        QCOMPARE(got.refresh, expected.refresh);
        QTEST(hub.hub.leadFilter(), "leadFilter");
    }
};

QUORVANE_TEST_MAIN(TestRespond)
#include "tst_respond.moc"
