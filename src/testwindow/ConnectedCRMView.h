#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "kit/RedrawOnce.h"
#include "testwindow/RecordsRules.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;

namespace quorvane {

class CRM;
class Panel;
class RecordsDrawer;
class RecordsListModel;
class RecordsRowDelegate;
class SegmentedPicker;
class Store;

// The records page of the test workspace window: the client's website leads and shop customers in one
// list, narrowed by segment, a debounced search and the due and stage menus, with one record open in
// the drawer beside it. It changes no record; its only request is a shop customer's history.
class ConnectedCRMView final : public QWidget {
    Q_OBJECT
public:
    // Only a search text left alone this long reaches the filters.
    static constexpr int debounceMs = 150;

    // `bookings` is held for the caller; nothing here depends on it.
    ConnectedCRMView(CRM& crm, Store& store, bool bookings, QWidget* parent = nullptr);

    bool bookings() const { return m_bookings; }
    QString query() const;
    const QString& debounced() const { return m_debounced; }
    const QString& segment() const { return m_segment; }
    const QString& due() const { return m_due; }
    // The due window ("all", "overdue", "next30"); QWidget::window() keeps its own meaning.
    const QString& dueWindow() const { return m_window; }
    const QString& stage() const { return m_stage; }
    const std::optional<CRMCustomer>& selected() const { return m_selected; }
    const std::optional<ShopCustomer>& shop() const { return m_shop; }
    const std::optional<ShopDetail>& detail() const { return m_detail; }
    const QString& detailIssue() const { return m_detailIssue; }

    // The client's lists as the filters leave them now.
    QList<CRMCustomer> rows() const;
    QList<ShopCustomer> shops() const;

    // Shows the lead in the drawer as the list holds it.
    void select(const CRMCustomer& lead);
    // Shows the shop customer in the drawer and loads its history.
    void open(const ShopCustomer& shop);
    void closeDrawer();

    RecordsListModel* model() const { return m_model; }
    QListView* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }

private:
    QWidget* buildFilters();
    QWidget* catBlock(const QString& name, const QString& text, const QString& action, void (ConnectedCRMView::*run)());
    void setSegment(const QString& segment);
    void followFilter(const QString& filter);
    void connectAccount();
    void clearFilters();
    // The segment and the menus as chosen now.
    void showChoices();
    bool nothingLoaded() const;
    // The sign-in prompt, the placeholder rows or the lists, as the client's state asks.
    void showContent();
    void showContentBlocks();
    records::Choices choices() const;
    // Lists the client's records for the choices held now, away from the main thread.
    void relist();
    static QCoro::Task<> derive(QPointer<ConnectedCRMView> self, quint64 generation, records::Choices choices);
    void showListing(records::Listing listing);
    void showDrawer();
    // Another record in the drawer while it is open: the one it showed fades out over the new one.
    void fadeOutShown(bool other);
    static QCoro::Task<> loadHistory(QPointer<ConnectedCRMView> self, QString id);

    CRM& m_crm;
    Store& m_store;
    const bool m_bookings;
    QString m_debounced;
    QString m_segment;
    QString m_due;
    QString m_window;
    QString m_stage;
    std::optional<CRMCustomer> m_selected;
    std::optional<ShopCustomer> m_shop;
    std::optional<ShopDetail> m_detail;
    QString m_detailIssue;
    QTimer m_debounce;
    QTimer m_ages;
    records::Content m_content = records::Content::connect;
    // Renewed by every listing asked for: only the newest is shown.
    quint64 m_generation = 0;
    // However many changes come in one turn of the event loop, they are listed once.
    RedrawOnce m_listLater{this, [this] { relist(); }};

    SegmentedPicker* m_segments = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_dueMenus = nullptr;
    QWidget* m_stageMenu = nullptr;
    QComboBox* m_dueBox = nullptr;
    QComboBox* m_windowBox = nullptr;
    QComboBox* m_stageBox = nullptr;
    QWidget* m_connect = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_empty = nullptr;
    RecordsListModel* m_model = nullptr;
    RecordsRowDelegate* m_delegate = nullptr;
    QListView* m_list = nullptr;
    RecordsDrawer* m_drawer = nullptr;
    Panel* m_drawerPanel = nullptr;
};

} // namespace quorvane
