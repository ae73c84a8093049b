#include "account/CRM.h"

#include "account/Snapshot.h"
#include "core/Digest.h"
#include "core/Vault.h"

namespace quorvane {

namespace {
const QString cacheIssue = QStringLiteral("Showing last saved data while checking server.");
} // namespace

QString CRM::cacheRecord() const
{
    return QStringLiteral("crm-cache-") + sha256Hex(m_baseURL + u'|' + account());
}

void CRM::restoreCache()
{
    if (!m_cacheVault)
        return;
    std::optional<Snapshot> snapshot;
    try {
        snapshot = m_cacheVault->load<Snapshot>(cacheRecord());
    } catch (const std::exception&) {
        // A damaged, foreign or outdated record is simply not used.
        return;
    }
    if (!snapshot)
        return;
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

void CRM::saveCache()
{
    if (!m_cacheVault)
        return;
    const Snapshot snapshot{m_customers, m_bookings, m_shopCustomers, m_liveCatalog, m_companyName, m_leadTotal, m_lastRefresh};
    try {
        m_cacheVault->save(snapshot, cacheRecord());
    } catch (const std::exception&) {
        // The sealed store replaces files atomically: the previous record stays whole.
    }
}

} // namespace quorvane
