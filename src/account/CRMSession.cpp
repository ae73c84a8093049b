#include "account/CRM.h"

namespace quorvane {

void CRM::expire()
{
    m_token.reset();
    if (!m_memoryOnly)
        m_keychain.remove(m_keychainService, account());
    clear();
    setPhase(Phase::signedOut);
    setMessage(QStringLiteral("Your session ended. Sign in again."));
}

void CRM::clear()
{
    publish(m_shopCustomers, {}, &CRM::shopCustomersChanged);
    publish(m_liveCatalog, {}, &CRM::liveCatalogChanged);
    publish(m_liveTevoStatus, {}, &CRM::liveTevoStatusChanged);
    publish(m_liveRules, {}, &CRM::liveRulesChanged);
    publish(m_lastRefresh, {}, &CRM::lastRefreshChanged);
    publish(m_companyName, {}, &CRM::companyNameChanged);
    publish(m_leadTotal, qint64(0), &CRM::leadTotalChanged);
    publish(m_customers, {}, &CRM::customersChanged);
    publish(m_calls, {}, &CRM::callsChanged);
    publish(m_bookings, {}, &CRM::bookingsChanged);
    publish(m_issues, {}, &CRM::issuesChanged);
    publish(m_callDetail, {}, &CRM::callDetailChanged);
    publish(m_selectedCallID, {}, &CRM::selectedCallIDChanged);
    publish(m_selectedCustomer, {}, &CRM::selectedCustomerChanged);
    publish(m_customerDetail, {}, &CRM::customerDetailChanged);
    publish(m_customerCalls, {}, &CRM::customerCallsChanged);
    publish(m_playingRecording, {}, &CRM::playingRecordingChanged);
}

} // namespace quorvane
