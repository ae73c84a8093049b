#pragma once

#include "account/ShopRecords.h"
#include "hub/UnifiedLead.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class ASkeleton;
class CRM;
class LiveHub;
class Store;
class TenantStore;

// One unified lead in detail over the right edge of its page: tags and score, contact fields, the
// shop customer's facts, the owner's contact standing and, for a shop customer, the invoice history
// loaded once when the drawer is first shown. Each lead gets a fresh drawer.
class LeadDrawer final : public QWidget {
    Q_OBJECT
public:
    LeadDrawer(UnifiedLead lead, std::function<void()> close, CRM& crm, LiveHub& hub, Store& store, TenantStore& tenant,
               QWidget* parent = nullptr);

    const UnifiedLead& lead() const { return m_lead; }
    bool loading() const { return m_loading; }
    const QString& issue() const { return m_issue; }
    const std::optional<ShopDetail>& detail() const { return m_detail; }

    // Asks the assistant for the lead's reminder, in the chat the window opens for it.
    void draftReminder();

Q_SIGNALS:
    // A question was put to the assistant from here: the window shows its chat.
    void chatRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> loadHistory(QPointer<LeadDrawer> self, QPointer<CRM> crm, QString id,
                                     QPointer<QObject> request);
    void showStanding();
    void showHistory();
    void showLastCall();

    UnifiedLead m_lead;
    CRM& m_crm;
    LiveHub& m_hub;
    Store& m_store;
    TenantStore& m_tenant;
    std::optional<ShopDetail> m_detail;
    QString m_issue;
    bool m_loading = false;
    bool m_asked = false;
    // Lives while the history request runs; destroying it aborts the request.
    QObject* m_request = nullptr;

    QLabel* m_standing = nullptr;
    QLabel* m_mode = nullptr;
    ASkeleton* m_skeleton = nullptr;
    QLabel* m_historyIssue = nullptr;
    QVBoxLayout* m_visits = nullptr;
    QPushButton* m_lastCall = nullptr;
};

} // namespace quorvane
