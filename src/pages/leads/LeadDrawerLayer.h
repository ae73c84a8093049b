#pragma once

#include "hub/UnifiedLead.h"

#include <QObject>

#include <optional>

class QWidget;

namespace quorvane {

class CRM;
class LeadDrawer;
class LiveHub;
class Store;
class TenantStore;

// The lead drawer over the right edge of a page: one lead at a time, sliding in as it opens and
// following the page's size.
class LeadDrawerLayer final : public QObject {
    Q_OBJECT
public:
    LeadDrawerLayer(QWidget& page, CRM& crm, LiveHub& hub, Store& store, TenantStore& tenant);

    const std::optional<UnifiedLead>& selected() const { return m_selected; }
    LeadDrawer* drawer() const { return m_drawer; }
    // Opens the lead's drawer; the drawer of the lead already open stays as it is.
    void open(const UnifiedLead& lead);
    void close();

Q_SIGNALS:
    void selectedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget& m_page;
    CRM& m_crm;
    LiveHub& m_hub;
    Store& m_store;
    TenantStore& m_tenant;
    std::optional<UnifiedLead> m_selected;
    LeadDrawer* m_drawer = nullptr;
};

} // namespace quorvane
