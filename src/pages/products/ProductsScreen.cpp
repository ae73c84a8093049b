/*
 * Builds the page once in the constructor and afterwards refills its parts when a signal arrives.
 * A new CRM snapshot, a search edit or a kind choice runs showServer(), which rebuilds the
 * category cards, counts their items in m_shown and ends in showStatus(), which reads that count
 * to pick a message. Edits of the local entries go to the tenant store and come back through its
 * dataChanged signal, which refreshes the added list and the tiles. The CRM, the store and the hub
 * are held by reference and must outlive the page.
 */
#include "pages/products/ProductsScreen.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "hub/LiveHub.h"
#include "kit/ACard.h"
#include "kit/AEmpty.h"
#include "kit/AKpi.h"
#include "kit/ASkeleton.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/ScreenHeader.h"
#include "kit/SegmentedPicker.h"
#include "pages/PageContext.h"
#include "pages/catalogue/AddedRowDelegate.h"
#include "pages/catalogue/ApprovedListModel.h"
#include "pages/catalogue/CatalogueSheetParts.h"
#include "pages/catalogue/ProductEntrySheet.h"
#include "pages/catalogue/WebsiteImportSheet.h"
#include "pages/products/ProductsRules.h"
#include "pages/products/ServerItemsModel.h"
#include "pages/products/ServerRowDelegate.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace quorvane {

ProductsScreen::ProductsScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , m_crm(context.crm)
    , m_tenant(context.tenant)
    , m_hub(context.hub)
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the content width the same when a filter makes the page
    // shorter than the window.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);
    const IconRegistry& icons = IconRegistry::standard();
    const QColor secondary = kit::color(Tint::Secondary);

    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    auto* import = new QPushButton(icons.icon(QStringLiteral("globe"), 14, kit::ink),
                                   QStringLiteral("Import from website"), actions);
    import->setObjectName(QStringLiteral("products-import"));
    auto* add = new QPushButton(icons.icon(QStringLiteral("plus"), 14, Qt::white), QStringLiteral("Add"), actions);
    add->setObjectName(QStringLiteral("products-add"));
    // Ctrl+N is the Go menu's "Add service", which opens the same sheet from every page: a second
    // owner here would make the key ambiguous and do nothing.
    kit::makeProminent(add);
    actionRow->addWidget(import);
    actionRow->addWidget(add);
    connect(import, &QPushButton::clicked, this, &ProductsScreen::openImport);
    connect(add, &QPushButton::clicked, this, [this] { (new ProductEntrySheet(m_tenant, this))->open(); });
    column->addWidget(new ScreenHeader(QStringLiteral("Products & Services"),
                                       QStringLiteral("Loaded from your Quorvane CRM. Tevo uses these to explain your "
                                                      "services on calls."),
                                       actions, body));

    m_tiles = new QHBoxLayout;
    m_tiles->setSpacing(12);
    column->addLayout(m_tiles);

    auto* filters = new QHBoxLayout;
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("products-search"));
    m_search->setPlaceholderText(QStringLiteral("Search products and services  ")
                                 + QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText));
    m_search->addAction(icons.icon(QStringLiteral("magnifyingglass"), 14, secondary), QLineEdit::LeadingPosition);
    m_search->setMaximumWidth(360);
    // HexArgb writes the alpha into the colour as #AARRGGBB, which style sheets read. The plain
    // form would drop it and paint the field solid white instead of 5 per cent white.
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 9px; padding: 6px; }")
            .arg(kit::faded(Qt::white, 0.05).name(QColor::HexArgb)));
    // The order of the titles is a contract with the list in the chosen handler, which turns the
    // index back into text. Index 0 matches the initial m_kind, so the first showServer() agrees
    // with the picker.
    m_kindPicker = new SegmentedPicker({QStringLiteral("All"), QStringLiteral("Services"), QStringLiteral("Products")},
                                       240, body);
    m_kindPicker->setObjectName(QStringLiteral("products-kind"));
    m_kindPicker->setCurrent(0);
    m_issue = kit::label(QString(), appFont(11), kit::color(Tint::Orange), body);
    m_issue->setObjectName(QStringLiteral("products-issue"));
    filters->addWidget(m_search, 1);
    filters->addWidget(m_kindPicker);
    filters->addStretch(1);
    filters->addWidget(m_issue);
    column->addLayout(filters);
    connect(m_search, &QLineEdit::textChanged, this, &ProductsScreen::showServer);
    connect(m_kindPicker, &SegmentedPicker::chosen, this, [this](int index) {
        // Index 1 gives "Services", which kindOf() turns into Kind::services. at() requires an
        // index within the three titles.
        m_kind = QStringList{QStringLiteral("All"), QStringLiteral("Services"), QStringLiteral("Products")}.at(index);
        showServer();
    });

    m_statusSlot = new QVBoxLayout;
    column->addLayout(m_statusSlot);

    m_groups = new QVBoxLayout;
    m_groups->setSpacing(16);
    column->addLayout(m_groups);

    auto* added = new QWidget;
    auto* addedColumn = new QVBoxLayout(added);
    addedColumn->setContentsMargins(0, 0, 0, 0);
    addedColumn->setSpacing(10);
    auto* quickRow = new QHBoxLayout;
    m_quickName = new QLineEdit(added);
    m_quickName->setObjectName(QStringLiteral("products-quick-name"));
    m_quickName->setPlaceholderText(QStringLiteral("Service name"));
    m_quickPrice = new QLineEdit(added);
    m_quickPrice->setObjectName(QStringLiteral("products-quick-price"));
    m_quickPrice->setPlaceholderText(QStringLiteral("Price"));
    m_quickPrice->setFixedWidth(110);
    m_quickAdd = new QPushButton(QStringLiteral("Add ↩"), added);
    m_quickAdd->setObjectName(QStringLiteral("products-quick-add"));
    quickRow->addWidget(m_quickName, 1);
    quickRow->addWidget(m_quickPrice);
    quickRow->addWidget(m_quickAdd);
    addedColumn->addLayout(quickRow);
    const auto enableAdd = [this] {
        m_quickAdd->setEnabled(!m_quickName->text().isEmpty() && !m_quickPrice->text().isEmpty());
    };
    connect(m_quickName, &QLineEdit::textChanged, this, enableAdd);
    connect(m_quickPrice, &QLineEdit::textChanged, this, enableAdd);
    // No textChanged has fired yet, so the button's first state, disabled, has to be set by hand.
    enableAdd();
    // Return in the price field works even while the button is disabled, so quickAdd() can run
    // with a blank field.
    connect(m_quickPrice, &QLineEdit::returnPressed, this, &ProductsScreen::quickAdd);
    connect(m_quickAdd, &QPushButton::clicked, this, &ProductsScreen::quickAdd);

    m_addedModel = new ApprovedListModel(this);
    auto* addedDelegate = new AddedRowDelegate(*m_addedModel, this);
    m_addedList = sheet::rowList(m_addedModel, addedDelegate, added);
    m_addedList->setObjectName(QStringLiteral("products-added"));
    m_addedList->setUniformItemSizes(true);
    // The list does not scroll by itself: showAdded() makes it as tall as its rows and the page
    // scrolls around it.
    m_addedList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    addedColumn->addWidget(m_addedList);
    connect(addedDelegate, &AddedRowDelegate::removeClicked, this, &ProductsScreen::removeAt);
    m_nothing = kit::label(QStringLiteral("Nothing added yet."), appFont(12), secondary, added);
    addedColumn->addWidget(m_nothing);
    auto* addedCard = new ACard(QStringLiteral("Added on this computer"),
                                QStringLiteral("Approved items you added here or imported from a website (max 20 per "
                                               "import, duplicates skipped)."),
                                20, added, body);
    addedCard->setObjectName(QStringLiteral("products-added-card"));
    column->addWidget(addedCard);
    column->addStretch(1);
    scroll->setWidget(body);

    // A snapshot replaces the catalogue, so the cards, the figures and the names behind the "Also
    // in CRM" marks are renewed together; showServer() brings the status card along.
    connect(&context.crm.refresher(), &Refresher::snapshotChanged, this, [this] {
        showServer();
        showTiles();
        m_addedModel->setServerNames(products::serverNames(m_crm.refresher().snapshot().liveCatalog));
    });
    connect(&context.crm.session(), &AccountSession::phaseChanged, this, &ProductsScreen::showStatus);
    connect(&context.crm.refresher(), &Refresher::lastRefreshChanged, this, &ProductsScreen::showStatus);
    const auto showIssue = [this] {
        const auto found = m_crm.refresher().snapshot().issues.constFind(QStringLiteral("Products"));
        m_issue->setVisible(found != m_crm.refresher().snapshot().issues.cend());
        // isVisibleTo(this) reports the flag set just above even while the page itself is hidden,
        // where isVisible() would be false and lose the text. The iterator is read only when an
        // issue was found.
        m_issue->setText(m_issue->isVisibleTo(this) ? QStringLiteral("CRM catalog: ") + *found : QString());
    };
    connect(&context.crm.refresher(), &Refresher::snapshotChanged, this, showIssue);
    showIssue();
    // quickAdd() and removeAt() do not refresh the page themselves; the list and the fourth tile
    // follow from this signal.
    connect(&context.tenant, &TenantStore::dataChanged, this, [this] {
        showAdded();
        showTiles();
    });

    // The signals report later changes only, so whatever is already loaded is shown by these
    // direct calls.
    m_addedModel->setServerNames(products::serverNames(context.crm.refresher().snapshot().liveCatalog));
    showServer();
    showTiles();
    showAdded();
}

void ProductsScreen::openImport() { (new WebsiteImportSheet(m_tenant, {}, this))->open(); }

void ProductsScreen::showTiles()
{
    const QList<ShopCatalogItem>& catalog = m_crm.refresher().snapshot().liveCatalog;
    const auto products = std::count_if(catalog.cbegin(), catalog.cend(), products::isProduct);
    // Same order as the tiles below. With 10 catalogue items, 4 of them products, and 3 local
    // entries the tiles read 10, 6, 4 and 3.
    const qsizetype values[] = {catalog.size(), catalog.size() - products, products, m_tenant.data().catalogue.size()};
    // The tiles stay, so a figure that changes rolls.
    if (m_tiles->count() == 0) {
        const auto tile = [this](const QString& label, const QString& icon, const QColor& tint) {
            m_tiles->addWidget(new AKpi(label, QString(), icon, tint, QString()), 1);
        };
        tile(QStringLiteral("From your CRM"), QStringLiteral("server.rack"), kit::blue);
        tile(QStringLiteral("Services"), QStringLiteral("wrench.and.screwdriver"), kit::color(Tint::Teal));
        tile(QStringLiteral("Products"), QStringLiteral("shippingbox"), kit::color(Tint::Orange));
        tile(QStringLiteral("Added on this computer"), QStringLiteral("laptopcomputer"), kit::color(Tint::Purple));
    }
    // The cast holds because only AKpi widgets are added to this layout; a spacer or another
    // widget in it would break both the cast and the match with values.
    for (int at = 0; at < m_tiles->count(); ++at)
        static_cast<AKpi*>(m_tiles->itemAt(at)->widget())->setValue(QString::number(values[at]));
}

// Rebuilds the cards from the current snapshot, kind and search text. m_shown has to be complete
// before showStatus(), which takes 0 for "No matches".
void ProductsScreen::showServer()
{
    clearLayout(m_groups);
    m_shown = 0;
    // The list from live() is a temporary, but groups() copies the items it needs, so the loop
    // runs over a list of its own.
    for (const CatalogGroup& group : products::groups(
             products::live(m_crm.refresher().snapshot().liveCatalog, products::kindOf(m_kind), m_search->text()))) {
        m_groups->addWidget(groupCard(group));
        m_shown += group.items.size();
    }
    showStatus();
}

QWidget* ProductsScreen::groupCard(const CatalogGroup& group)
{
    auto* model = new ServerItemsModel;
    model->setItems(group.items);
    // The page look prints prices in CAD and leaves the currency callback uncalled, so an empty
    // one will do; the compact look would call it.
    auto* delegate = new ServerRowDelegate(*model, ServerRowDelegate::Look::page, {});
    // The page scrolls as a whole; each list is as tall as its rows and paints only those in view.
    QListView* list = sheet::rowList(model, delegate, nullptr);
    list->setObjectName(QStringLiteral("products-server-list"));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    // Five items at 48 pixels a row give 240 pixels.
    list->setFixedHeight(int(group.items.size()) * delegate->rowHeight());
    // The list now owns both, so they are destroyed together with it when its card goes.
    model->setParent(list);
    delegate->setParent(list);
    const qsizetype count = group.items.size();
    auto* card = new ACard(group.label,
                           QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items")),
                           14, list);
    card->setObjectName(QStringLiteral("products-group"));
    return card;
}

// Shows at most one message, and the first case that applies wins: being signed out comes before
// an empty catalogue, and that before an empty search result.
void ProductsScreen::showStatus()
{
    // Deleting a widget also takes it out of its layout. The pointer is cleared at once, since the
    // function may return without making a new card and the next call would delete the old one
    // twice.
    delete m_status;
    m_status = nullptr;
    const bool empty = m_crm.refresher().snapshot().liveCatalog.isEmpty();
    QWidget* content = nullptr;
    if (m_crm.session().phase() != CRMPhase::signedIn) {
        content = new AEmpty(QStringLiteral("tag"), QStringLiteral("Sign in to load your catalog"),
                             QStringLiteral("Your products and services are already in Quorvane — sign in and they "
                                            "appear here."));
    } else if (empty && !m_crm.refresher().lastRefresh()) {
        // Empty with no refresh done yet means the catalogue is still unknown, so a placeholder
        // stands in for a claim that there are no items.
        content = new ASkeleton(6);
    } else if (empty) {
        content = new AEmpty(QStringLiteral("tag"), QStringLiteral("No catalog items in Quorvane yet"),
                             QStringLiteral("Add services here or import them from your website."),
                             QStringLiteral("Import from website"), [this] { openImport(); });
    } else if (m_shown == 0) {
        // The catalogue has items, but kind, search or the active flag left none.
        content = new AEmpty(QStringLiteral("magnifyingglass"), QStringLiteral("No matches"),
                             QStringLiteral("Try another word."));
    }
    if (!content)
        return;
    m_status = new ACard(QString(), QString(), 20, content, this);
    m_status->setObjectName(QStringLiteral("products-status"));
    m_statusSlot->addWidget(m_status);
}

void ProductsScreen::showAdded()
{
    const QList<CatalogueEntry>& entries = m_tenant.data().catalogue;
    m_addedModel->setEntries(entries);
    m_addedList->setFixedHeight(int(entries.size()) * AddedRowDelegate::rowHeight);
    m_addedList->setVisible(!entries.isEmpty());
    m_nothing->setVisible(entries.isEmpty());
}

// The fields are cleared only after a successful add, so rejected text stays for correction.
// Clearing them fires textChanged, which disables the button again.
void ProductsScreen::quickAdd()
{
    const auto outcome = catalogue::quickAdd(m_tenant, m_quickName->text(), m_quickPrice->text(),
                                             catalogue::pageQuickAdd());
    if (outcome == catalogue::QuickAddOutcome::invalidInput) {
        m_hub.setToast(QStringLiteral("Enter a price like 89.99"));
    } else if (outcome == catalogue::QuickAddOutcome::added) {
        m_quickName->clear();
        m_quickPrice->clear();
    }
}

void ProductsScreen::removeAt(int row)
{
    // A copy, because removing can trigger dataChanged and refill the model before the toast reads
    // the name.
    const CatalogueEntry entry = m_addedModel->entry(row);
    if (catalogue::remove(m_tenant, entry.id()))
        m_hub.setToast(QStringLiteral("Removed ") + entry.item.name);
}

} // namespace quorvane
