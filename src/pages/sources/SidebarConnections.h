#pragma once

#include "kit/RedrawOnce.h"
#include "kit/RoundedBox.h"
#include "pages/sources/Connections.h"

class QVBoxLayout;

namespace quorvane {

class CRM;
class LiveHub;
class Store;
class TelegramGroup;

// The framed "CONNECTED" list at the foot of the sidebar: each data source with its status; a click
// shows the page that manages it. Redrawn whenever anything it lists changes.
class SidebarConnections final : public RoundedBox {
    Q_OBJECT
public:
    SidebarConnections(CRM& crm, LiveHub& hub, TelegramGroup& telegram, Store& store, QWidget* parent = nullptr);

private:
    void redraw();

    CRM& m_crm;
    LiveHub& m_hub;
    TelegramGroup& m_telegram;
    Store& m_store;
    QVBoxLayout* m_rows;
    QList<Connections::Item> m_shown;
    RedrawOnce m_redrawLater{this, [this] { redraw(); }};
};

} // namespace quorvane
