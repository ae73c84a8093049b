#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "hub/ProspectEngine.h"

#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "core/Graphemes.h"
#include "core/Uuid.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace quorvane {

namespace {

constexpr int burst = 2;          // single announcements of one kind before they become a summary
constexpr double awayAfter = 600; // seconds since the last pass after which the owner counts as away
constexpr qsizetype enrichLimit = 10;
constexpr qsizetype quoteLimit = 160;
const QString callPrefix = QStringLiteral("call-");

// Transcript speakers that are the receptionist, not the caller.
constexpr std::array<QStringView, 5> agentSpeakers{u"tevo", u"assistant", u"agent", u"ai", u"bot"};

bool isAgent(const QString& speaker)
{
    const QString lower = speaker.toLower();
    return std::find(agentSpeakers.begin(), agentSpeakers.end(), lower) != agentSpeakers.end();
}

// What the caller said first, from at most the first two of their transcript lines.
std::optional<QString> callerQuote(const CRMCallDetail& detail)
{
    QStringList said;
    for (const CRMSegment& segment : detail.transcript.value_or(QList<CRMSegment>())) {
        if (isAgent(segment.speaker))
            continue;
        said.append(segment.text);
        if (said.size() == 2)
            break;
    }
    if (said.isEmpty())
        return std::nullopt;
    const QString quote = said.join(u' ');
    if (graphemes::count(quote) > quoteLimit)
        return graphemes::prefix(quote, quoteLimit - 3) + QStringLiteral("…");
    return quote;
}

QString greeting(Instant now)
{
    const int hour = now.toDateTime().toTimeZone(ProspectEngine::zone()).time().hour();
    if (hour < 12)
        return QStringLiteral("Good morning");
    if (hour < 17)
        return QStringLiteral("Good afternoon");
    return QStringLiteral("Good evening");
}

} // namespace

bool LiveHub::passHolds(const ClientData& crm) const
{
    // Cached data ("cache") is what an earlier session saw: announcing from it would repeat old news.
    return crm.phase == CRMPhase::signedIn && crm.lastRefresh && !crm.issues.contains(QStringLiteral("cache"))
           && !m_recordHash.isEmpty() && !m_identity.startsWith(u"local:");
}

QSet<AnnounceItem::Kind> LiveHub::loadedKinds(const ClientData& crm)
{
    QSet<AnnounceItem::Kind> loaded;
    if (!crm.issues.contains(QStringLiteral("Calls")))
        loaded.insert(AnnounceItem::Kind::call);
    if (!crm.issues.contains(QStringLiteral("Leads")))
        loaded.insert(AnnounceItem::Kind::lead);
    if (!crm.issues.contains(QStringLiteral("Bookings")))
        loaded.insert(AnnounceItem::Kind::booking);
    return loaded;
}

Announcer::Plan LiveHub::planAnnouncements(const QList<AnnounceItem>& items, const AnnouncedState& state, Instant now,
                                           const QSet<AnnounceItem::Kind>& loaded)
{
    return Announcer::plan(items, state, now, loaded, burst, awayAfter);
}

void LiveHub::runPass(CRM& client, const ClientData& crm, Instant now, Announcer::Plan& plan)
{
    publish(m_lastAutoCheck, OptionalInstant(now), &LiveHub::lastAutoCheckChanged);
    // A pass may post a briefing, announcements and events: each would redraw the open chats and save
    // the whole chat.
    m_chatHeld = true;
    postBriefing(crm, now);

    // Planned over the state as the pass began; the briefing's day is the one just kept.
    plan.state.briefingDay = m_announced.briefingDay;
    // The state replaced holds every id planned over; it stays with the plan, to be freed away from here.
    std::swap(m_announced, plan.state);
    saveAnnounced();

    for (const Announcement& post : plan.posts) {
        appendLine(post.text, post.kind, post.link);
        // Summaries get no quote.
        if (post.kind == u"call" && !post.itemIDs.isEmpty())
            summarizeCall(post.itemIDs.first().sliced(callPrefix.size()), client);
    }

    syncEvents(crm);
    releaseChat();
    // Not waited for: the mirror's answer lands on its own, checked against the identity then.
    pollTelegram(client);
    enrich(client);
}

void LiveHub::postBriefing(const ClientData& crm, Instant now)
{
    const QString today = Announcer::keyFormatter(now);
    // While shop customers fail to load there is nothing to brief on; a later pass of the day tries again.
    if (m_announced.briefingDay == today || crm.issues.contains(QStringLiteral("Shop customers")))
        return;
    appendLine(prospectLine(), QStringLiteral("briefing"), QStringLiteral("page:Possible Customers"),
               QStringLiteral("prospects"));
    m_announced.briefingDay = today;
    postLocal(localEvent(QStringLiteral("sun.max.fill"), Tint::Yellow,
                         QStringLiteral("Posted today's prospects briefing"),
                         QString::number(m_prospects.size()) + QStringLiteral(" existing customers likely to come in"),
                         QStringLiteral("Tevo")));
}

void LiveHub::summarizeCall(const QString& id, CRM& crm) { quoteCaller(this, &crm, id, m_activation); }

QCoro::Task<> LiveHub::quoteCaller(QPointer<LiveHub> hub, QPointer<CRM> crm, QString id, quint64 activation)
{
    const std::optional<CRMCallDetail> detail = co_await peekCall(*crm, id);
    if (!hub || hub->m_activation != activation || !detail)
        co_return;
    const std::optional<QString> quote = callerQuote(*detail);
    if (!quote)
        co_return;

    // Only a line still among the kept ones is extended.
    Chat chat = hub->m_chat;
    const QString link = QStringLiteral("call:") + id;
    const qsizetype oldest = std::max<qsizetype>(0, chat.size() - chatLimit);
    for (qsizetype i = chat.size() - 1; i >= oldest; --i) {
        ChatLine& line = chat[i];
        if (line.link != link || line.kind != u"call")
            continue;
        if (line.text.contains(u"Caller:"))
            co_return;
        line.text += QStringLiteral("\nCaller: “") + *quote + QStringLiteral("”");
        hub->setChat(chat);
        hub->saveChat();
        co_return;
    }
}

QCoro::Task<std::optional<CRMCallDetail>> LiveHub::peekCall(CRM& crm, QString id)
{
    if (!Uuid::isValid(id))
        co_return std::nullopt;
    // Built before any wait: the compiler cannot keep a braced list alive across one.
    const QString callPath = CRMRequests::path({QStringLiteral("calls"), id});
    const QString transcriptPath = CRMRequests::path({QStringLiteral("calls"), id, QStringLiteral("transcript")});
    CRMCallDetail detail;
    try {
        detail = co_await crm.get<CRMCallDetail>(callPath);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!detail.transcript || detail.transcript->isEmpty()) {
        try {
            detail.transcript = co_await crm.get<QList<CRMSegment>>(transcriptPath);
        } catch (const std::exception&) {
            detail.transcript = std::nullopt;
        }
    }
    co_return detail;
}

void LiveHub::enrich(CRM& crm)
{
    if (m_enriching)
        return;
    QList<QString> ids;
    for (const Prospect& prospect : m_prospects.first(std::min(m_prospects.size(), enrichLimit))) {
        if (!m_detailTried.contains(prospect.id) && Uuid::isValid(prospect.id))
            ids.append(prospect.id);
    }
    if (ids.isEmpty())
        return;
    m_enriching = true;
    fetchDetails(this, &crm, std::move(ids), m_activation);
}

QCoro::Task<> LiveHub::fetchDetails(QPointer<LiveHub> hub, QPointer<CRM> crm, QList<QString> ids, quint64 activation)
{
    // One request at a time, each id at most once per identity whatever the outcome.
    for (const QString& id : ids) {
        if (!crm)
            break;
        hub->m_detailTried.insert(id);
        try {
            ShopDetail detail = co_await crm->details().shopDetail(id);
            if (!hub || hub->m_activation != activation)
                co_return;
            hub->m_details.insert(id, std::move(detail));
        } catch (const std::exception&) {
            // Scoring works without the history.
            if (!hub || hub->m_activation != activation)
                co_return;
        }
    }
    hub->m_enriching = false;
    if (crm)
        hub->recomputeProspects(ClientData::of(*crm));
}

QString LiveHub::briefingText(const ClientData& crm, Instant now) const
{
    const QString hello = greeting(now);
    if (m_prospects.isEmpty())
        return hello + QStringLiteral(". I checked your ") + QString::number(crm.shopCustomers.size())
               + QStringLiteral(" existing customers: nobody stands out as due today. I'll keep watching calls and "
                                "leads and post them here.");

    QList<const Prospect*> ready;
    for (const Prospect& prospect : m_prospects) {
        if (!prospect.blocked)
            ready.append(&prospect);
    }
    const qsizetype held = m_prospects.size() - ready.size();
    QString text = hello + QStringLiteral(". Today's prospects: ") + QString::number(m_prospects.size())
                   + QStringLiteral(" existing customer") + (m_prospects.size() == 1 ? QString() : QStringLiteral("s"))
                   + QStringLiteral(" look likely to come in. ") + QString::number(ready.size())
                   + QStringLiteral(" ready to contact")
                   + (held >= 1 ? QStringLiteral(", ") + QString::number(held)
                                      + QStringLiteral(" on hold by your contact rule.")
                                : QStringLiteral("."));
    for (const Prospect* prospect : ready.first(std::min<qsizetype>(ready.size(), 3))) {
        text += QStringLiteral("\n• ") + prospect->customer->name
                + (prospect->vehicle.isEmpty() ? QString() : QStringLiteral(" (") + prospect->vehicle + u')')
                + QStringLiteral(" · ") + (prospect->reasons.isEmpty() ? prospect->service : prospect->reasons.first());
    }
    return text
           + QStringLiteral("\nThey're in Possible Customers with their scores and patterns. I never send "
                            "messages myself; use Draft to copy one.");
}

} // namespace quorvane
