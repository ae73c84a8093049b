#pragma once

#include "pages/catalogue/WebsiteImportController.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quorvane {

class AEmpty;

// "Import from website": the owner pastes one public page's address, the page is read once, and its
// explicit prices wait for review and approval. Window-modal, opened with open(); closing it in any
// way stops a read still running. Deletes itself when closed.
class WebsiteImportSheet final : public QDialog {
    Q_OBJECT

public:
    WebsiteImportSheet(TenantStore& tenant, QList<CatalogueEntry> reviewing, QWidget* parent,
                       WebsiteImportController::FetcherFactory makeFetcher = systemFetcher());

    WebsiteImportController& controller() { return m_controller; }
    static WebsiteImportController::FetcherFactory systemFetcher();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildRows();

    WebsiteImportController m_controller;
    bool m_shown = false;
    QLineEdit* m_address;
    QPushButton* m_scan;
    QComboBox* m_currency;
    QWidget* m_progress;
    QLabel* m_issue;
    AEmpty* m_nothingFound;
    QWidget* m_review;
    QLabel* m_caption;
    QVBoxLayout* m_rows;
    QList<Uuid> m_rowIds;
    QList<QCheckBox*> m_checks;
    QPushButton* m_approve;
};

} // namespace quorvane
