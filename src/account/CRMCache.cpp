#include "account/CRM.h"

#include "account/CacheQueue.h"
#include "account/CachedSnapshot.h"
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
    QFuture<std::optional<CachedSnapshot>> loading = m_cacheQueue->load(*m_cacheVault, cacheRecord());
    std::optional<CachedSnapshot> snapshot = co_await loading;
    // Another session, or a refresh applied meanwhile: the restored lists would be older than those.
    if (!snapshot || m_token != token || m_lastRefresh != shownRefresh)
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
        publish(m_lastRefresh, OptionalInstant(snapshot->refreshed), &CRM::lastRefreshChanged);
}

QFuture<void> CRM::saveCache()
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
