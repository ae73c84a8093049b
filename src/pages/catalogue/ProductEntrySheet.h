#pragma once

#include "pages/catalogue/ProductEntryController.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quorvane {

// "Add product or service": one catalogue item typed by hand and added, already approved, to the
// account's catalogue. Window-modal, opened with open(); deletes itself when closed.
class ProductEntrySheet final : public QDialog {
    Q_OBJECT

public:
    ProductEntrySheet(TenantStore& tenant, QWidget* parent);

    ProductEntryController& controller() { return m_controller; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void add();

    ProductEntryController m_controller;
    bool m_shown = false;
    QLineEdit* m_name;
    QLineEdit* m_price;
    QComboBox* m_currency;
    QLineEdit* m_category;
    QPlainTextEdit* m_description;
    QLabel* m_issue;
};

} // namespace quorvane
