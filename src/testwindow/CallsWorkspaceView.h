#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace quorvane {

class AEmpty;
class CRM;
class CRMNotice;
class CallsModel;
class CallsReadService;
class CallsTableDelegate;
class CallsTableModel;
class Panel;
class SegmentedPicker;
class Store;

// The test workspace's "Calls" page: the account's call history in an Incoming and an Outgoing tab,
// read through the shared calls model, with SAMPLE mode for fixtures that need no server. Every
// state is said as it is: signed out, loading, not deployed, failed or empty. A row opens the call
// in the detail sheet. Leaving the page (destroying it) drops what the model loaded.
class CallsWorkspaceView final : public QWidget {
    Q_OBJECT
public:
    CallsWorkspaceView(CRM& crm, Store& store, CallsModel& model, QWidget* parent = nullptr);
    // Reads the account's calls through `server` in place of the shared client.
    CallsWorkspaceView(CRM& crm, Store& store, CallsModel& model, std::shared_ptr<CallsReadService> server,
                       QWidget* parent = nullptr);
    ~CallsWorkspaceView() override;

    // The same load again under the same key, as "Refresh" runs it.
    void refresh();

    QTableView* table() const { return m_table; }
    CallsTableModel* rows() const { return m_rows; }
    // The detail sheet while one is open.
    QDialog* sheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildReady();
    QWidget* buildStatePanel();
    QWidget* buildNotDeployed();
    // An account change: SAMPLE off and the Incoming tab, then the load of the new scope.
    void followAccount();
    // Loads when the key of the last load no longer holds.
    void followScope();
    void redraw();
    void showRows();
    void followSelection();

    CRM& m_crm;
    Store& m_store;
    CallsModel& m_model;
    std::shared_ptr<CallsReadService> m_server;
    bool m_shown = false;
    QString m_accountScope;
    QString m_scope;

    SegmentedPicker* m_tabs = nullptr;
    QCheckBox* m_sampleSwitch = nullptr;
    QPushButton* m_refresh = nullptr;
    CRMNotice* m_sampleNotice = nullptr;
    QVBoxLayout* m_panelSlot = nullptr;
    QWidget* m_statePanel = nullptr;
    QString m_statePanelKey;
    Panel* m_ready = nullptr;
    QLabel* m_loadedCaption = nullptr;
    QLabel* m_numberHeading = nullptr; // widened by the SAMPLE badge with its column
    CRMNotice* m_lookupIssue = nullptr;
    CRMNotice* m_unknownSources = nullptr;
    AEmpty* m_noCalls = nullptr;
    QVBoxLayout* m_noCallsSlot = nullptr;
    CallsTableModel* m_rows = nullptr;
    CallsTableDelegate* m_delegate = nullptr;
    QTableView* m_table = nullptr;
    QPointer<QDialog> m_sheet;
};

} // namespace quorvane
