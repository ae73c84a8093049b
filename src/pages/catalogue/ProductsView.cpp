/*
 * Assembles the catalogue panel and keeps it in step with two sources: the tenant store, which
 * holds the approved entries, and the refresher's snapshot, which holds the server's items. Quick
 * adds and removals go through the catalogue rules to the store and do not edit the list directly;
 * the store's change signal then rebuilds the rows, the count and the empty states. Searching
 * narrows the shown rows without touching the store. Both sources are also read once at the end of
 * construction, before any signal arrives.
 */
#include "pages/catalogue/ProductsView.h"

#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "kit/AEmpty.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/Panel.h"
#include "pages/catalogue/ApprovedListModel.h"
#include "pages/catalogue/ApprovedRowDelegate.h"
#include "pages/catalogue/CatalogueRules.h"
#include "pages/catalogue/CatalogueSheetParts.h"
#include "pages/catalogue/ProductEntrySheet.h"
#include "pages/catalogue/WebsiteImportSheet.h"
#include "pages/products/ServerItemsModel.h"
#include "pages/products/ServerRowDelegate.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

// Hands the address to the desktop's handler for it. This is the constructor's default; a caller
// can pass another function to receive the links instead.
ProductsView::UrlOpener ProductsView::systemOpener()
{
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

ProductsView::ProductsView(CRM& crm, TenantStore& tenant, QWidget* parent, UrlOpener openUrl)
    : QWidget(parent)
    , m_crm(crm)
    , m_tenant(tenant)
    , m_openUrl(std::move(openUrl))
{
    const QColor secondary = kit::color(Tint::Secondary);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* quickRow = new QHBoxLayout;
    m_quickName = new QLineEdit(content);
    m_quickName->setObjectName(QStringLiteral("quick-name"));
    m_quickName->setPlaceholderText(QStringLiteral("Service name"));
    m_quickPrice = new QLineEdit(content);
    m_quickPrice->setObjectName(QStringLiteral("quick-price"));
    m_quickPrice->setPlaceholderText(QStringLiteral("Price"));
    m_quickPrice->setFixedWidth(100);
    auto* addService = new QPushButton(QStringLiteral("Add service ↵"), content);
    addService->setObjectName(QStringLiteral("quick-add"));
    kit::makeProminent(addService);
    quickRow->addWidget(m_quickName, 1);
    quickRow->addWidget(m_quickPrice);
    quickRow->addWidget(addService);
    column->addLayout(quickRow);
    connect(m_quickPrice, &QLineEdit::returnPressed, this, &ProductsView::quickAdd);
    connect(addService, &QPushButton::clicked, this, &ProductsView::quickAdd);

    m_server = new QWidget(content);
    auto* serverColumn = new QVBoxLayout(m_server);
    serverColumn->setContentsMargins(0, 0, 0, 0);
    serverColumn->setSpacing(6);
    serverColumn->addWidget(
        kit::label(QStringLiteral("Server catalogue · read-only"), appFont(13, QFont::DemiBold), kit::ink, m_server));
    m_serverModel = new ServerItemsModel(this);
    // The currency is a callback rather than a copy, so the delegate can follow a preference
    // changed later without being rebuilt.
    auto* serverDelegate = new ServerRowDelegate(
        *m_serverModel, ServerRowDelegate::Look::compact, [this] { return m_tenant.data().preferences.currency; },
        this);
    m_serverList = sheet::rowList(m_serverModel, serverDelegate, m_server);
    m_serverList->setObjectName(QStringLiteral("server-catalogue"));
    // Lets the view measure one row for all, which holds as long as the delegate gives each row
    // the same height.
    m_serverList->setUniformItemSizes(true);
    // At most a handful of rows tall; a long server catalogue scrolls inside the block.
    m_serverList->setMaximumHeight(serverDelegate->rowHeight() * 6);
    serverColumn->addWidget(m_serverList);
    serverColumn->addWidget(kit::rule(m_server));
    column->addWidget(m_server);

    auto* searchRow = new QHBoxLayout;
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("products-search"));
    m_search->setPlaceholderText(QStringLiteral("Search products and services"));
    const IconRegistry& icons = IconRegistry::standard();
    auto* add = new QPushButton(icons.icon(QStringLiteral("plus"), 14, Qt::white), QStringLiteral("Add"), content);
    add->setObjectName(QStringLiteral("add-product"));
    kit::makeProminent(add);
    auto* import = new QPushButton(icons.icon(QStringLiteral("globe"), 14, kit::ink),
                                   QStringLiteral("Import from website"), content);
    import->setObjectName(QStringLiteral("import-products"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(add);
    searchRow->addWidget(import);
    column->addLayout(searchRow);
    // Each edit filters again from the store's full list, so deleting a letter brings rows back.
    connect(m_search, &QLineEdit::textChanged, this, &ProductsView::showEntries);
    // Each click makes a new sheet that deletes itself on close, so no pointer is kept.
    connect(add, &QPushButton::clicked, this, [this] { (new ProductEntrySheet(m_tenant, this))->open(); });
    connect(import, &QPushButton::clicked, this, [this] { (new WebsiteImportSheet(m_tenant, {}, this))->open(); });

    m_count = kit::label(QString(), appFont(11), secondary, content);
    m_count->setObjectName(QStringLiteral("approved-count"));
    column->addWidget(m_count);
    QLabel* note = kit::label(QStringLiteral("This is the catalogue Tevo will use to explain your services. "
                                             "Phone-agent publishing is not connected in Phase 1."),
                              appFont(13), secondary, content);
    note->setWordWrap(true);
    column->addWidget(note);

    const QString hint = QStringLiteral("Enter a fixed price manually or review items found on your public website.");
    // Two separate empty states: an empty catalogue invites a first entry, an unmatched search
    // says so. showEntries() shows at most one of them.
    m_first = new AEmpty(QStringLiteral("tag"), QStringLiteral("Add your first service"), hint, {}, {}, content);
    m_noMatch = new AEmpty(QStringLiteral("tag"), QStringLiteral("No matching items"), hint, {}, {}, content);
    column->addWidget(m_first);
    column->addWidget(m_noMatch);

    m_model = new ApprovedListModel(this);
    m_delegate = new ApprovedRowDelegate(*m_model, this);
    m_list = sheet::rowList(m_model, m_delegate, content);
    m_list->setObjectName(QStringLiteral("approved-list"));
    m_list->setMinimumHeight(160);
    column->addWidget(m_list, 1);
    connect(m_delegate, &ApprovedRowDelegate::removeClicked, this, &ProductsView::confirmRemoval);
    // The row counts within the filtered rows, so it is looked up in the model, not in the store's
    // list. An entry without a usable https source gives no link, and the click does nothing.
    connect(m_delegate, &ApprovedRowDelegate::sourceClicked, this, [this](int row) {
        if (const auto url = catalogue::sourceLink(m_model->entry(row)))
            m_openUrl(*url);
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(QStringLiteral("Approved catalogue"), content, this));

    // Adding and removing leave the redraw to this signal. The server rows get a repaint because
    // their currency comes from the same store data.
    connect(&tenant, &TenantStore::dataChanged, this, [this] {
        showEntries();
        m_serverList->viewport()->update();
    });
    connect(&tenant, &TenantStore::readyChanged, this, [this](bool ready) { setEnabled(ready); });
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, &ProductsView::showServer);

    // These run last because they touch widgets and models made above; without them the panel
    // would show no data until the first signal.
    setEnabled(tenant.ready());
    showServer();
    showEntries();
}

// The shortcut reason makes QLineEdit select any text already in the field, so the next typing
// replaces it.
void ProductsView::focusName() { m_quickName->setFocus(Qt::ShortcutFocusReason); }

// Replaces all server rows from the current snapshot. With an empty live catalogue the heading,
// list and dividing rule disappear together, since they share one container.
void ProductsView::showServer()
{
    m_serverModel->setItems(m_crm.refresher().snapshot().liveCatalog);
    m_server->setVisible(!m_crm.refresher().snapshot().liveCatalog.isEmpty());
}

// Filters from scratch, then chooses between the list and the two empty states. With 12 stored
// entries and a search that matches 3, the list shows 3 rows while the count still says 12; with
// no match the list gives way to the no-match message.
void ProductsView::showEntries()
{
    const QList<CatalogueEntry>& all = m_tenant.data().catalogue;
    const QList<CatalogueEntry> shown = catalogue::filtered(all, m_search->text());
    m_model->setEntries(shown);
    m_count->setText(QString::number(all.size())
                     + QStringLiteral(" approved items · saved for this account on this computer"));
    m_first->setVisible(shown.isEmpty() && m_search->text().isEmpty());
    m_noMatch->setVisible(shown.isEmpty() && !m_search->text().isEmpty());
    m_list->setVisible(!shown.isEmpty());
}

void ProductsView::quickAdd()
{
    switch (catalogue::quickAdd(m_tenant, m_quickName->text(), m_quickPrice->text(), catalogue::panelQuickAdd())) {
    case catalogue::QuickAddOutcome::invalidInput:
        m_tenant.setNotice(QStringLiteral("Enter a service name and a valid non-negative price."));
        break;
    case catalogue::QuickAddOutcome::added:
        // A duplicate name lands here too, skipped by the store, and clears the row just the same.
        m_quickName->clear();
        m_quickPrice->clear();
        focusName();
        break;
    case catalogue::QuickAddOutcome::refused:
        // The typed text stays for another try; the store's own error holds the reason.
        break;
    }
}

void ProductsView::confirmRemoval(int row)
{
    // The id is taken now because open() does not block: a store change while the dialog is up can
    // put another entry at this row.
    const Uuid id = m_model->entry(row).id();
    m_dialog = new QMessageBox(QMessageBox::Warning, QStringLiteral("Remove this item from the approved catalogue?"),
                               QStringLiteral("Remove this item from the approved catalogue?"), QMessageBox::NoButton,
                               this);
    m_dialog->setObjectName(QStringLiteral("remove-dialog"));
    m_dialog->setTextFormat(Qt::PlainText);
    QPushButton* remove = m_dialog->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    m_dialog->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QMessageBox::buttonClicked, this, [this, remove, id](QAbstractButton* clicked) {
        if (clicked == remove)
            catalogue::remove(m_tenant, id);
    });
    // Closing deletes the box, so the pointer is cleared to keep removalDialog() from returning a
    // dead object.
    connect(m_dialog, &QObject::destroyed, this, [this] { m_dialog = nullptr; });
    m_dialog->open();
}

} // namespace quorvane
