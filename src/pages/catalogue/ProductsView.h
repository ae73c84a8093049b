#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QMessageBox;

namespace quorvane {

class AEmpty;
class ApprovedListModel;
class ApprovedRowDelegate;
class CRM;
class ServerItemsModel;
class TenantStore;

// "Approved catalogue": the account's approved fixed prices with a quick-add row, the sheets that add by
// hand or from the website, removal after a confirmation, and the server's catalogue read-only above.
// The whole panel is disabled while the account's record is not open.
class ProductsView final : public QWidget {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    ProductsView(CRM& crm, TenantStore& tenant, QWidget* parent = nullptr, UrlOpener openUrl = systemOpener());

    static UrlOpener systemOpener();

    void quickAdd();
    // Asks whether to remove the entry at `row` of the list shown.
    void confirmRemoval(int row);
    QMessageBox* removalDialog() const { return m_dialog; }
    ApprovedListModel* model() const { return m_model; }
    // The quick-add "Service name" field, where the window's add and search commands put the cursor.
    QLineEdit* nameField() const { return m_quickName; }

private:
    void showEntries();
    void showServer();
    void focusName();

    CRM& m_crm;
    TenantStore& m_tenant;
    UrlOpener m_openUrl;
    QLineEdit* m_quickName;
    QLineEdit* m_quickPrice;
    QLineEdit* m_search;
    QWidget* m_server;
    ServerItemsModel* m_serverModel;
    QListView* m_serverList;
    QLabel* m_count;
    AEmpty* m_first;
    AEmpty* m_noMatch;
    ApprovedListModel* m_model;
    ApprovedRowDelegate* m_delegate;
    QListView* m_list;
    QMessageBox* m_dialog = nullptr;
};

} // namespace quorvane
