#include "account/CRM.h"

#include "account/OffMainThread.h"
#include "core/json/JsonCodec.h"
#include "platform/FreedMemory.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <tuple>
#include <utility>

namespace quorvane {

namespace {

// At most this many pages of website leads are read per refresh.
constexpr int maxLeadPages = 40;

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
// hold the last references to some 10^5 records and strings.
template <class... Answers>
void releaseAnswers(Answers&&... answers)
{
    QThreadPool::globalInstance()->start(
        [held = std::make_tuple(std::move(answers)...)]() mutable { auto dropped = std::move(held); });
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
CRM::Route source(const QString& endpoint, QDeadlineTimer ends) { return {nullptr, endpoint, ends}; }

} // namespace

template <class T>
QCoro::Task<T> CRM::websiteRecord(QString path, Route route)
{
    const Answer answer = co_await websiteRequest(QStringLiteral("GET"), std::move(path), std::nullopt,
                                                  std::move(route));
    auto decoding = decodeAway<T>(answer.body);
    co_return co_await std::move(decoding);
}

QList<CRMBooking> CRM::mergedBookings(const QList<CRMBooking>& first, const QList<CRMBooking>& second)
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

void CRM::mergeBookings(const QList<CRMBooking>& month)
{
    // Merged with the bookings held now, so a refresh that finished meanwhile is kept.
    changeSnapshot([&](CRMSnapshot& next) { next.bookings = mergedBookings(next.bookings, month); });
}

QCoro::Task<> CRM::refresh()
{
    if (!m_token || m_refreshing)
        co_return;
    setRefreshing(true);
    QFuture<void> sealing;
    do {
        m_refreshAgain = false;
        auto pass = websiteSession() ? refreshWebsite() : refreshClient();
        sealing = co_await std::move(pass);
    } while (m_refreshAgain && m_token);
    setRefreshing(false);
    // The refresh ends once its snapshot is sealed; the window is free meanwhile.
    co_await sealing;
}

void CRM::refreshRenewed()
{
    if (m_refreshing)
        m_refreshAgain = true;
    else
        refresh();
}

QCoro::Task<QFuture<void>> CRM::applied(OptionalText started, std::function<void(CRMSnapshot&)> fill)
{
    const std::shared_ptr<const CRMSnapshot> shown = m_snapshot;
    auto next = std::make_shared<CRMSnapshot>(*shown);
    fill(*next);
    // Lists of some 10^5 records compare for milliseconds: away from the main thread.
    auto comparing = runAway([next, shown] { return *next == *shown; });
    bool same = co_await std::move(comparing);
    if (m_token != started)
        co_return QtFuture::makeReadyFuture();
    if (m_snapshot != shown) {
        // A month or a name landed meanwhile: the pass applies to the snapshot shown now.
        next = std::make_shared<CRMSnapshot>(*m_snapshot);
        fill(*next);
        same = false;
    }
    if (!same)
        publishSnapshot(std::move(next));
    publish(m_lastRefresh, OptionalInstant(Instant::now()), &CRM::lastRefreshChanged);
    // The server took this session: a later refusal may be renewed again.
    m_renewalUnconfirmed = false;
    // Sealing encodes the lists into buffers as large as the answers; once they and the lists this
    // refresh replaced are freed, the free pages go back to the system, on the sealing thread.
    co_return saveCache().then([] { FreedMemory::giveBack(); });
}

QCoro::Task<QFuture<void>> CRM::refreshClient()
{
    const OptionalText started = m_token;
    const QDeadlineTimer ends(m_requests.limits().refresh);
    // Side by side, each on a lane of its own: a source that stalls or floods fails alone.
    auto customersTask = capture(
        get<QList<CRMCustomer>>(QStringLiteral("/customers"), source(QStringLiteral("/customers"), ends)));
    auto callsTask = capture(get<QList<CRMCall>>(QStringLiteral("/calls"), source(QStringLiteral("/calls"), ends)));
    auto bookingsTask = capture(
        get<QList<CRMBooking>>(QStringLiteral("/bookings"), source(QStringLiteral("/bookings"), ends)));
    auto customers = co_await std::move(customersTask);
    auto calls = co_await std::move(callsTask);
    auto bookings = co_await std::move(bookingsTask);
    if (m_token != started)
        co_return QtFuture::makeReadyFuture();

    auto fill = [&](CRMSnapshot& next) {
        next.issues.clear();
        if (customers.value)
            next.customers = *customers.value;
        else
            next.issues.insert(QStringLiteral("customers"), failureText(customers.error, &sentenceOf));
        if (calls.value)
            next.calls = *calls.value;
        else
            next.issues.insert(QStringLiteral("calls"), failureText(calls.error, &sentenceOf));
        if (bookings.value)
            next.bookings = *bookings.value;
        else
            next.issues.insert(QStringLiteral("bookings"), failureText(bookings.error, &sentenceOf));
    };
    auto applying = applied(started, fill);
    QFuture<void> sealing = co_await std::move(applying);
    releaseAnswers(std::move(customers), std::move(calls), std::move(bookings));
    co_return sealing;
}

QCoro::Task<CRM::LeadPages> CRM::loadAllLeads(OptionalText token, QDeadlineTimer ends)
{
    LeadPages gathered;
    for (int page = 1;; ++page) {
        if (m_token != token || !token)
            co_return gathered;
        const QString path = CRMRequests::path({QStringLiteral("workspace")},
                                               QUrlQuery{{QStringLiteral("page"), QString::number(page)}});
        const Answer answer = co_await websiteRequest(QStringLiteral("GET"), path, std::nullopt,
                                                      source(QStringLiteral("/workspace"), ends));
        // The page is added to the pages before it on the worker too: adding thousands of leads, and
        // growing the list for them, would stall the main thread. The task is made outside the co_await
        // expression (see runAway()).
        auto decoding = runAway([body = answer.body, before = std::move(gathered.leads)]() mutable {
            LeadPage leads = leadPage(body);
            const bool empty = leads.customers.isEmpty();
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

QCoro::Task<QFuture<void>> CRM::refreshWebsite()
{
    if (!m_token || !m_token->startsWith(u"web:"))
        co_return QtFuture::makeReadyFuture();
    const OptionalText started = m_token;
    const QString month = m_bookingMonth;
    const QDeadlineTimer ends(m_requests.limits().refresh);

    // All seven start at once, each on a lane of its own; none cancels another, and nothing is
    // applied before all are in.
    auto leadsTask = capture(loadAllLeads(started, ends));
    auto calendarTask = capture(websiteRecord<WebsiteCalendar>(
        CRMRequests::path({QStringLiteral("calendar")}, QUrlQuery{{QStringLiteral("month"), month}}),
        source(QStringLiteral("/calendar"), ends)));
    auto bookingsTask = capture(
        get<QList<CRMBooking>>(QStringLiteral("/bookings"), source(QStringLiteral("/bookings"), ends)));
    auto callsTask = capture(get<QList<CRMCall>>(QStringLiteral("/calls"), source(QStringLiteral("/calls"), ends)));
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
    if (m_token != started)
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
        if (calls.value)
            next.calls = *calls.value;
        else
            next.issues.insert(QStringLiteral("Calls"), failureText(calls.error, &CRM::friendly));
        if (shop.value)
            next.shopCustomers = *shop.value;
        else
            next.issues.insert(QStringLiteral("Shop customers"), failureText(shop.error, &CRM::friendly));
        if (catalog.value)
            next.liveCatalog = *catalog.value;
        else
            next.issues.insert(QStringLiteral("Products"), failureText(catalog.error, &CRM::friendly));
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

} // namespace quorvane
