#pragma once

#include "account/CRMRecords.h"
#include "account/CallDirection.h"
#include "kit/DrawerSlot.h"

#include <QWidget>

#include <optional>

class QListView;
class QScrollArea;

namespace quorvane {

class CRM;
class CallDrawer;
class CallRowDelegate;
class CallsListModel;
class LiveHub;
class SegmentedPicker;
class Store;
class TenantStore;

// The Calls page: the receptionist's calls as the client last loaded them, by direction, with the
// account's call options above and a call's drawer over the right edge. It reads the client, the
// account's preferences and the hub's pending link; "Call settings" leads to the Settings page.
class CallsScreen final : public QWidget {
    Q_OBJECT
public:
    CallsScreen(CRM& crm, TenantStore& tenant, Store& store, LiveHub& hub, QWidget* parent = nullptr);

    CallDirection tab() const { return m_tab; }
    void setTab(CallDirection tab);
    const std::optional<CRMCall>& selected() const { return m_selected; }
    // Opens the call's drawer; the drawer of the call already open stays as it is.
    void select(const CRMCall& call);
    void closeDrawer();
    // Takes a pending "call:" link: clears it, then opens the call when it is loaded.
    void consumeOpen();
    void openCallSettings();

    CallDrawer* drawer() const;
    DrawerSlot& drawerSlot() { return m_drawer; }
    CallsListModel* model() const { return m_model; }
    QListView* list() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildStrip();
    void showStrip();
    void redraw();

    CRM& m_crm;
    TenantStore& m_tenant;
    Store& m_store;
    LiveHub& m_hub;
    CallDirection m_tab = CallDirection::incoming;
    std::optional<CRMCall> m_selected;

    QScrollArea* m_scroll = nullptr;
    SegmentedPicker* m_tabs = nullptr;
    QWidget* m_chips = nullptr;
    QWidget* m_cardBody = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_panel = nullptr;
    QString m_panelKey;
    CallsListModel* m_model = nullptr;
    CallRowDelegate* m_delegate = nullptr;
    QListView* m_list = nullptr;
    DrawerSlot m_drawer{*this};
};

} // namespace quorvane
