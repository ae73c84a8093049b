#include "account/CRM.h"

#include "account/Snapshot.h"
#include "core/Digest.h"
#include "core/Vault.h"

#include <QCoroFuture>
#include <QFuture>

namespace quorvane {

namespace {
const QString cacheIssue = QStringLiteral("Showing last saved data while checking server.");
} // namespace

QString CRM::cacheRecord() const { return QStringLiteral("crm-cache-") + sha256Hex(m_baseURL + u'|' + account()); }

QCoro::Task<> CRM::restoreCache()
{
    if (!m_cacheVault)
        co_return;
    const OptionalText token = m_token;
    const OptionalInstant shownRefresh = m_lastRefresh;
    // Read and decoded on the cache's thread, behind every save handed over before.
    QFuture<std::optional<Snapshot>> loading = m_cacheQueue.load(*m_cacheVault, cacheRecord());
    std::optional<Snapshot> snapshot = co_await loading;
    // Another session, or a refresh applied meanwhile: the restored lists would be older than those.
    if (!snapshot || m_token != token || m_lastRefresh != shownRefresh)
        co_return;
    publish(m_customers, std::move(snapshot->customers), &CRM::customersChanged);
    publish(m_bookings, std::move(snapshot->bookings), &CRM::bookingsChanged);
    publish(m_shopCustomers, std::move(snapshot->shop), &CRM::shopCustomersChanged);
    publish(m_liveCatalog, std::move(snapshot->catalog), &CRM::liveCatalogChanged);
    publish(m_companyName, std::move(snapshot->name), &CRM::companyNameChanged);
    publish(m_leadTotal, snapshot->total, &CRM::leadTotalChanged);
    if (snapshot->refreshed)
        publish(m_lastRefresh, OptionalInstant(snapshot->refreshed), &CRM::lastRefreshChanged);
    Issues issues = m_issues;
    issues.insert(QStringLiteral("cache"), cacheIssue);
    publish(m_issues, std::move(issues), &CRM::issuesChanged);
}

QFuture<void> CRM::saveCache()
{
    if (!m_cacheVault)
        return QtFuture::makeReadyFuture();
    // The lists are shared with the snapshot, not copied; it is encoded and sealed on the cache's thread.
    return m_cacheQueue.save(
        *m_cacheVault, cacheRecord(),
        Snapshot{m_customers, m_bookings, m_shopCustomers, m_liveCatalog, m_companyName, m_leadTotal, m_lastRefresh});
}

} // namespace quorvane
