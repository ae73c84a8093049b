/*
 * Builds the page's widgets once, then keeps them in step with the hub's derived data. Each
 * derivation refills the list model, and redraw then turns the session phase, the issues and the
 * row count into one visible state: rows, a loading skeleton or an empty-state panel. A row click
 * and a pending link both end in select, which stores the call, marks its row and opens the
 * drawer. The model must be filled and set to the right tab before redraw runs, because the list's
 * height and the card's state are read from it.
 */
#include "pages/calls/CallsScreen.h"

#include "kit/Drawing.h"
#include "pages/PageContext.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "hub/Derived.h"
#include "hub/LiveHub.h"
#include "kit/ACard.h"
#include "kit/AChip.h"
#include "kit/AEmpty.h"
#include "kit/ASkeleton.h"
#include "kit/Colors.h"
#include "kit/FlowLayout.h"
#include "kit/ScreenHeader.h"
#include "kit/SegmentedPicker.h"
#include "pages/calls/CallDrawer.h"
#include "pages/calls/CallRowDelegate.h"
#include "pages/calls/CallsListModel.h"
#include "pages/calls/CallsRules.h"
#include "platform/Font.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

CallsScreen::CallsScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , m_crm(context.crm)
    , m_tenant(context.tenant)
    , m_store(context.store)
    , m_hub(context.hub)
{
    setObjectName(QStringLiteral("calls-page"));
    m_scroll = pageScroller(this);

    auto* body = new QWidget(m_scroll);
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);

    m_tabs = new SegmentedPicker(
        {calls::tabTitle(CallDirection::incoming, 0), calls::tabTitle(CallDirection::outgoing, 0)}, 260, body);
    m_tabs->setObjectName(QStringLiteral("calls-tabs"));
    // The picker reports a position, which is used directly as a place in allCases, so the titles
    // above must stand in the same order as the directions.
    connect(m_tabs, &SegmentedPicker::chosen, this, [this](int index) { setTab(CallDirection::allCases.at(index)); });
    column->addWidget(new ScreenHeader(
        QStringLiteral("Calls"),
        QStringLiteral("Tevo answers (555) 014-2087. Every call lands here with its recording and transcript."), m_tabs,
        body));
    column->addWidget(buildStrip());

    m_cardBody = new QWidget;
    auto* cardColumn = new QVBoxLayout(m_cardBody);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    m_loading = new QWidget(m_cardBody);
    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->setContentsMargins(12, 12, 12, 12);
    loadingColumn->addWidget(new ASkeleton(6, m_loading));
    cardColumn->addWidget(m_loading);

    m_model = new CallsListModel(this);
    m_delegate = new CallRowDelegate(this);
    m_list = new QListView(m_cardBody);
    m_list->setObjectName(QStringLiteral("calls-list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // The view may measure one row and use it for all, which agrees with redraw's row count times
    // row height.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(false);
    // The page scrolls as a whole; the list is as tall as its rows and paints only those in view.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setCursor(Qt::PointingHandCursor);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { select(m_model->call(index.row())); });
    cardColumn->addWidget(m_list);

    auto* card = new ACard(QString(), QString(), 6, m_cardBody, body);
    card->setObjectName(QStringLiteral("calls-card"));
    column->addWidget(card);
    column->addStretch(1);
    m_scroll->setWidget(body);

    // When the phase is anything but signedIn the selected call is dropped first, so no drawer
    // stays open over the panel that redraw may put up.
    connect(&context.crm.session(), &AccountSession::phaseChanged, this, [this] {
        if (m_crm.session().phase() != CRMPhase::signedIn)
            closeDrawer();
        redraw();
    });
    // The calls come with their callers named, from the hub's last derivation.
    connect(&context.hub, &LiveHub::derivedChanged, this, [this] {
        // The model goes first: redraw asks it for its row count, and the old count would give the
        // list a wrong height.
        m_model->setCalls(m_hub.derived().crm.calls, m_hub.derived().callers);
        redraw();
    });
    connect(&context.tenant, &TenantStore::dataChanged, this, &CallsScreen::showStrip);
    connect(&context.tenant, &TenantStore::identityChanged, this, &CallsScreen::closeDrawer);
    connect(&context.hub, &LiveHub::pendingOpenChanged, this, &CallsScreen::consumeOpen);

    // The signals above tell only of later changes, so what the hub and the tenant already hold is
    // shown by hand here.
    m_model->setCalls(context.hub.derived().crm.calls, context.hub.derived().callers);
    showStrip();
    redraw();
}

QWidget* CallsScreen::buildStrip()
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_chips = new QWidget(strip);
    m_chips->setObjectName(QStringLiteral("calls-settings-chips"));
    // On a narrow page the chips take a second line.
    new FlowLayout(m_chips);
    row->addWidget(m_chips);
    row->addStretch(1);
    auto* settings = new QPushButton(QStringLiteral("Call settings"), strip);
    settings->setObjectName(QStringLiteral("calls-call-settings"));
    settings->setFlat(true);
    settings->setCursor(Qt::PointingHandCursor);
    settings->setFont(appFont(13));
    settings->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }"
                                           "QPushButton:hover { text-decoration: underline; }")
                                .arg(kit::blue.name()));
    connect(settings, &QPushButton::clicked, this, &CallsScreen::openCallSettings);
    row->addWidget(settings);
    return strip;
}

void CallsScreen::showStrip()
{
    // takeAt gives up the layout item but leaves its widget alive under m_chips, so both are
    // deleted, the widget first because it is reached through the item.
    QLayout* chips = m_chips->layout();
    while (QLayoutItem* item = chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const calls::Chip& chip : calls::settingsChips(m_tenant.data().preferences))
        chips->addWidget(new AChip(chip.text, kit::color(chip.tint), false, m_chips));
}

// Serves both a click on the picker and a followed link, so it also moves the picker itself. The
// redraw comes last because a tab with no rows needs a panel where the other tab may show a list.
void CallsScreen::setTab(CallDirection tab)
{
    m_tab = tab;
    m_tabs->setCurrent(int(tab.value()));
    m_model->setTab(tab);
    redraw();
}

void CallsScreen::select(const CRMCall& call)
{
    // Compared before m_selected is overwritten, since afterwards the ids would always match. The
    // stored call is replaced even when the drawer stays, and a call whose drawer is gone is
    // opened again.
    const bool sameCall = m_selected && m_selected->id == call.id;
    m_selected = call;
    if (sameCall && drawer())
        return;
    m_model->setSelectedId(call.id);
    m_drawer.open(new CallDrawer(
        call, [this] { closeDrawer(); }, m_crm, this));
}

// The cast is unchecked and holds as long as the slot is given nothing but a CallDrawer, as select
// does. An empty slot's null passes through it unchanged.
CallDrawer* CallsScreen::drawer() const { return static_cast<CallDrawer*>(m_drawer.drawer()); }

// Selection, row mark and drawer go together; a selection left behind would still be reported by
// selected() with no drawer to match.
void CallsScreen::closeDrawer()
{
    m_selected.reset();
    m_model->setSelectedId(std::nullopt);
    m_drawer.close();
}

void CallsScreen::consumeOpen()
{
    // This is a copy, so it can still be read after the hub's link is cleared. Clearing comes
    // before the lookup, which means a link to a call that is not loaded is used up as well and is
    // not tried again when more calls arrive.
    const auto link = m_hub.pendingOpen();
    if (!calls::isCallLink(link))
        return;
    m_hub.setPendingOpen(std::nullopt);
    const auto call = calls::linkedCall(*link, m_hub.derived().crm.calls);
    if (!call)
        return;
    // The tab changes first so that the marked row is in the list on show: a link to an outgoing
    // call followed from the incoming tab switches to outgoing, then opens the drawer.
    setTab(calls::direction(*call));
    select(*call);
}

void CallsScreen::openCallSettings()
{
    m_tenant.setSettingsTab(QStringLiteral("Calls"));
    m_store.setPage(QStringLiteral("Settings"));
}

void CallsScreen::redraw()
{
    // Counted over all loaded calls and not over the model, which lists one tab, so both titles
    // are right whichever tab is open.
    const ClientData& derived = m_hub.derived().crm;
    const calls::Counts counts = calls::counts(derived.calls);
    m_tabs->setText(0, calls::tabTitle(CallDirection::incoming, counts.incoming));
    m_tabs->setText(1, calls::tabTitle(CallDirection::outgoing, counts.outgoing));

    // Two kinds of emptiness are passed on: no calls at all, and no rows in this tab. With five
    // incoming calls and no outgoing one, the outgoing tab gives false for the first and true for
    // the second.
    const calls::Card card = calls::card(m_crm.session().phase(), derived.issues, derived.calls.isEmpty(),
                                         derived.lastRefresh.has_value(), m_model->rowCount() == 0, m_tab);
    m_loading->setVisible(card.kind == calls::Card::loading);
    const bool rows = card.kind == calls::Card::rows;
    m_list->setVisible(rows);
    // Without scroll bars of its own the list must be exactly as tall as its rows, or the last
    // ones could not be reached.
    m_list->setFixedHeight(rows ? m_model->rowCount() * m_delegate->rowHeight() : 0);

    const auto panel = calls::panel(card);
    // The panel's texts joined together serve as its identity, and no panel gives an empty key.
    // Redraws that change nothing here keep the present widget instead of building it anew.
    const QString key = panel ? panel->icon + panel->title + panel->message : QString();
    if (key == m_panelKey)
        return;
    m_panelKey = key;
    delete m_panel;
    m_panel = nullptr;
    if (panel) {
        m_panel = new AEmpty(panel->icon, panel->title, panel->message, QString(), {}, m_cardBody);
        m_panel->setObjectName(QStringLiteral("calls-empty"));
        m_cardBody->layout()->addWidget(m_panel);
    }
}

// A link set before this page was built raised no signal it could hear, so showing the page looks
// for one too.
void CallsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    consumeOpen();
}

} // namespace quorvane
