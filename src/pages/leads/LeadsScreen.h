#pragma once

#include "hub/UnifiedLead.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QListView;
class QPushButton;
class QLabel;
class QVariantAnimation;

namespace quorvane {

class AEmpty;
class ASkeleton;
class CRM;
class LeadDrawer;
class LeadDrawerLayer;
class LeadRowDelegate;
class LeadsListModel;
class LiveHub;
class Store;
class TenantStore;

// The Leads page: website leads and shop customers in one scored list, narrowed by the hub's lead
// filter and the page's search text, with a lead's drawer over the right edge. The list is the one the
// hub derived from the last refresh, shown again whenever the hub derives a new one.
class LeadsScreen final : public QWidget {
    Q_OBJECT
public:
    LeadsScreen(CRM& crm, LiveHub& hub, TenantStore& tenant, Store& store, QWidget* parent = nullptr);

    // The whole unified list as the hub derived it last.
    const QList<UnifiedLead>& all() const;
    const std::optional<UnifiedLead>& selected() const;
    // Opens the lead's drawer; the drawer of the lead already open stays as it is.
    void select(const UnifiedLead& lead);
    void closeDrawer();
    // Takes a pending "lead:" or "shop:" link and opens its lead, found in the whole list.
    void consumeOpen();

    LeadDrawer* drawer() const;
    LeadsListModel* model() const { return m_model; }
    QListView* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }

Q_SIGNALS:
    // The lead drawer put a question to the assistant: the window shows its chat.
    void chatRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSearch();
    QWidget* buildFilters();
    void redraw();
    // The chips' fills, `m_filterMove` of the way from the filter chosen before to the one now.
    void paintChips();
    void chooseFilter(const QString& filter);

    CRM& m_crm;
    LiveHub& m_hub;
    TenantStore& m_tenant;
    Store& m_store;
    LeadDrawerLayer* m_drawer = nullptr;

    QLineEdit* m_search = nullptr;
    QList<QPushButton*> m_chips;
    QString m_filterBefore;
    QVariantAnimation* m_filterMove = nullptr;
    QVariantAnimation* m_highlightMove = nullptr;
    QLabel* m_rule = nullptr;
    QWidget* m_cardBody = nullptr;
    QWidget* m_loading = nullptr;
    AEmpty* m_signIn = nullptr;
    AEmpty* m_noMatches = nullptr;
    LeadsListModel* m_model = nullptr;
    LeadRowDelegate* m_delegate = nullptr;
    QListView* m_list = nullptr;
};

} // namespace quorvane
