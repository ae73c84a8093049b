#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class AddedRowDelegate;
class ApprovedListModel;
class CRM;
class LiveHub;
class SegmentedPicker;
struct CatalogGroup;
class TenantStore;

// The Products & Services page: the server catalogue read-only, counted, filtered by kind and text and
// listed in one card per category; below it the items approved on this computer with a quick-add row and instant
// removal. Writes only to the account store.
class ProductsScreen final : public QWidget {
    Q_OBJECT
public:
    ProductsScreen(CRM& crm, TenantStore& tenant, LiveHub& hub, QWidget* parent = nullptr);

    void quickAdd();
    void removeAt(int row);

    ApprovedListModel* addedModel() const { return m_addedModel; }
    QLineEdit* searchField() const { return m_search; }

private:
    void showServer();
    QWidget* groupCard(const CatalogGroup& group);
    void showTiles();
    void showStatus();
    void showAdded();
    void openImport();

    CRM& m_crm;
    TenantStore& m_tenant;
    LiveHub& m_hub;
    QString m_kind = QStringLiteral("All");

    QHBoxLayout* m_tiles;
    QLineEdit* m_search;
    SegmentedPicker* m_kindPicker;
    QLabel* m_issue;
    QVBoxLayout* m_statusSlot;
    QWidget* m_status = nullptr;
    QVBoxLayout* m_groups;
    qsizetype m_shown = 0; // server items in the category cards
    QLineEdit* m_quickName;
    QLineEdit* m_quickPrice;
    QPushButton* m_quickAdd;
    ApprovedListModel* m_addedModel;
    QListView* m_addedList;
    QLabel* m_nothing;
};

} // namespace quorvane
