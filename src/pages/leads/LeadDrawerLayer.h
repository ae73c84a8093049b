#pragma once

#include "hub/UnifiedLead.h"
#include "kit/DrawerSlot.h"

#include <QObject>

#include <optional>

class QWidget;

namespace quorvane {

class CRM;
class LeadDrawer;
class LiveHub;
class Store;
class TenantStore;

// The lead drawer over the right edge of a page: one lead at a time; a lead chosen in place of another
// gets a fresh drawer.
class LeadDrawerLayer final : public QObject {
    Q_OBJECT
public:
    LeadDrawerLayer(QWidget& page, CRM& crm, LiveHub& hub, Store& store, TenantStore& tenant);

    const std::optional<UnifiedLead>& selected() const { return m_selected; }
    LeadDrawer* drawer() const;
    DrawerSlot& slot() { return m_slot; }
    // Opens the lead's drawer; the drawer of the lead already open stays as it is.
    void open(const UnifiedLead& lead);
    void close();

Q_SIGNALS:
    void selectedChanged();
    // The drawer put a question to the assistant: the window shows its chat.
    void chatRequested();

private:
    QWidget& m_page;
    CRM& m_crm;
    LiveHub& m_hub;
    Store& m_store;
    TenantStore& m_tenant;
    std::optional<UnifiedLead> m_selected;
    DrawerSlot m_slot;
};

} // namespace quorvane
