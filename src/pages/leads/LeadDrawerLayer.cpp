#include "pages/leads/LeadDrawerLayer.h"

#include "kit/ADrawer.h"
#include "pages/leads/LeadDrawer.h"

#include <QEvent>
#include <QWidget>

namespace quorvane {

LeadDrawerLayer::LeadDrawerLayer(QWidget& page, CRM& crm, LiveHub& hub, Store& store, TenantStore& tenant)
    : QObject(&page)
    , m_page(page)
    , m_crm(crm)
    , m_hub(hub)
    , m_store(store)
    , m_tenant(tenant)
{
    page.installEventFilter(this);
}

void LeadDrawerLayer::open(const UnifiedLead& lead)
{
    const bool sameLead = m_selected && m_selected->id == lead.id;
    m_selected = lead;
    if (sameLead && m_drawer)
        return;
    const bool opening = !m_drawer;
    delete m_drawer;
    m_drawer = new LeadDrawer(
        lead, [this] { close(); }, m_crm, m_hub, m_store, m_tenant, &m_page);
    place();
    m_drawer->show();
    Q_EMIT selectedChanged();
    // Slides in from the page's right edge; another lead replaces the drawer where it stands.
    if (opening && m_page.isVisible())
        slideIn(m_drawer, m_page.width());
}

void LeadDrawerLayer::close()
{
    m_selected.reset();
    if (m_drawer) {
        // Closing can come from the drawer's own button: it goes once control has left it, and its
        // history request is aborted as it goes.
        m_drawer->hide();
        m_drawer->deleteLater();
        m_drawer = nullptr;
    }
    Q_EMIT selectedChanged();
}

bool LeadDrawerLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_page && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void LeadDrawerLayer::place()
{
    if (!m_drawer)
        return;
    m_drawer->setGeometry(m_page.width() - m_drawer->width(), 0, m_drawer->width(), m_page.height());
    m_drawer->raise();
}

} // namespace quorvane
