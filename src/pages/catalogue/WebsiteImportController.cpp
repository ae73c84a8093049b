/*
 * Carries an import from typed address to stored entries. scan() checks the address, clears the
 * last result and starts a coroutine that fetches the page, extracts its prices on a worker and
 * fills the candidates, each one ticked; approve() then passes the ticked ones to the store. One
 * changed signal covers all state, so listeners read it again through the getters. Since a read
 * outlasts the call that began it, a generation number, the account identity and a cancel flag
 * decide whether its result may land.
 */
#include "pages/catalogue/WebsiteImportController.h"

#include "account/OffMainThread.h"
#include "core/tenant/TenantStore.h"
#include "core/tenant/WebsiteCatalogue.h"

namespace quorvane {

using namespace Qt::StringLiterals;

// The scanned flag looks at m_candidates because `reviewing` has been moved from by then; this
// relies on m_candidates being declared first.
WebsiteImportController::WebsiteImportController(TenantStore& tenant, QList<CatalogueEntry> reviewing,
                                                 FetcherFactory makeFetcher, QObject* parent)
    : QObject(parent)
    , m_tenant(tenant)
    , m_makeFetcher(std::move(makeFetcher))
    , m_candidates(std::move(reviewing))
    , m_scanned(!m_candidates.isEmpty())
{
    selectAll();
}

// A running read can outlive this object: its fetch is told to stop, and its QPointer then reads
// null.
WebsiteImportController::~WebsiteImportController() { cancel(); }

void WebsiteImportController::setAddress(const QString& address)
{
    if (m_address == address)
        return;
    m_address = address;
    Q_EMIT changed();
}

void WebsiteImportController::setCurrency(const QString& currency)
{
    if (m_currency == currency)
        return;
    m_currency = currency;
    Q_EMIT changed();
}

// The captions count this set, so `id` should belong to a candidate; approve() passes over others.
void WebsiteImportController::setSelected(const Uuid& id, bool selected)
{
    if (selected)
        m_selected.insert(id);
    else
        m_selected.remove(id);
    Q_EMIT changed();
}

void WebsiteImportController::setIssue(const QString& issue)
{
    m_issue = issue;
    Q_EMIT changed();
}

// Affects later reads; entries already under review keep the currency they were extracted with.
void WebsiteImportController::shown() { setCurrency(m_tenant.data().preferences.currency); }

void WebsiteImportController::selectAll()
{
    m_selected.clear();
    for (const CatalogueEntry& entry : m_candidates)
        m_selected.insert(entry.id());
    Q_EMIT changed();
}

void WebsiteImportController::clearSelection()
{
    m_selected.clear();
    Q_EMIT changed();
}

void WebsiteImportController::scan()
{
    const QString typed = m_address.trimmed();
    const QUrl url(typed, QUrl::StrictMode);
    // Returns before anything is reset, so a mistyped address keeps the candidates of the last
    // read.
    if (typed.isEmpty() || !url.isValid() || !CatalogueFetcher::valid(url)) {
        setIssue(u"Enter a public HTTPS website address without embedded credentials."_s);
        return;
    }
    m_busy = true;
    m_issue.clear();
    m_candidates.clear();
    m_selected.clear();
    m_scanned = false;
    m_cancelled = false;
    std::unique_ptr<CatalogueFetcher> fetcher = m_makeFetcher();
    // The coroutine will own the fetcher; this guarded pointer serves cancel() and turns null once
    // the fetcher is gone.
    m_fetcher = fetcher.get();
    Q_EMIT changed();
    // If read 3 were still running, starting read 4 would make it fail owns(), and its late result
    // would be dropped.
    read(this, std::move(fetcher), url, m_tenant.identity(), ++m_generation);
}

bool WebsiteImportController::owns(quint64 generation, const QString& identity) const
{
    // A read begun for one account never fills the sheet of another, nor ends its progress; a newer
    // read owns the sheet's state.
    return generation == m_generation && m_tenant.identity() == identity;
}

// Static and given values rather than references, because the coroutine may outlive the
// controller; `self` and ownership are tested again after each wait.
QCoro::Task<> WebsiteImportController::read(QPointer<WebsiteImportController> self,
                                            std::unique_ptr<CatalogueFetcher> fetcher, QUrl url, QString identity,
                                            quint64 generation)
{
    std::optional<QString> page;
    try {
        page = co_await fetcher->fetch(url);
    } catch (...) {
        // A cancelled read says nothing; every other failure has the sheet's one sentence, the
        // fetcher's own stays unsaid.
    }
    if (!self || !self->owns(generation, identity))
        co_return;
    std::optional<QList<CatalogueEntry>> found;
    if (page && !self->m_cancelled) {
        // A hostile page keeps the extraction busy for a second or more: it runs on a worker, and the
        // sheet stays in its reading state meanwhile.
        QCoro::Task<QList<CatalogueEntry>> extraction = runAway(
            [html = std::move(*page), source = url.toString(QUrl::FullyEncoded), currency = self->m_currency] {
                return WebsiteCatalogue::extract(html, source, currency);
            });
        found = co_await extraction;
        if (!self || !self->owns(generation, identity))
            co_return;
    }
    if (!self->m_cancelled) {
        // An empty list still counts as a finished scan and shows as nothing found; no list at all
        // means the read failed.
        if (found) {
            self->m_candidates = std::move(*found);
            for (const CatalogueEntry& entry : std::as_const(self->m_candidates))
                self->m_selected.insert(entry.id());
            self->m_scanned = true;
        } else {
            self->m_issue = u"Could not read this page. Check the address and connection, or add items manually."_s;
        }
    }
    // Reached after a cancel too, so the reading state ends without candidates or a message.
    self->m_busy = false;
    Q_EMIT self->changed();
}

bool WebsiteImportController::approve()
{
    QList<CatalogueEntry> chosen;
    // Walking the candidates keeps their listed order, which the set of ids does not have.
    for (const CatalogueEntry& entry : std::as_const(m_candidates)) {
        if (m_selected.contains(entry.id()))
            chosen.append(entry);
    }
    if (m_tenant.approve(chosen))
        return true;
    setIssue(m_tenant.error().value_or(u"Could not save."_s));
    return false;
}

void WebsiteImportController::cancel()
{
    // Set before the fetcher is stopped, so a read that resumes at once already sees it.
    m_cancelled = true;
    if (m_fetcher)
        m_fetcher->cancel();
}

QString WebsiteImportController::scanTitle() const { return m_busy ? u"Reading…"_s : u"Find items"_s; }

QString WebsiteImportController::selectedCaption() const { return u"%1 selected"_s.arg(m_selected.size()); }

QString WebsiteImportController::approveTitle() const { return u"Approve %1 items"_s.arg(m_selected.size()); }

bool WebsiteImportController::alreadyInCatalogue(const CatalogueEntry& entry) const
{
    // Compares with stored entries alone; two candidates sharing a name do not flag each other.
    const QString key = CatalogueEntry::normalizedName(entry.item.name);
    const QList<CatalogueEntry>& stored = m_tenant.data().catalogue;
    return std::any_of(stored.begin(), stored.end(),
                       [&](const CatalogueEntry& e) { return CatalogueEntry::normalizedName(e.item.name) == key; });
}

} // namespace quorvane
