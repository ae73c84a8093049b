/*
 * Builds the page of leads and shop customers and keeps it in step with the account client, the
 * store's filter and the owner's own choices. A change of segment, menu, search text or snapshot
 * requests m_listLater, which ends in relist(); the filtering runs through runAway() and comes
 * back to showListing(). m_generation joins the two ends: a result whose number is no longer
 * current is dropped. Which block stands on the page is settled apart from the rows, by
 * records::content() through showContent(). The drawer has its own state, m_selected or m_shop,
 * and showDrawer() draws whichever is set.
 */
#include "testwindow/ConnectedCRMView.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "account/OffMainThread.h"
#include "account/Refresher.h"
#include "core/Uuid.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/Colors.h"
#include "kit/EdgeSlide.h"
#include "kit/EscapeCloser.h"
#include "kit/FlowLayout.h"
#include "kit/KitStyle.h"
#include "kit/PageFade.h"
#include "kit/Panel.h"
#include "kit/SegmentedPicker.h"
#include "kit/SkeletonRows.h"
#include "kit/TevoCat.h"
#include "platform/Font.h"
#include "testwindow/RecordsDrawer.h"
#include "testwindow/RecordsListModel.h"
#include "testwindow/RecordsRowDelegate.h"
#include "testwindow/RecordsRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr int segmentsWidth = 380;
// The list's relative ages count on while the page is shown.
constexpr int ageTickMs = 60'000;
// One curve for the slide in, the slide out and the fade between records, so the drawer's
// movements keep the same pace.
const motion::Curve drawerMotion = motion::easeInOut(0.2);

// The order of records::segments is kept, because the picker reports a choice by index and that
// index is looked up in the same array.
QStringList segmentTexts() { return {records::segments.begin(), records::segments.end()}; }

// The text is what the owner sees; the value goes into the item's data, where the change handlers
// read it and showChoices() finds it again with findData().
template <size_t N>
QComboBox* menu(const QString& name, const std::array<records::Choice, N>& choices, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const records::Choice& choice : choices)
        box->addItem(choice.text, choice.value);
    return box;
}

// A menu's label and its box side by side.
QWidget* labelled(const QString& text, QComboBox* box, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(kit::label(text, appFont(13), kit::color(Tint::Secondary), holder));
    // The box may have been made under another parent, or under none as the stage box is; from
    // here on it belongs to the holder and is deleted with it.
    box->setParent(holder);
    row->addWidget(box);
    return holder;
}

} // namespace

// The widgets come first, then the subscriptions, then the first frame: showChoices(),
// showContentBlocks() and showListing() use the picker, menus, list and blocks without null
// checks, so they must run after all of these exist. The segment starts from the store's filter
// when segmentFor() maps it, otherwise at allSegment.
ConnectedCRMView::ConnectedCRMView(CRM& crm, Store& store, bool bookings, QWidget* parent)
    : QWidget(parent)
    , m_crm(crm)
    , m_store(store)
    , m_bookings(bookings)
    , m_segment(records::segmentFor(store.filter()).value_or(records::allSegment))
    , m_due(QStringLiteral("oil"))
    , m_window(QStringLiteral("all"))
    , m_stage(QStringLiteral("All"))
{
    setObjectName(QStringLiteral("records-page"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    m_segments = new SegmentedPicker(segmentTexts(), segmentsWidth, body);
    m_segments->setObjectName(QStringLiteral("records-segment"));
    m_segments->setAccessibleName(QStringLiteral("Records"));
    connect(m_segments, &SegmentedPicker::chosen, this,
            [this](int index) { setSegment(records::segments.at(size_t(index))); });
    column->addWidget(m_segments);

    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("records-search"));
    m_search->setPlaceholderText(QStringLiteral("Search name, phone, email or service"));
    m_search->setFont(appFont(13));
    m_search->setClearButtonEnabled(true);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    // Starting a running timer restarts it, so each change of the text puts the timeout off again:
    // keys pressed 100 ms apart reach the filters once, 150 ms after the last.
    connect(m_search, &QLineEdit::textChanged, &m_debounce, qOverload<>(&QTimer::start));
    // The filters read m_debounced and not the field, so query() runs ahead of the list until this
    // fires.
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        m_debounced = m_search->text();
        m_listLater.request();
    });
    column->addWidget(m_search);
    column->addWidget(buildFilters());

    m_connect = catBlock(QStringLiteral("records-connect"),
                         QStringLiteral("Connect your account to see leads and shop history."),
                         QStringLiteral("Connect account"), &ConnectedCRMView::connectAccount);
    // catBlock() returns the block alone, so the button it made is looked up by type.
    kit::makeProminent(m_connect->findChild<QPushButton*>());
    column->addWidget(m_connect);
    m_loading = new SkeletonRows(body);
    m_loading->setObjectName(QStringLiteral("records-loading"));
    column->addWidget(m_loading);

    m_model = new RecordsListModel(this);
    m_delegate = new RecordsRowDelegate(this);
    m_list = new QListView(body);
    m_list->setObjectName(QStringLiteral("records-list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    // The open record is marked through the model's setOpen(), so the view keeps no selection of
    // its own.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setCursor(Qt::PointingHandCursor);
    // The window's page scrolls, rows and all; the list is as tall as its rows and paints those in view.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        switch (m_model->kind(index.row())) {
        case RecordsListModel::Kind::lead:
            return select(m_model->lead(index.row()));
        case RecordsListModel::Kind::shop:
            return open(m_model->shop(index.row()));
        case RecordsListModel::Kind::heading:
            return;
        }
    });
    column->addWidget(m_list);
    m_empty = catBlock(QStringLiteral("records-empty"), QStringLiteral("No records match these filters."),
                       QStringLiteral("Clear filters"), &ConnectedCRMView::clearFilters);
    column->addWidget(m_empty);
    column->addStretch(1);
    auto* listPanel = new Panel(QString(), body, this);
    listPanel->setObjectName(QStringLiteral("records-panel"));
    row->addWidget(listPanel, 1);

    // The drawer and the EscapeCloser below get the same callback, so both ways out clear the
    // chosen record as well as hiding the panel.
    m_drawer = new RecordsDrawer([this] { closeDrawer(); });
    m_drawerPanel = new Panel(QString(), m_drawer, this);
    m_drawerPanel->setObjectName(QStringLiteral("records-drawer-panel"));
    m_drawerPanel->setFixedWidth(RecordsDrawer::drawerWidth);
    // A hidden widget takes no room in the layout, so the list has the full width until a record
    // is opened.
    m_drawerPanel->hide();
    new EscapeCloser(m_drawerPanel, [this] { closeDrawer(); });
    row->addWidget(m_drawerPanel);

    connect(&crm.session(), &AccountSession::phaseChanged, this, &ConnectedCRMView::showContent);
    connect(&crm.refresher(), &Refresher::refreshingChanged, this, &ConnectedCRMView::showContent);
    // A new snapshot asks for a listing directly; relist() passes it over while another block is
    // showing.
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, [this] { m_listLater.request(); });
    connect(&store, &Store::filterChanged, this, &ConnectedCRMView::followFilter);
    m_ages.setInterval(ageTickMs);
    // This repaints the rows without listing them again, so their order and the filters' result
    // stay as they were.
    connect(&m_ages, &QTimer::timeout, m_list->viewport(), qOverload<>(&QWidget::update));
    m_ages.start();

    showChoices();
    // The first frame shows the lists as they stand: with no filter chosen yet they are the client's
    // own, so nothing is filtered here.
    m_content = records::content(m_crm.session().phase(), m_crm.refresher().refreshing(), nothingLoaded());
    // Called directly because showContent() returns early when the content has not changed:
    // m_content starts as connect, and a signed-out first frame would otherwise leave the blocks'
    // visibility unset.
    showContentBlocks();
    // The listing is made on this thread, without derive() or a new generation, so the rows are in
    // place before the constructor returns.
    if (m_content == records::Content::lists)
        showListing(records::listing(choices()));
}

// The due and window menus share one holder so that showChoices() can hide them together. Each
// handler stores the choice in its member and requests a listing. Both boxes are filled before
// they are connected, because the first item added to an empty box changes its current index, and
// that would count as a choice.
QWidget* ConnectedCRMView::buildFilters()
{
    auto* strip = new QWidget;
    // Beside an open drawer on a narrow window the menus take a second line.
    auto* row = new FlowLayout(strip, 16);

    m_dueMenus = new QWidget(strip);
    auto* dueRow = new QHBoxLayout(m_dueMenus);
    dueRow->setContentsMargins(0, 0, 0, 0);
    dueRow->setSpacing(16);
    m_dueBox = menu(QStringLiteral("records-due"), records::dueChoices, m_dueMenus);
    dueRow->addWidget(labelled(QStringLiteral("Due"), m_dueBox, m_dueMenus));
    m_windowBox = menu(QStringLiteral("records-window"), records::windowChoices, m_dueMenus);
    dueRow->addWidget(labelled(QStringLiteral("Window"), m_windowBox, m_dueMenus));
    row->addWidget(m_dueMenus);
    connect(m_dueBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_due = m_dueBox->itemData(index).toString();
        m_listLater.request();
    });
    connect(m_windowBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_window = m_windowBox->itemData(index).toString();
        m_listLater.request();
    });

    m_stageBox = new QComboBox;
    m_stageBox->setObjectName(QStringLiteral("records-stage"));
    // The entries arrive later, with a listing, and can change again, so the width has to follow
    // them after the first showing too.
    m_stageBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_stageMenu = labelled(QStringLiteral("Stage"), m_stageBox, strip);
    row->addWidget(m_stageMenu);
    connect(m_stageBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Stages are added as plain text with no data, so the text itself is the choice.
        m_stage = m_stageBox->itemText(index);
        m_listLater.request();
    });
    return strip;
}

// The block is returned without a parent; the caller's layout gives it one. The button is named
// after the block, so "records-empty" gets "records-empty-action".
QWidget* ConnectedCRMView::catBlock(const QString& name, const QString& text, const QString& action,
                                    void (ConnectedCRMView::*run)())
{
    auto* block = new QWidget;
    block->setObjectName(name);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(12);
    auto* cat = new TevoCat(QStringLiteral("Ready"), block);
    cat->setFixedSize(90, 100);
    column->addWidget(cat, 0, Qt::AlignHCenter);
    QLabel* sentence = kit::label(text, appFont(13), kit::ink, block);
    sentence->setAlignment(Qt::AlignCenter);
    sentence->setWordWrap(true);
    column->addWidget(sentence);
    auto* button = new QPushButton(action, block);
    button->setObjectName(name + QStringLiteral("-action"));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, run);
    column->addWidget(button, 0, Qt::AlignHCenter);
    return block;
}

QString ConnectedCRMView::query() const { return m_search->text(); }

// Filters again at each call, on the calling thread, and does not look at the segment. While a
// listing is under way the result can differ from the rows on the page.
QList<CRMCustomer> ConnectedCRMView::rows() const
{
    return records::leadRows(m_crm.refresher().snapshot().customers, m_stage, m_debounced);
}

QList<ShopCustomer> ConnectedCRMView::shops() const
{
    return records::shopRows(m_crm.refresher().snapshot().shopCustomers, m_due, m_window, m_debounced, Instant::now());
}

// Reached from the picker and from the store's filter. The picker and the menus change at once,
// the rows with the next listing.
void ConnectedCRMView::setSegment(const QString& segment)
{
    m_segment = segment;
    showChoices();
    m_listLater.request();
}

// A filter that stands for no segment leaves the present one as it is.
void ConnectedCRMView::followFilter(const QString& filter)
{
    if (const std::optional<QString> segment = records::segmentFor(filter))
        setSegment(*segment);
}

void ConnectedCRMView::connectAccount() { m_store.setPage(pageName(Page::settings)); }

// The segment and the kind of due service are kept. Stage and window are set on the members, so
// showChoices() must bring the menus into line. A search text that was cleared follows a little
// later, through the debounce and its own request.
void ConnectedCRMView::clearFilters()
{
    m_search->clear();
    m_stage = QStringLiteral("All");
    m_window = QStringLiteral("all");
    showChoices();
    m_listLater.request();
}

void ConnectedCRMView::showChoices()
{
    m_segments->setCurrent(
        int(std::find(records::segments.begin(), records::segments.end(), m_segment) - records::segments.begin()));
    // The due menus go away for leads and the stage menu for shops; any other segment shows both.
    m_dueMenus->setVisible(m_segment != records::leadsSegment);
    m_stageMenu->setVisible(m_segment != records::shopsSegment);
    // The menus only show the choices held here; setting them is not the owner choosing.
    const QSignalBlocker dueBlocker(m_dueBox);
    const QSignalBlocker windowBlocker(m_windowBox);
    const QSignalBlocker stageBlocker(m_stageBox);
    m_dueBox->setCurrentIndex(m_dueBox->findData(m_due));
    m_windowBox->setCurrentIndex(m_windowBox->findData(m_window));
    // findText() gives -1 while the box has no such entry, as before the first listing fills it.
    // m_stage keeps the choice meanwhile, and showListing() selects it when it brings the entries.
    m_stageBox->setCurrentIndex(m_stageBox->findText(m_stage));
}

bool ConnectedCRMView::nothingLoaded() const
{
    return m_crm.refresher().snapshot().customers.isEmpty() && m_crm.refresher().snapshot().shopCustomers.isEmpty();
}

// Acts only on a change of content, so a refresh that leaves the lists up does not disturb the
// rows. Coming back to the lists takes a new listing, because showContentBlocks() emptied the
// model when they went away.
void ConnectedCRMView::showContent()
{
    const records::Content content = records::content(m_crm.session().phase(), m_crm.refresher().refreshing(),
                                                      nothingLoaded());
    if (content == m_content)
        return;
    m_content = content;
    showContentBlocks();
    if (content == records::Content::lists)
        m_listLater.request();
}

void ConnectedCRMView::showContentBlocks()
{
    m_connect->setVisible(m_content == records::Content::connect);
    m_loading->setVisible(m_content == records::Content::loading);
    const bool lists = m_content == records::Content::lists;
    m_list->setVisible(lists);
    // With the lists up, the rows and the empty block are left to showListing(), which knows
    // whether anything matched.
    if (lists)
        return;
    // Nothing listed: a listing still being made is not shown either.
    ++m_generation;
    m_model->setParts(std::nullopt, std::nullopt);
    m_empty->hide();
}

// Gathers everything records::listing() needs in one value, so the work off this thread reads no
// member of the view. The time is taken here too, so a whole listing is judged against one moment.
records::Choices ConnectedCRMView::choices() const
{
    return {.leads = m_crm.refresher().snapshot().customers,
            .shops = m_crm.refresher().snapshot().shopCustomers,
            .leadTotal = m_crm.refresher().snapshot().leadTotal,
            .segment = m_segment,
            .stage = m_stage,
            .search = m_debounced,
            .due = m_due,
            .window = m_window,
            .now = Instant::now()};
}

// Raising the generation makes a listing still under way out of date. If number 7 is running when
// the stage changes, this starts number 8, and 7 fails the comparison in derive() when it returns.
void ConnectedCRMView::relist()
{
    if (m_content == records::Content::lists)
        derive(this, ++m_generation, choices());
}

// Static and given a QPointer because the view may be deleted during the wait; a member coroutine
// would then resume on a dangling this, while the pointer simply turns null. The arguments are
// taken by value so that they outlive the caller's expression.
QCoro::Task<> ConnectedCRMView::derive(QPointer<ConnectedCRMView> self, quint64 generation, records::Choices choices)
{
    auto deriving = runAway([choices = std::move(choices)] { return records::listing(choices); });
    records::Listing listing = co_await std::move(deriving);
    // A later change asked for a listing of its own, or the lists went away.
    if (self && self->m_generation == generation)
        self->showListing(std::move(listing));
}

void ConnectedCRMView::showListing(records::Listing listing)
{
    QStringList shownStages;
    for (int at = 0; at < m_stageBox->count(); ++at)
        shownStages.append(m_stageBox->itemText(at));
    // The box is rebuilt only when its entries differ, so a listing with the same stages leaves it
    // alone, even with its popup open.
    if (shownStages != listing.stages) {
        // Without the blocker, clear() and addItems() would move the current index, and the
        // handler would overwrite m_stage with an empty text and then with the first stage.
        const QSignalBlocker stageBlocker(m_stageBox);
        m_stageBox->clear();
        m_stageBox->addItems(listing.stages);
        m_stageBox->setCurrentIndex(int(listing.stages.indexOf(m_stage)));
    }
    m_model->setParts(std::move(listing.leads), std::move(listing.shops));
    // With nothing to list, the list is as tall as its headings and the empty block follows them.
    const int headings = m_model->headings();
    m_list->setFixedHeight(m_delegate->listHeight(headings, m_model->rowCount() - headings));
    m_empty->setVisible(listing.empty);
}

// Runs again when a history arrives. The panel is visible by then, so the contents change and no
// second slide starts.
void ConnectedCRMView::showDrawer()
{
    // select() and open() each clear the other's record, so at most one of these ids is set.
    m_model->setOpen(m_selected ? std::optional(m_selected->id) : std::nullopt,
                     m_shop ? std::optional(m_shop->id) : std::nullopt);
    if (m_selected)
        m_drawer->showLead(*m_selected);
    else if (m_shop)
        m_drawer->showShop(*m_shop, m_detail, m_detailIssue);
    if (m_drawerPanel->isVisible() || !(m_selected || m_shop))
        return;
    m_drawerPanel->show();
    // On a hidden page the panel is simply left open, with no motion to run.
    if (!isVisible())
        return;
    // Enters from the trailing edge as it fades in, over the room the list gave it at once.
    layout()->activate();
    // Showing the panel only schedules a layout; the pass just made gives it its real place and
    // width for the slide.
    slideIn(*m_drawerPanel, QPoint(m_drawerPanel->width(), 0), drawerMotion);
}

// Must be called before the drawer's contents change, because the still has to hold the record
// shown until now. Choosing the same record again passes false and nothing fades.
void ConnectedCRMView::fadeOutShown(bool other)
{
    if (other && m_drawerPanel->isVisible() && isVisible())
        PageFade::start(PageFade::stillOf(*m_drawer), *m_drawer, {.curve = drawerMotion, .fadeIn = false});
}

void ConnectedCRMView::select(const CRMCustomer& lead)
{
    fadeOutShown(!m_selected || m_selected->id != lead.id);
    // Clearing m_shop also turns away a history still loading, since loadHistory() checks it
    // before storing the answer.
    m_shop.reset();
    m_selected = lead;
    showDrawer();
}

void ConnectedCRMView::open(const ShopCustomer& shop)
{
    fadeOutShown(!m_shop || m_shop->id != shop.id);
    m_selected.reset();
    m_shop = shop;
    // The last customer's history must go before the drawer is drawn, or it would stand under the
    // new name.
    m_detail.reset();
    m_detailIssue.clear();
    // A malformed id is reported in the drawer and no request is made for it.
    if (!Uuid::isValid(shop.id))
        m_detailIssue = QStringLiteral("Invalid customer identifier");
    showDrawer();
    // The issue was cleared above, so a text here can only mean that the id was refused.
    if (m_detailIssue.isEmpty())
        loadHistory(this, shop.id);
}

QCoro::Task<> ConnectedCRMView::loadHistory(QPointer<ConnectedCRMView> self, QString id)
{
    std::optional<ShopDetail> detail;
    QString issue;
    try {
        // The task runs at once up to its first suspension, so self still points at the calling
        // view here; after the wait it must be checked.
        detail = co_await self->m_crm.details().shopDetail(id, self);
    } catch (const std::exception& error) {
        issue = sentenceOf(error);
    }
    // Only the customer still shown takes the answer; earlier openings are left to run out.
    if (!self || !self->m_shop || self->m_shop->id != id)
        co_return;
    // A failed load leaves detail empty and puts a sentence in issue; a successful one leaves
    // issue empty, which clears the drawer's message.
    self->m_detail = std::move(detail);
    self->m_detailIssue = issue;
    self->showDrawer();
}

void ConnectedCRMView::closeDrawer()
{
    m_selected.reset();
    m_shop.reset();
    m_model->setOpen(std::nullopt, std::nullopt);
    // The slide is started while the panel still stands in its place; hiding it right after gives
    // its room back to the list at once.
    if (m_drawerPanel->isVisible() && isVisible())
        slideOut(*m_drawerPanel, *this, QPoint(m_drawerPanel->width(), 0), drawerMotion);
    m_drawerPanel->hide();
}

} // namespace quorvane
