/*
 * Lays out the form for one catalogue item and works it through a controller of its own. The
 * widgets hold the typed values until the add button is pressed; then they are copied to the
 * controller, which checks the price and calls the store. Success closes the dialog, while a
 * failure comes back through the issue signal, fills the red line and leaves the form as typed.
 * The first show sets the currency from the account.
 */
#include "pages/catalogue/ProductEntrySheet.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "pages/catalogue/CatalogueSheetParts.h"
#include "platform/Font.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quorvane {

using namespace Qt::StringLiterals;

ProductEntrySheet::ProductEntrySheet(TenantStore& tenant, QWidget* parent)
    : QDialog(parent)
    , m_controller(tenant)
{
    // Both accept() and reject() close the dialog, so the opener needs no pointer to delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(u"Add product or service"_s);
    // With 28 pixels of margin on both sides, the fields share 600 - 56 = 544 pixels.
    setFixedWidth(600);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);

    column->addWidget(sheet::title(u"Add product or service"_s, this));

    m_name = new QLineEdit(this);
    m_name->setObjectName(u"product-name"_s);
    m_name->setPlaceholderText(u"Name"_s);
    column->addWidget(m_name);

    auto* priceRow = new QHBoxLayout;
    m_price = new QLineEdit(this);
    m_price->setObjectName(u"product-price"_s);
    m_price->setPlaceholderText(u"Price (for example 85.00)"_s);
    priceRow->addWidget(m_price, 1);
    // Label and picker sit in one 170-pixel widget, so the price field's stretch takes the rest of
    // the row.
    auto* picker = new QWidget(this);
    picker->setFixedWidth(170);
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->addWidget(kit::label(u"Currency"_s, appFont(13), kit::ink, picker));
    m_currency = sheet::currencyPicker(picker);
    pickerRow->addWidget(m_currency, 1);
    priceRow->addWidget(picker);
    column->addLayout(priceRow);

    m_category = new QLineEdit(this);
    m_category->setPlaceholderText(u"Category (optional)"_s);
    column->addWidget(m_category);

    auto* describe = new QVBoxLayout;
    describe->setSpacing(6);
    describe->addWidget(kit::label(u"Description"_s, appFont(13, QFont::Bold), kit::ink, this));
    m_description = new QPlainTextEdit(this);
    m_description->setFixedHeight(100);
    // Tab moves on to the next field instead of being typed into the description.
    m_description->setTabChangesFocus(true);
    m_description->setStyleSheet(
        u"QPlainTextEdit { border: 1px solid %1; border-radius: 6px; }"_s.arg(kit::hairline.name()));
    describe->addWidget(m_description);
    column->addLayout(describe);

    column->addWidget(
        sheet::note(u"Use a fixed price. Add taxes, exclusions or conditions to the description."_s, 10, this));

    m_issue = sheet::issueLine(this);
    column->addWidget(m_issue);

    auto* bottom = new QHBoxLayout;
    auto* cancel = new QPushButton(u"Cancel"_s, this);
    sheet::neverDefault(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cancel);
    bottom->addStretch(1);
    auto* addButton = new QPushButton(u"Add to catalogue"_s, this);
    addButton->setObjectName(u"approve-manual-product"_s);
    sheet::makeMainAction(addButton);
    connect(addButton, &QPushButton::clicked, this, &ProductEntrySheet::add);
    bottom->addWidget(addButton);
    column->addLayout(bottom);

    connect(&m_controller, &ProductEntryController::issueChanged, this, [this](const QString& issue) {
        sheet::showIssue(m_issue, issue);
        // The issue line comes and goes, so the height is refitted; the width stays at the fixed
        // 600.
        adjustSize();
    });
}

void ProductEntrySheet::showEvent(QShowEvent* event)
{
    // A dialog can get more than one show event, for example after being minimised; a second
    // preselection would overwrite the currency the user picked.
    if (!m_shown) {
        m_shown = true;
        m_controller.shown();
        sheet::pickCurrency(m_currency, m_controller.currency());
    }
    QDialog::showEvent(event);
}

void ProductEntrySheet::add()
{
    m_controller.setName(m_name->text());
    m_controller.setPrice(m_price->text());
    m_controller.setCategory(m_category->text());
    m_controller.setDescription(m_description->toPlainText());
    m_controller.setCurrency(m_currency->currentText());
    // A false result needs no handling here: the issue signal has already filled the red line.
    if (m_controller.add())
        accept();
}

} // namespace quorvane
