/*
 * Turns link texts into page changes and button titles, and records what the owner did with a
 * prospect. Opening a link and titling it read one prefix table, so a record link's button and
 * destination stay in step. Marking as contacted and snoozing follow one path: change a copy of
 * the contact log, publish and save it, recompute the prospects, then report the act in the feed,
 * a toast and an event.
 */
#include "hub/ClientData.h"
#include "hub/LiveHub.h"

#include "core/workspace/Store.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

struct Target {
    QStringView prefix;
    QStringView page;  // where the record is shown
    QStringView title; // of the link's button
};

// Record links by prefix; any other text is taken as a lead link.
constexpr std::array<Target, 4> recordLinks{
    Target{u"call:", u"Calls", u"Open call"}, Target{u"lead:", u"Leads", u"Open lead"},
    Target{u"shop:", u"Possible Customers", u"Open customer"}, Target{u"booking:", u"Calendar", u"Open booking"}};

struct PageTitle {
    QStringView link;
    QStringView title;
};

// Page links match whole; pages not listed get the plain "Open".
constexpr std::array<PageTitle, 7> pageTitles{PageTitle{u"page:Possible Customers", u"Open Possible Customers"},
                                              PageTitle{u"page:Settings", u"Open Settings"},
                                              PageTitle{u"page:Products & Services", u"Open Products"},
                                              PageTitle{u"page:Calls", u"Open Calls"},
                                              PageTitle{u"page:Leads", u"Open Leads"},
                                              PageTitle{u"page:Calendar", u"Open Calendar"},
                                              PageTitle{u"page:Tevo", u"See prospects"}};

const QString pagePrefix = QStringLiteral("page:");
// A double, so multiplying a day count by it is not done in int.
constexpr double secondsPerDay = 86400;

} // namespace

void LiveHub::open(const QString& link, Store& store)
{
    // The rest of the text is passed on as it stands, so "page:Calls" opens "Calls". A page link
    // leaves the pending record alone.
    if (link.startsWith(pagePrefix)) {
        store.setPage(link.sliced(pagePrefix.size()));
        return;
    }
    // The whole link is stored, prefix included, and before the page changes, so whatever reacts
    // to the change already finds it.
    setPendingOpen(link);
    const auto target = std::find_if(recordLinks.begin(), recordLinks.end(),
                                     [&](const Target& record) { return link.startsWith(record.prefix); });
    // Text without a known prefix counts as a lead. The filter goes back to "All" so that an
    // earlier choice does not carry over to the lead being opened.
    if (target == recordLinks.end() || target->prefix == u"lead:") {
        setLeadFilter(QStringLiteral("All"));
        store.setPage(QStringLiteral("Leads"));
        return;
    }
    store.setPage(target->page.toString());
}

QString LiveHub::linkTitle(const QString& link)
{
    for (const Target& record : recordLinks) {
        if (link.startsWith(record.prefix))
            return record.title.toString();
    }
    for (const PageTitle& page : pageTitles) {
        if (link == page.link)
            return page.title.toString();
    }
    return QStringLiteral("Open");
}

FeedEvent LiveHub::localEvent(const QString& icon, Tint tint, const QString& title, const QString& detail,
                              const QString& page)
{
    // The fresh identifier keeps repeated acts apart: snoozing one prospect twice gives two
    // events.
    return FeedEvent{
        QStringLiteral("local-") + Uuid::create().text(), icon, tint, title, detail, Instant::now(), page, false};
}

void LiveHub::markContacted(const Prospect& prospect, const ClientData& crm)
{
    const QString& name = prospect.customer->name;
    ContactLog contacts = m_contacts;
    // Indexing creates the entry on a first contact. Each call adds a date, so marking twice
    // records two contacts.
    contacts[prospect.id].dates.append(Instant::now());
    publish(m_contacts, contacts, &LiveHub::contactsChanged);
    saveContacts();
    recomputeProspects(crm);

    const QString marked = QStringLiteral("Marked ") + name + QStringLiteral(" as contacted");
    postLocal(localEvent(QStringLiteral("checkmark.circle.fill"), Tint::Green, marked,
                         QStringLiteral("Saved on this computer only · counts toward the yearly limit"),
                         QStringLiteral("Tevo")));
    setToast(marked);
    event(marked + QStringLiteral(" (recorded on this computer)"), QStringLiteral("event"),
          QStringLiteral("shop:") + prospect.id);
}

void LiveHub::snooze(const Prospect& prospect, int days, const ClientData& crm)
{
    const QString& name = prospect.customer->name;
    ContactLog contacts = m_contacts;
    // Replaces any earlier snooze, longer or shorter.
    contacts[prospect.id].snoozedUntil = Instant::now().advanced(days * secondsPerDay);
    publish(m_contacts, contacts, &LiveHub::contactsChanged);
    saveContacts();
    recomputeProspects(crm);

    const QString count = QString::number(days);
    postLocal(localEvent(QStringLiteral("moon.zzz.fill"), Tint::Purple, QStringLiteral("Snoozed ") + name,
                         QStringLiteral("Hidden for ") + count + QStringLiteral(" days"), QStringLiteral("Tevo")));
    const QString snoozed = QStringLiteral("Snoozed ") + name + QStringLiteral(" for ") + count
                            + QStringLiteral(" days");
    setToast(snoozed);
    event(snoozed, QStringLiteral("event"), QStringLiteral("page:Possible Customers"));
}

int LiveHub::unseenActivity(Instant seen) const
{
    // One reading of the clock serves the whole count. Events dated later than it are left out,
    // such as a catalogue item with a future update. An upcoming booking does count: one starting
    // in 20 hours is dated 4 hours ago.
    const Instant now = Instant::now();
    // What the owner did here never counts.
    return int(std::count_if(m_feed.begin(), m_feed.end(), [&](const FeedEvent& event) {
        return event.date > seen && event.date <= now && !event.isLocal();
    }));
}

} // namespace quorvane
