/*
 * Keeps the selected lead and its drawer in step, replacing the drawer only when another lead is
 * opened or none is left.
 */
#include "pages/leads/LeadDrawerLayer.h"

#include "pages/leads/LeadDrawer.h"

#include <QWidget>

namespace quorvane {

LeadDrawerLayer::LeadDrawerLayer(QWidget& page, CRM& crm, LiveHub& hub, Store& store, TenantStore& tenant)
    : QObject(&page)
    , m_page(page)
    , m_crm(crm)
    , m_hub(hub)
    , m_store(store)
    , m_tenant(tenant)
    , m_slot(page)
{
}

LeadDrawer* LeadDrawerLayer::drawer() const { return static_cast<LeadDrawer*>(m_slot.drawer()); }

void LeadDrawerLayer::open(const UnifiedLead& lead)
{
    // Compared before m_selected is overwritten, or every lead would match itself. The same lead
    // still gets a new drawer when the slot is empty.
    const bool sameLead = m_selected && m_selected->id() == lead.id();
    m_selected = lead;
    if (sameLead && drawer())
        return;
    auto* drawer = new LeadDrawer(
        lead, [this] { close(); }, m_crm, m_hub, m_store, m_tenant, &m_page);
    connect(drawer, &LeadDrawer::chatRequested, this, &LeadDrawerLayer::chatRequested);
    m_slot.open(drawer);
    Q_EMIT selectedChanged();
}

void LeadDrawerLayer::close()
{
    m_selected.reset();
    // Its history request is aborted as the drawer goes.
    m_slot.close();
    Q_EMIT selectedChanged();
}

} // namespace quorvane
