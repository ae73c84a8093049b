#include "hub/LiveHub.h"

#include "account/CallDirection.h"
#include "core/Capitalized.h"
#include "core/workspace/Money.h"
#include "hub/ClientData.h"
#include "hub/FeedOrder.h"
#include "hub/Formatters.h"
#include "hub/LiveHubWork.h"
#include "platform/SoundPlayer.h"

#include <QStringBuilder>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorvane {

namespace {

constexpr qsizetype feedLimit = 80;
constexpr qsizetype localLimit = 40;

constexpr double day = 86400;
constexpr double bookingLookAhead = day;     // upcoming bookings within the next 24 hours
constexpr double bookingLookBack = 14 * day; // changed bookings that started within 14 days
constexpr double catalogueRecent = 30 * day;
const QString separator = QStringLiteral(" · ");

FeedEvent callEvent(const CRMCall& call, const QString& caller)
{
    const bool outgoing = CallDirection::classify(call.source) == CallDirection(CallDirection::outgoing);
    QString detail = durationText(call.durationSeconds());
    if (call.transcript_available.value_or(false))
        detail += QStringLiteral(" · transcript ready");
    if (call.recording_id)
        detail += QStringLiteral(" · recording");
    return {.id = QStringLiteral("call-") + call.id,
            .icon = outgoing ? QStringLiteral("phone.arrow.up.right.fill")
                             : QStringLiteral("phone.arrow.down.left.fill"),
            .tint = Tint::Green,
            .title = (outgoing ? QStringLiteral("Outgoing call to ") : QStringLiteral("Tevo answered ")) + caller,
            .detail = detail,
            .date = instantOf(call.created_at).value_or(LiveHub::distantPast),
            .page = QStringLiteral("Calls")};
}

FeedEvent leadEvent(const CRMCustomer& lead)
{
    QStringList detail;
    for (const auto& part : {lead.service, lead.stage}) {
        if (part && !part->isEmpty())
            detail.append(*part);
    }
    return {.id = QStringLiteral("lead-") + lead.id,
            .icon = QStringLiteral("person.crop.circle.badge.plus"),
            .tint = Tint::Blue,
            .title = QStringLiteral("New lead · ") + lead.name.value_or(QStringLiteral("Unknown")),
            .detail = detail.join(separator),
            .date = instantOf(lead.created_at).value_or(LiveHub::distantPast),
            .page = QStringLiteral("Leads")};
}

// Bookings starting within a day, or started within two weeks; none without a readable start.
std::optional<FeedEvent> bookingEvent(const CRMBooking& booking, Instant now)
{
    const auto start = instantOf(booking.starts_at);
    if (!start)
        return std::nullopt;
    const double untilStart = start->secondsSince(now);
    if (untilStart >= bookingLookAhead || untilStart <= -bookingLookBack)
        return std::nullopt;
    const bool upcoming = untilStart > 0;
    const QString status = capitalized(booking.status.value_or(QStringLiteral("Booking")));
    const QString customer = booking.name.value_or(QStringLiteral("Customer"));
    // Joined with `%`: begun with `+`, a decoded text would lend the joined one the room before it in
    // the block it shares with other texts.
    QString detail = booking.service.value_or(QStringLiteral("Appointment")) % separator
                     % crmDateText(booking.starts_at);
    if (upcoming)
        detail += separator + status;
    return FeedEvent{.id = QStringLiteral("booking-") + booking.id,
                     .icon = QStringLiteral("calendar.badge.clock"),
                     .tint = Tint::Orange,
                     .title = (upcoming ? QStringLiteral("Coming up · ") : status + separator) + customer,
                     .detail = detail,
                     // An upcoming booking sorts among the last day's events rather than ahead of them all.
                     .date = upcoming ? start->advanced(-day) : *start,
                     .page = QStringLiteral("Calendar")};
}

// Items updated within 30 days, a future update included. The id carries the update time, so a
// further update is a new event.
std::optional<FeedEvent> catalogueEvent(const ShopCatalogItem& item, Instant now)
{
    const auto updated = instantOf(item.updated_at);
    if (!updated || now.secondsSince(*updated) >= catalogueRecent)
        return std::nullopt;
    const auto price = item.price_minor ? item.price_minor->integer() : std::nullopt;
    return FeedEvent{.id = QStringLiteral("cat-") + item.id + item.updated_at->text(),
                     .icon = QStringLiteral("tag.fill"),
                     .tint = Tint::Purple,
                     .title = QStringLiteral("Catalog updated · ") + item.name,
                     .detail = price ? money(*price, QStringLiteral("CAD")) : QString(),
                     .date = *updated,
                     .page = QStringLiteral("Products & Services")};
}

// One event for all overdue customers who may be contacted; its id carries the count, so a change
// of the count is a new event.
std::optional<FeedEvent> dueEvent(const ClientData& crm)
{
    const auto due = std::count_if(crm.shopCustomers.begin(), crm.shopCustomers.end(), [](const ShopCustomer& c) {
        return c.overdue.value_or(false) && !c.opt_out.value_or(false);
    });
    if (due == 0 || !crm.lastRefresh)
        return std::nullopt;
    return FeedEvent{.id = QStringLiteral("due-") + QString::number(due),
                     .icon = QStringLiteral("wrench.and.screwdriver.fill"),
                     .tint = Tint::Yellow,
                     .title = QString::number(due) + QStringLiteral(" customers are due for service"),
                     .detail = QStringLiteral("From your ALLDATA history · ask me who"),
                     .date = crm.lastRefresh->advanced(-1),
                     .page = QStringLiteral("Leads")};
}

// "2 new calls · 1 new lead": the new calls, leads and booking changes; empty when there are none.
QString newsText(const QSet<QString>& fresh)
{
    const auto count = [&](QStringView prefix) {
        return std::count_if(fresh.begin(), fresh.end(), [&](const QString& id) { return id.startsWith(prefix); });
    };
    QStringList parts;
    const std::pair<QStringView, QString> kinds[] = {{u"call-", QStringLiteral("new call")},
                                                     {u"lead-", QStringLiteral("new lead")},
                                                     {u"booking-", QStringLiteral("booking update")}};
    for (const auto& [prefix, noun] : kinds) {
        if (const auto n = count(prefix))
            parts.append(plural(n, noun));
    }
    return parts.join(separator);
}

} // namespace

LiveHub::FeedPart LiveHub::deriveFeed(const ClientData& crm, const QList<QString>& callers, IdSet known, Instant now)
{
    Feed events;
    events.reserve(crm.calls.size() + crm.customers.size());
    for (qsizetype at = 0; at < crm.calls.size(); ++at)
        events.append(callEvent(crm.calls.at(at), callers.at(at)));
    for (const CRMCustomer& lead : crm.customers)
        events.append(leadEvent(lead));
    for (const CRMBooking& booking : crm.bookings) {
        if (auto event = bookingEvent(booking, now))
            events.append(*event);
    }
    for (const ShopCatalogItem& item : crm.liveCatalog) {
        if (auto event = catalogueEvent(item, now))
            events.append(*event);
    }
    if (auto event = dueEvent(crm))
        events.append(*event);

    FeedPart part;
    // The first rebuild after an identity change only learns what is there.
    if (known.isEmpty()) {
        known.reserve(events.size());
        for (const FeedEvent& event : events)
            known.insert(event.id);
    } else {
        QSet<QString> fresh;
        for (const FeedEvent& event : events) {
            if (!known.contains(event.id))
                fresh.insert(event.id);
        }
        if (!fresh.isEmpty()) {
            part.news = newsText(fresh);
            for (FeedEvent& event : events)
                event.isNew = fresh.contains(event.id);
            for (const QString& id : fresh)
                known.insert(id);
        }
    }
    // A rebuild that saw nothing new keeps the set it had, not an equal copy.
    part.known = std::move(known);

    // Latest first, stable: at equal dates the rebuild's order stays. The feed shows no more than its
    // limit of them, local events included, so the rest never shows and is not kept.
    std::vector<qsizetype> order(size_t(events.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return events.at(a).date > events.at(b).date; });
    order.resize(std::min(order.size(), size_t(feedLimit)));
    part.events.reserve(qsizetype(order.size()));
    for (const qsizetype at : order)
        part.events.append(std::move(events[at]));
    return part;
}

void LiveHub::applyFeed(FeedPart& part, std::shared_ptr<const Derived>& derived)
{
    if (!part.news.isEmpty()) {
        setToast(part.news);
        m_sound.play(QStringLiteral("Tink"));
    }
    // What is replaced stays with the part, to be freed with it away from here.
    std::swap(m_known, part.known);
    merge(std::move(part.events));
    std::swap(m_derived, derived);
    Q_EMIT derivedChanged();
}

void LiveHub::merge(Feed base)
{
    // Server-made events come sorted and within the limit: without local events they are the feed.
    if (m_local.isEmpty()) {
        publish(m_feed, base, &LiveHub::feedChanged);
        return;
    }
    // Local ones are few.
    Feed events = m_local + base;
    // At equal dates local events stay ahead and server-made ones keep the rebuild's order.
    keepNewest(events, feedLimit);
    publish(m_feed, events, &LiveHub::feedChanged);
}

void LiveHub::postLocal(const FeedEvent& event)
{
    m_local.prepend(event);
    if (m_local.size() > localLimit)
        m_local.resize(localLimit);
    Feed base = m_feed;
    base.removeIf([](const FeedEvent& shown) { return shown.isLocal(); });
    merge(std::move(base));
}

} // namespace quorvane
