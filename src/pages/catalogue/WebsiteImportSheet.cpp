/*
 * Builds the dialog that takes one web address, shows what the scan found and lets the owner
 * approve it. The widgets hold no import state of their own: edits and clicks go to the
 * controller, its changed signal comes back, and refresh() copies the controller's whole state
 * onto the widgets. Review rows are made anew only when the candidates' ids change; otherwise just
 * their check marks are set. The constructor must create every widget before its first refresh(),
 * which touches nearly all of them.
 */
#include "pages/catalogue/WebsiteImportSheet.h"

#include "core/tenant/TenantStore.h"
#include "core/workspace/Money.h"
#include "kit/AEmpty.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "pages/catalogue/CatalogueSheetParts.h"
#include "platform/Font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

namespace quorvane {

using namespace Qt::StringLiterals;

namespace {

// A QPushButton inside a QDialog is auto-default, so Enter could press it. Buttons made here go
// through sheet::neverDefault; the approve button is made apart because it takes
// sheet::makeMainAction instead.
QPushButton* button(const QString& text, QWidget* parent)
{
    auto* result = new QPushButton(text, parent);
    sheet::neverDefault(result);
    return result;
}

} // namespace

// Returns a recipe rather than a fetcher: each call of the factory makes a new CatalogueFetcher on
// the system transport. The constructor uses it as its default argument, so a caller can pass
// another factory in its place.
WebsiteImportController::FetcherFactory WebsiteImportSheet::systemFetcher()
{
    return [] { return std::make_unique<CatalogueFetcher>(CatalogueFetcher::Transport::system()); };
}

// Create the sheet with new: WA_DeleteOnClose makes Qt delete it on closing, so a caller must not
// keep a plain pointer to it beyond that.
WebsiteImportSheet::WebsiteImportSheet(TenantStore& tenant, QList<CatalogueEntry> reviewing, QWidget* parent,
                                       WebsiteImportController::FetcherFactory makeFetcher)
    : QDialog(parent)
    , m_controller(tenant, std::move(reviewing), std::move(makeFetcher))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(u"Import from website"_s);
    setFixedWidth(760);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);

    column->addWidget(sheet::title(u"Import from website"_s, this));
    column->addWidget(
        sheet::note(u"Paste a public product, service or menu page. Tevo reads the page once, finds up to 20 "
                    "explicit prices and waits for your approval."_s,
                    13, this));

    auto* addressRow = new QHBoxLayout;
    m_address = new QLineEdit(this);
    m_address->setObjectName(u"import-url"_s);
    m_address->setPlaceholderText(u"https://www.example.com/services"_s);
    // textEdited fires for the owner's typing and pasting but not for setText(), so filling the
    // field from code does not reach the controller.
    connect(m_address, &QLineEdit::textEdited, &m_controller, &WebsiteImportController::setAddress);
    addressRow->addWidget(m_address, 1);
    m_scan = button(u"Find items"_s, this);
    m_scan->setObjectName(u"scan-products"_s);
    connect(m_scan, &QPushButton::clicked, &m_controller, &WebsiteImportController::scan);
    addressRow->addWidget(m_scan);
    column->addLayout(addressRow);

    auto* currencyRow = new QHBoxLayout;
    currencyRow->addWidget(kit::label(u"Currency when the page only uses $"_s, appFont(13), kit::ink, this));
    m_currency = sheet::currencyPicker(this);
    connect(m_currency, &QComboBox::currentTextChanged, &m_controller, &WebsiteImportController::setCurrency);
    currencyRow->addWidget(m_currency);
    currencyRow->addStretch(1);
    column->addLayout(currencyRow);

    // The bar and its text share one container, so refresh() shows or hides them, and the space
    // they take, with a single call.
    m_progress = new QWidget(this);
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(m_progress);
    // Equal minimum and maximum put the bar in Qt's busy mode: it moves without claiming a
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(120, 6);
    progressRow->addWidget(spinner);
    QLabel* reading = sheet::note(u"Reading public page…"_s, 13, m_progress);
    reading->setWordWrap(false);
    progressRow->addWidget(reading);
    progressRow->addStretch(1);
    column->addWidget(m_progress);

    m_issue = sheet::issueLine(this);
    column->addWidget(m_issue);

    m_nothingFound = new AEmpty(u"doc.text.magnifyingglass"_s, u"No fixed prices found"_s,
                                u"Try a specific services page, or add items manually. JavaScript-only pages, sign-in "
                                "sites, price ranges and PDFs are not supported."_s,
                                QString(), {}, this);
    column->addWidget(m_nothingFound);

    m_review = new QWidget(this);
    auto* review = new QVBoxLayout(m_review);
    review->setContentsMargins(0, 0, 0, 0);
    review->setSpacing(18);
    review->addWidget(
        sheet::note(u"Review every price and description. Nothing has been added yet. Uncheck unwanted items; "
                    "existing normalized names will be skipped."_s,
                    12, m_review));
    auto* selectionRow = new QHBoxLayout;
    QPushButton* selectAll = button(u"Select all"_s, m_review);
    connect(selectAll, &QPushButton::clicked, &m_controller, &WebsiteImportController::selectAll);
    selectionRow->addWidget(selectAll);
    QPushButton* clear = button(u"Clear selection"_s, m_review);
    connect(clear, &QPushButton::clicked, &m_controller, &WebsiteImportController::clearSelection);
    selectionRow->addWidget(clear);
    selectionRow->addStretch(1);
    m_caption = sheet::note(QString(), 10, m_review);
    m_caption->setWordWrap(false);
    selectionRow->addWidget(m_caption);
    review->addLayout(selectionRow);

    auto* scroll = new QScrollArea(m_review);
    // The list scrolls inside a fixed height, so the sheet does not grow with the number of items.
    // The vertical bar stays on, which keeps the text width the same for short and long lists.
    scroll->setFixedHeight(260);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 12, 0);
    m_rows->setSpacing(12);
    // This stretch stays the last item of the layout and pushes the rows to the top. rebuildRows()
    // relies on it: it inserts before it and leaves one item when clearing.
    m_rows->addStretch(1);
    scroll->setWidget(list);
    review->addWidget(scroll);
    column->addWidget(m_review);

    auto* bottom = new QHBoxLayout;
    QPushButton* cancel = button(u"Cancel"_s, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cancel);
    bottom->addStretch(1);
    // Made without a text: the title depends on the controller's state and is first set by the
    // refresh() that ends the constructor.
    m_approve = new QPushButton(this);
    m_approve->setObjectName(u"approve-import"_s);
    sheet::makeMainAction(m_approve);
    // The sheet closes only when approve() returns true; on false it stays open with its rows.
    connect(m_approve, &QPushButton::clicked, this, [this] {
        if (m_controller.approve())
            accept();
    });
    bottom->addWidget(m_approve);
    column->addLayout(bottom);

    connect(&m_controller, &WebsiteImportController::changed, this, &WebsiteImportSheet::refresh);
    // No changed signal has come yet, so the first state is drawn by hand. Keep this call last:
    // the widget pointers have no initial values, and refresh() uses them unchecked.
    refresh();
}

// A dialog gets a show event each time it is shown again after being hidden, so the flag lets the
// controller hear of the first one only.
void WebsiteImportSheet::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        m_controller.shown();
    }
    QDialog::showEvent(event);
}

void WebsiteImportSheet::done(int result)
{
    // Cancel, Escape, closing the window and approval all end here: no read outlives the sheet.
    m_controller.cancel();
    QDialog::done(result);
}

void WebsiteImportSheet::refresh()
{
    const bool busy = m_controller.busy();
    m_address->setEnabled(!busy);
    m_scan->setText(m_controller.scanTitle());
    m_scan->setEnabled(m_controller.canScan());
    sheet::pickCurrency(m_currency, m_controller.currency());
    m_currency->setEnabled(m_controller.canPickCurrency());
    m_progress->setVisible(busy);
    sheet::showIssue(m_issue, m_controller.issue());
    m_nothingFound->setVisible(m_controller.showsNothingFound());
    m_review->setVisible(!m_controller.candidates().isEmpty());
    m_caption->setText(m_controller.selectedCaption());
    m_approve->setText(m_controller.approveTitle());
    m_approve->setEnabled(m_controller.canApprove());
    rebuildRows();
    // m_checks and m_rowIds run in step: the box at index 2 belongs to the id at index 2. The
    // blocker keeps setChecked() from emitting toggled, which would send the controller's own
    // state back to it as if the owner had clicked.
    for (qsizetype i = 0; i < m_checks.size(); ++i) {
        const QSignalBlocker quiet(m_checks[i]);
        m_checks[i]->setChecked(m_controller.isSelected(m_rowIds[i]));
    }
    // The height follows the state; the layout must see the visibility changes above first.
    layout()->activate();
    adjustSize();
}

void WebsiteImportSheet::rebuildRows()
{
    QList<Uuid> ids;
    for (const CatalogueEntry& entry : m_controller.candidates())
        ids.append(entry.id());
    // With the same ids in the same order the rows stay, so a mere change of selection does not
    // destroy check boxes, possibly the very one being clicked. Only ids are compared: texts,
    // prices and the catalogue note remain as they were when the row was built.
    if (ids == m_rowIds)
        return;
    // Three candidates make three rows and three rules, seven items with the stretch; six are
    // taken out. takeAt() hands the item over to the caller, and deleting a layout item does not
    // delete its widget, so both are deleted here.
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_rowIds = ids;
    m_checks.clear();
    QWidget* list = m_rows->parentWidget();
    // Counts upwards so that everything lands before the stretch: the first entry takes places 0
    // and 1 for its row and rule, the second 2 and 3.
    int at = 0;
    for (const CatalogueEntry& entry : m_controller.candidates()) {
        auto* row = new QWidget(list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* check = new QCheckBox(row);
        check->setAccessibleName(entry.item.name);
        const Uuid id = entry.id();
        // The id is captured by value because the handler outlives the loop's entry. The
        // controller is the connection's context: as a member it is destroyed before the child
        // widgets, and the connection goes with it.
        connect(check, &QCheckBox::toggled, &m_controller, [this, id](bool on) { m_controller.setSelected(id, on); });
        line->addWidget(check, 0, Qt::AlignTop);
        m_checks.append(check);

        auto* stack = new QVBoxLayout;
        stack->setSpacing(5);
        auto* head = new QHBoxLayout;
        QLabel* name = kit::label(entry.item.name, appFont(13, QFont::Bold), kit::ink, row);
        name->setWordWrap(true);
        head->addWidget(name, 1);
        head->addWidget(kit::label(money(entry.item.cents, entry.currency), appFont(13), kit::ink, row), 0,
                        Qt::AlignTop);
        stack->addLayout(head);
        if (!entry.item.details.isEmpty()) {
            QLabel* details = sheet::note(entry.item.details, 10, row);
            // At most four lines of details show; with a line spacing of 14 that is 56 pixels. Top
            // alignment keeps the beginning of a longer text in view.
            details->setMaximumHeight(details->fontMetrics().lineSpacing() * 4);
            details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            stack->addWidget(details);
        }
        if (m_controller.alreadyInCatalogue(entry))
            stack->addWidget(
                kit::label(u"Already in catalogue · will be skipped"_s, appFont(10), kit::color(Tint::Orange), row));
        line->addLayout(stack, 1);
        m_rows->insertWidget(at++, row);

        m_rows->insertWidget(at++, kit::rule(list));
    }
}

} // namespace quorvane
