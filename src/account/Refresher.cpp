#include "account/Refresher.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CacheQueue.h"
#include "account/CachedSnapshot.h"
#include "account/OffMainThread.h"
#include "core/Digest.h"
#include "core/Vault.h"
#include "core/json/JsonCodec.h"
#include "platform/FreedMemory.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>
#include <tuple>
#include <utility>

namespace quorvane {

namespace {

// At most this many pages of website leads are read per refresh.
constexpr int maxLeadPages = 40;

const QString cacheIssue = QStringLiteral("Showing last saved data while checking server.");

// The current month in the shop's time zone, "yyyy-MM".
QString currentShopMonth()
{
    return Instant::now().toDateTime().toTimeZone(shopTimeZone()).toString(QStringLiteral("yyyy-MM"));
}

// One source's outcome: its value, or the failure that the refresh turns into an issue.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};

template <class T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// Drops a pass's answers on a worker thread: once applied, and always when they changed nothing, they
// hold the last references to some 10^5 records and strings. What that frees goes back to the system
// there and then: the trim after the sealing may run before it.
template <class... Answers>
void releaseAnswers(Answers&&... answers)
{
    QThreadPool::globalInstance()->start([held = std::make_tuple(std::move(answers)...)]() mutable {
        {
            auto dropped = std::move(held);
        }
        FreedMemory::giveBack();
    });
}

// The text a failed source leaves in issues: the whole sentence (client-interface session) or the
// short friendly text (website session).
QString failureText(const std::exception_ptr& error, QString (*text)(const std::exception&))
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return text(failure);
    } catch (...) {
        return {};
    }
}

// Sets the list a source loaded, or, when it failed, leaves its text in issues under the source's name.
template <class List, class Loaded>
void takeList(CRMSnapshot& next, List& list, const Loaded& loaded, const QString& source,
              QString (*text)(const std::exception&))
{
    if (loaded.value)
        list = *loaded.value;
    else
        next.issues.insert(source, failureText(loaded.error, text));
}

// One page of website leads, mapped to the client's records on the worker that decodes it.
struct LeadPage {
    QString company;
    qint64 total = 0;
    QList<CRMCustomer> customers;
};

LeadPage leadPage(const QByteArray& body)
{
    WebsiteWorkspace workspace = json::decode<WebsiteWorkspace>(body);
    LeadPage page{std::move(workspace.company.name), workspace.total, {}};
    page.customers.reserve(workspace.leads.size());
    for (const WebsiteLead& lead : std::as_const(workspace.leads))
        page.customers.append(lead.customer());
    return page;
}

// A refresh source's route: a lane of its own, named after its endpoint, ending with the refresh.
RequestRoute source(const QString& endpoint, QDeadlineTimer ends) { return {nullptr, endpoint, ends}; }

} // namespace

Refresher::Refresher(CRM& client, AccountSession& session, std::chrono::milliseconds refreshLimit)
    : m_client(client)
    , m_session(session)
    , m_refreshLimit(refreshLimit)
    , m_bookingMonth(currentShopMonth())
    , m_snapshot(std::make_shared<const CRMSnapshot>())
    , m_cacheQueue(std::make_unique<CacheQueue>())
{
    connect(&client, &CRM::cleared, this, &Refresher::clear);
    connect(&session, &AccountSession::renewed, this, &Refresher::refreshRenewed);
}

Refresher::~Refresher() = default;

void Refresher::clear()
{
    publish(m_lastRefresh, {}, &Refresher::lastRefreshChanged);
    changeSnapshot([](CRMSnapshot& next) { next = {}; });
}

void Refresher::setCompanyName(const QString& value)
{
    changeSnapshot([&](CRMSnapshot& next) { next.companyName = value; });
}

void Refresher::publishSnapshot(std::shared_ptr<const CRMSnapshot> next)
{
    std::shared_ptr<const CRMSnapshot> previous = std::exchange(m_snapshot, std::move(next));
    Q_EMIT snapshotChanged();
    releaseAway(std::move(previous));
}

void Refresher::changeSnapshot(const std::function<void(CRMSnapshot&)>& change)
{
    auto next = std::make_shared<CRMSnapshot>(*m_snapshot);
    change(*next);
    if (*next != *m_snapshot)
        publishSnapshot(std::move(next));
}

bool Refresher::isMonth(const QString& text)
{
    static const QRegularExpression month(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}")));
    return month.match(text).hasMatch();
}

void Refresher::setBookingMonth(const QString& value)
{
    // The month goes into the calendar request of every refresh.
    if (!isMonth(value))
        return;
    publish(m_bookingMonth, value, &Refresher::bookingMonthChanged);
}

template <class T>
QCoro::Task<T> Refresher::websiteRecord(QString path, RequestRoute route)
{
    const CRMRequests::Answer answer = co_await m_client.websiteRequest(QStringLiteral("GET"), std::move(path),
                                                                        std::nullopt, std::move(route));
    auto decoding = decodeAway<T>(answer.body);
    co_return co_await std::move(decoding);
}

QList<CRMBooking> Refresher::mergedBookings(const QList<CRMBooking>& first, const QList<CRMBooking>& second)
{
    // One entry per id, the later copy winning; the first insertion fixes an entry's place, so equal
    // start times keep a repeatable order.
    QList<CRMBooking> merged;
    QHash<QString, qsizetype> at;
    merged.reserve(first.size() + second.size());
    for (const QList<CRMBooking>* list : {&first, &second}) {
        for (const CRMBooking& booking : *list) {
            const auto found = at.constFind(booking.id);
            if (found != at.cend()) {
                merged[*found] = booking;
            } else {
                at.insert(booking.id, merged.size());
                merged.append(booking);
            }
        }
    }
    // Start times compare as text; a booking without one sorts first.
    std::stable_sort(merged.begin(), merged.end(), CRMBooking::startTextBefore);
    return merged;
}

void Refresher::mergeBookings(const QList<CRMBooking>& month)
{
    // Merged with the bookings held now, so a refresh that finished meanwhile is kept.
    changeSnapshot([&](CRMSnapshot& next) { next.bookings = mergedBookings(next.bookings, month); });
}

QCoro::Task<> Refresher::refresh()
{
    if (!m_session.hasToken() || m_refreshing)
        co_return;
    setRefreshing(true);
    QFuture<void> sealing;
    do {
        m_refreshAgain = false;
        auto pass = m_session.websiteSession() ? refreshWebsite() : refreshClient();
        sealing = co_await std::move(pass);
    } while (m_refreshAgain && m_session.hasToken());
    setRefreshing(false);
    // The refresh ends once its snapshot is sealed; the window is free meanwhile.
    co_await sealing;
}

void Refresher::refreshRenewed()
{
    if (m_refreshing)
        m_refreshAgain = true;
    else
        refresh();
}

QCoro::Task<QFuture<void>> Refresher::applied(SessionStamp started, std::function<void(CRMSnapshot&)> fill)
{
    const std::shared_ptr<const CRMSnapshot> shown = m_snapshot;
    auto next = std::make_shared<CRMSnapshot>(*shown);
    fill(*next);
    // Lists of some 10^5 records compare for milliseconds: away from the main thread.
    auto comparing = runAway([next, shown] { return *next == *shown; });
    bool same = co_await std::move(comparing);
    if (m_session.stamp() != started)
        co_return QtFuture::makeReadyFuture();
    if (m_snapshot != shown) {
        // A month or a name landed meanwhile: the pass applies to the snapshot shown now.
        next = std::make_shared<CRMSnapshot>(*m_snapshot);
        fill(*next);
        same = false;
    }
    if (!same)
        publishSnapshot(std::move(next));
    publish(m_lastRefresh, OptionalInstant(Instant::now()), &Refresher::lastRefreshChanged);
    m_session.confirm();
    // Sealing encodes the lists into buffers as large as the answers; once they and the lists this
    // refresh replaced are freed, the free pages go back to the system, on the sealing thread.
    co_return saveCache().then([] { FreedMemory::giveBack(); });
}

QCoro::Task<QFuture<void>> Refresher::refreshClient()
{
    const SessionStamp started = m_session.stamp();
    const QDeadlineTimer ends(m_refreshLimit);
    // Side by side, each on a lane of its own: a source that stalls or floods fails alone.
    auto customersTask = capture(
        m_client.get<QList<CRMCustomer>>(QStringLiteral("/customers"), source(QStringLiteral("/customers"), ends)));
    auto callsTask = capture(
        m_client.get<QList<CRMCall>>(QStringLiteral("/calls"), source(QStringLiteral("/calls"), ends)));
    auto bookingsTask = capture(
        m_client.get<QList<CRMBooking>>(QStringLiteral("/bookings"), source(QStringLiteral("/bookings"), ends)));
    auto customers = co_await std::move(customersTask);
    auto calls = co_await std::move(callsTask);
    auto bookings = co_await std::move(bookingsTask);
    if (m_session.stamp() != started)
        co_return QtFuture::makeReadyFuture();

    auto fill = [&](CRMSnapshot& next) {
        next.issues.clear();
        takeList(next, next.customers, customers, QStringLiteral("customers"), &sentenceOf);
        takeList(next, next.calls, calls, QStringLiteral("calls"), &sentenceOf);
        takeList(next, next.bookings, bookings, QStringLiteral("bookings"), &sentenceOf);
    };
    auto applying = applied(started, fill);
    QFuture<void> sealing = co_await std::move(applying);
    releaseAnswers(std::move(customers), std::move(calls), std::move(bookings));
    co_return sealing;
}

QCoro::Task<Refresher::LeadPages> Refresher::loadAllLeads(SessionStamp started, QDeadlineTimer ends)
{
    LeadPages gathered;
    for (int page = 1;; ++page) {
        if (m_session.stamp() != started)
            co_return gathered;
        const QString path = CRMRequests::path({QStringLiteral("workspace")},
                                               QUrlQuery{{QStringLiteral("page"), QString::number(page)}});
        const CRMRequests::Answer answer = co_await m_client.websiteRequest(QStringLiteral("GET"), path, std::nullopt,
                                                                            source(QStringLiteral("/workspace"), ends));
        // The page is added to the pages before it on the worker too: adding thousands of leads, and
        // growing the list for them, would stall the main thread. The task is made outside the co_await
        // expression (see runAway()).
        auto decoding = runAway([body = answer.body, before = std::move(gathered.leads), page]() mutable {
            LeadPage leads = leadPage(body);
            const bool empty = leads.customers.isEmpty();
            // Room at once for the announced leads the pages left can bring: grown page by page, the
            // list would keep up to half of its room unused for as long as it is shown.
            if (before.isEmpty() && !empty)
                before.reserve(qsizetype(
                    std::min<qint64>(leads.total, qint64(leads.customers.size()) * (maxLeadPages - page + 1))));
            before.append(std::move(leads.customers));
            leads.customers = std::move(before);
            return std::pair{std::move(leads), empty};
        });
        auto [leads, empty] = co_await std::move(decoding);
        gathered.company = std::move(leads.company);
        gathered.total = leads.total;
        gathered.leads = std::move(leads.customers);
        if (gathered.leads.size() >= gathered.total || empty || page == maxLeadPages)
            co_return gathered;
    }
}

QCoro::Task<QFuture<void>> Refresher::refreshWebsite()
{
    if (!m_session.websiteSession())
        co_return QtFuture::makeReadyFuture();
    const SessionStamp started = m_session.stamp();
    const QString month = m_bookingMonth;
    const QDeadlineTimer ends(m_refreshLimit);

    // All seven start at once, each on a lane of its own; none cancels another, and nothing is
    // applied before all are in.
    auto leadsTask = capture(loadAllLeads(started, ends));
    auto calendarTask = capture(websiteRecord<WebsiteCalendar>(
        CRMRequests::path({QStringLiteral("calendar")}, QUrlQuery{{QStringLiteral("month"), month}}),
        source(QStringLiteral("/calendar"), ends)));
    auto bookingsTask = capture(
        m_client.get<QList<CRMBooking>>(QStringLiteral("/bookings"), source(QStringLiteral("/bookings"), ends)));
    auto callsTask = capture(
        m_client.get<QList<CRMCall>>(QStringLiteral("/calls"), source(QStringLiteral("/calls"), ends)));
    auto shopTask = capture(websiteRecord<QList<ShopCustomer>>(
        QStringLiteral("/crm/customers?portal=client&window=all"), source(QStringLiteral("/crm/customers"), ends)));
    auto catalogTask = capture(websiteRecord<QList<ShopCatalogItem>>(QStringLiteral("/crm/catalog?portal=client"),
                                                                     source(QStringLiteral("/crm/catalog"), ends)));
    auto settingsTask = capture(websiteRecord<ShopTevoSettings>(QStringLiteral("/crm/tevo/settings?portal=client"),
                                                                source(QStringLiteral("/crm/tevo/settings"), ends)));
    auto leads = co_await std::move(leadsTask);
    auto calendar = co_await std::move(calendarTask);
    auto bookings = co_await std::move(bookingsTask);
    auto calls = co_await std::move(callsTask);
    auto shop = co_await std::move(shopTask);
    auto catalog = co_await std::move(catalogTask);
    auto settings = co_await std::move(settingsTask);

    // The bookings are merged on a worker before anything is shown, so the window never sees half a
    // refresh.
    std::optional<QList<CRMBooking>> merged;
    if (bookings.value || calendar.value) {
        auto merging = runAway([first = bookings.value.value_or(QList<CRMBooking>()),
                                second = calendar.value ? calendar.value->appointments : QList<CRMBooking>()] {
            return mergedBookings(first, second);
        });
        merged = co_await std::move(merging);
    }

    // Another session began meanwhile (or this one ended): these answers belong to nobody now.
    if (m_session.stamp() != started)
        co_return QtFuture::makeReadyFuture();

    auto fill = [&](CRMSnapshot& next) {
        next.issues.clear();
        if (leads.value) {
            next.customers = leads.value->leads;
            next.leadTotal = leads.value->total;
            next.companyName = leads.value->company;
        } else {
            next.issues.insert(QStringLiteral("Leads"), failureText(leads.error, &CRM::friendly));
        }
        if (merged)
            next.bookings = *merged;
        else
            next.issues.insert(QStringLiteral("Bookings"), failureText(bookings.error, &CRM::friendly));
        takeList(next, next.calls, calls, QStringLiteral("Calls"), &CRM::friendly);
        takeList(next, next.shopCustomers, shop, QStringLiteral("Shop customers"), &CRM::friendly);
        takeList(next, next.liveCatalog, catalog, QStringLiteral("Products"), &CRM::friendly);
        if (settings.value) {
            next.liveTevoStatus = settings.value->status.value_or(QStringLiteral("Server settings available"));
            next.liveRules = settings.value->rules;
        } else {
            next.issues.insert(QStringLiteral("Tevo settings"), failureText(settings.error, &CRM::friendly));
        }
    };
    auto applying = applied(started, fill);
    QFuture<void> sealing = co_await std::move(applying);
    releaseAnswers(std::move(leads), std::move(calendar), std::move(bookings), std::move(calls), std::move(shop),
                   std::move(catalog), std::move(settings), std::move(merged));
    co_return sealing;
}

QString Refresher::cacheRecord() const
{
    return QStringLiteral("crm-cache-") + sha256Hex(m_client.baseURL() + u'|' + m_client.account());
}

QCoro::Task<> Refresher::restoreCache()
{
    if (!m_cacheVault)
        co_return;
    const SessionStamp started = m_session.stamp();
    const OptionalInstant shownRefresh = m_lastRefresh;
    // Read and decoded on the cache's thread, behind every save handed over before.
    QFuture<std::optional<CachedSnapshot>> loading = m_cacheQueue->load(*m_cacheVault, cacheRecord());
    std::optional<CachedSnapshot> snapshot = co_await loading;
    // Another session, or a refresh applied meanwhile: the restored lists would be older than those.
    if (!snapshot || m_session.stamp() != started || m_lastRefresh != shownRefresh)
        co_return;
    changeSnapshot([&](CRMSnapshot& next) {
        next.customers = std::move(snapshot->customers);
        next.bookings = std::move(snapshot->bookings);
        next.shopCustomers = std::move(snapshot->shop);
        next.liveCatalog = std::move(snapshot->catalog);
        next.companyName = std::move(snapshot->name);
        next.leadTotal = snapshot->total;
        next.issues.insert(QStringLiteral("cache"), cacheIssue);
    });
    // Last, as after a refresh: who follows the time reads the lists it goes with.
    if (snapshot->refreshed)
        publish(m_lastRefresh, OptionalInstant(snapshot->refreshed), &Refresher::lastRefreshChanged);
}

QFuture<void> Refresher::saveCache()
{
    if (!m_cacheVault)
        return QtFuture::makeReadyFuture();
    // The lists are shared with the snapshot, not copied; it is encoded and sealed on the cache's thread.
    return m_cacheQueue->save(*m_cacheVault, cacheRecord(),
                              CachedSnapshot{m_snapshot->customers, m_snapshot->bookings, m_snapshot->shopCustomers,
                                             m_snapshot->liveCatalog, m_snapshot->companyName, m_snapshot->leadTotal,
                                             m_lastRefresh});
}

} // namespace quorvane
