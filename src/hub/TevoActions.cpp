/*
 * Answers a chat line by looking for known words in it, and returns the reply, in several cases
 * after turning the store to the page it speaks of. handle() tries its rules from top to bottom
 * and the first match wins, so their order is part of the behaviour. The helpers read the
 * refresher's snapshot as it stands and wait for nothing: opening a call or a customer is started
 * and left running, so the reply can come before the details. A text that matches no rule gives
 * nullopt, and the caller decides what happens to it.
 */
#include "hub/TevoActions.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "account/Refresher.h"
#include "core/workspace/Store.h"
#include "hub/Formatters.h"

#include <algorithm>
#include <initializer_list>

namespace quorvane {

namespace {

// Plain substrings of the lower-cased text: "ads" is found inside "leads", "due" inside "overdue".
bool has(const QString& lower, std::initializer_list<const char16_t*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&lower](const char16_t* word) { return lower.contains(QStringView(word)); });
}

QString count(qsizetype n) { return QString::number(n); }

QString callsReport(Store& store, CRM& crm)
{
    // Turned before the sign-in check, so a signed-out user also lands on the page the reply
    // names.
    store.setPage(QStringLiteral("Calls"));
    if (crm.session().phase() != CRMPhase::signedIn)
        return QStringLiteral("Opening Call reception. Sign in to see your calls, recordings and transcripts.");
    if (crm.refresher().snapshot().calls.isEmpty())
        return QStringLiteral("No calls yet. Call reception is ")
               + (crm.reception().autoAnswer ? QStringLiteral("requested") : QStringLiteral("off")) + u'.';
    // The first entry is taken as the latest, so this relies on the snapshot listing calls newest
    // first. The check above keeps first() away from an empty list.
    const CRMCall& latest = crm.refresher().snapshot().calls.first();
    crm.details().openCall(latest.id); // runs on; its result lands in the loader's selected call
    return QStringLiteral("You have ") + count(crm.refresher().snapshot().calls.size())
           + QStringLiteral(" calls. Opening the latest, with ")
           + crm.refresher().snapshot().nameForCustomer(latest.customer_id) + u'.';
}

QString customerLookup(const QString& lower, Store& store, CRM& crm)
{
    // handle() has matched the five characters of "call " at the start, so the slice is in range:
    // "call anna" leaves "anna". The text is already lower-cased, as the comparison below needs,
    // and the reply for no match quotes it that way.
    const QString sought = trimmedHorizontally(QStringView(lower).sliced(5)).toString();
    store.setPage(QStringLiteral("Customers"));
    for (const CRMCustomer& customer : crm.refresher().snapshot().customers) {
        // Any part of the name will do and the first customer in snapshot order wins: "ann" opens
        // "Hannah" when she is listed before "Ann". A customer without a name is compared as empty
        // text.
        if (!customer.name.value_or(QString()).toLower().contains(sought))
            continue;
        crm.details().openCustomer(customer); // runs on; its result lands in the loader's customer detail
        return QStringLiteral("Opened ") + customer.name.value_or(QStringLiteral("the customer"))
               + (crm.clickToCall() ? QStringLiteral(". Press Call to confirm; your phone rings first.")
                                    : QStringLiteral(". Click-to-call is off, so I won't place calls."));
    }
    return QStringLiteral("I couldn't find \"") + sought + QStringLiteral("\" in your customers.");
}

QString customerCount(Store& store, const CRM& crm)
{
    store.setPage(QStringLiteral("Customers"));
    if (crm.session().phase() != CRMPhase::signedIn)
        return QStringLiteral("Opening Customer sync. Sign in to load your customers.");
    const auto reachable = std::count_if(crm.refresher().snapshot().customers.begin(),
                                         crm.refresher().snapshot().customers.end(), [](const CRMCustomer& customer) {
                                             // The two flags default differently: a missing
                                             // opt_out does not exclude a customer, but a missing
                                             // call_permission does. Of three customers, one opted
                                             // out, one with no permission recorded and one with
                                             // permission, 1 is reachable.
                                             return !customer.opt_out.value_or(false)
                                                    && customer.call_permission.value_or(false);
                                         });
    return QStringLiteral("Opening Customer sync: ") + count(crm.refresher().snapshot().customers.size())
           + QStringLiteral(" customers, ") + count(reachable) + QStringLiteral(" reachable for reminders.");
}

QString summary(const CRM& crm)
{
    // Unlike the other reports this one leaves the page alone, since its figures come from calls,
    // customers and bookings together.
    if (crm.session().phase() != CRMPhase::signedIn)
        return QStringLiteral("Sign in so I can summarise your calls, customers and bookings.");
    const auto transcribed = std::count_if(
        crm.refresher().snapshot().calls.begin(), crm.refresher().snapshot().calls.end(),
        [](const CRMCall& call) { return call.transcript_available.value_or(false); });
    // Taken once, so that all bookings are measured against the same moment.
    const Instant now = Instant::now();
    const auto upcoming = std::count_if(crm.refresher().snapshot().bookings.begin(),
                                        crm.refresher().snapshot().bookings.end(), [now](const CRMBooking& booking) {
                                            const std::optional<Instant> start = instantOf(booking.starts_at);
                                            // A booking whose start is missing or unreadable is
                                            // not counted, nor is one starting exactly now.
                                            return start && *start > now;
                                        });
    return count(crm.refresher().snapshot().calls.size()) + QStringLiteral(" calls, ") + count(transcribed)
           + QStringLiteral(" with transcripts, ") + count(crm.refresher().snapshot().customers.size())
           + QStringLiteral(" customers and ") + count(upcoming)
           + QStringLiteral(" upcoming bookings. Google Ads isn't connected yet.");
}

} // namespace

std::optional<QString> TevoActions::handle(const QString& text, Store& store, CRM& crm)
{
    const QString lower = text.toLower();
    // Comes first, so "log in to see my calls" opens Settings and not the call report.
    if (has(lower, {u"sign in", u"log in", u"login"})) {
        store.setPage(QStringLiteral("Settings"));
        return QStringLiteral("Opening your Quorvane account. Sign in with your client email and password.");
    }
    // Has to stand before the wider advertising rule: "google search terms" matches both, and
    // there it would get the general reply instead of the steps for the finder.
    if (has(lower, {u"negative keyword", u"wasted", u"search term"})) {
        store.setPage(QStringLiteral("Ads"));
        return QStringLiteral("Opening the negative-keyword finder. Paste your Google Ads search-terms export and I'll "
                              "flag wasted terms.");
    }
    if (has(lower, {u"ads", u"google", u"meta", u"facebook", u"campaign budget", u"advert"})) {
        store.setPage(QStringLiteral("Ads"));
        return QStringLiteral("Google Ads and Meta aren't connected yet. I've opened Ads: you can run the "
                              "negative-keyword finder now.");
    }
    // Holds "calls" and "call log" but not the bare word "call", so "call anna" passes on to the
    // lookup below.
    if (has(lower, {u"transcript", u"recording", u"call log", u"calls", u"missed call", u"reception", u"answer"}))
        return callsReport(store, crm);
    // Matches only at the very start of the text, which customerLookup() depends on for its slice.
    // "please call anna" is therefore no lookup, and with no other known word in it ends as
    // nullopt.
    if (lower.startsWith(u"call "))
        return customerLookup(lower, store, crm);
    // Tried before the summary, so "invoice due today" gets the customer count although "today" is
    // a summary word.
    if (has(lower, {u"customer", u"due", u"remind", u"sync", u"invoice", u"lead"}))
        return customerCount(store, crm);
    if (has(lower, {u"summary", u"how are we", u"today", u"update me", u"status"}))
        return summary(crm);
    return std::nullopt;
}

} // namespace quorvane
