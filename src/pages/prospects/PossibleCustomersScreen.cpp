#include "pages/prospects/PossibleCustomersScreen.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/OffMainThread.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "hub/ClientData.h"
#include "hub/Derived.h"
#include "hub/LiveHub.h"
#include "kit/ACard.h"
#include "kit/AEmpty.h"
#include "kit/ASkeleton.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/FlowLayout.h"
#include "kit/KitStyle.h"
#include "kit/ScreenHeader.h"
#include "kit/SegmentedPicker.h"
#include "pages/PageContext.h"
#include "pages/leads/LeadDrawerLayer.h"
#include "pages/leads/LeadsRules.h"
#include "pages/prospects/ProspectCard.h"
#include "pages/prospects/ProspectGrid.h"
#include "pages/prospects/ProspectListModel.h"
#include "pages/prospects/ProspectsRules.h"
#include "pages/reminders/DraftSheet.h"
#include "pages/reminders/ReminderQueueView.h"
#include "pages/reminders/ReminderSheet.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// These two are the keys m_tab is compared with, not the labels on the picker, which carry counts.
// The default of m_tab in the header must equal this one, or the page would start with its
// customers hidden.
const QString customersTab = QStringLiteral("Customers");
const QString queueTab = QStringLiteral("Queue");
// Used for the column's margins and again in fitControls(), which subtracts it from both sides of
// the page; the two must agree.
constexpr int pagePadding = 26;

// A content state in a card of its own: the signed-out, loading and nothing-to-show cases.
QWidget* stateCard(const QString& name, QWidget* content, QWidget* parent)
{
    auto* card = new ACard(QString(), QString(), 20, content, parent);
    card->setObjectName(name);
    return card;
}

QPushButton* controlButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFont(appFont(12.5));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Every widget and the model must exist before the first redraw(), which reads the search field
// and the ready-only box and writes to the grid, the state cards and the buttons.
PossibleCustomersScreen::PossibleCustomersScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , m_crm(context.crm)
    , m_hub(context.hub)
{
    setObjectName(QStringLiteral("possible-customers-page"));
    m_drawer = new LeadDrawerLayer(*this, context.crm, context.hub, context.store, context.tenant);
    connect(m_drawer, &LeadDrawerLayer::chatRequested, this, &PossibleCustomersScreen::chatRequested);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    column->setSpacing(14);
    m_tabs = new SegmentedPicker({prospects::customersTab(0), prospects::queueTab(0)}, 300, this);
    m_tabs->setObjectName(QStringLiteral("possible-customers-tabs"));
    connect(m_tabs, &SegmentedPicker::chosen, this,
            [this](int index) { setTab(index == 0 ? customersTab : queueTab); });
    column->addWidget(new ScreenHeader(
        QStringLiteral("Possible Customers"),
        QStringLiteral(
            "Existing customers likely to come in, scored on this computer from patterns in their service history."),
        m_tabs, this));

    m_customers = new QWidget(this);
    m_customers->setObjectName(QStringLiteral("prospects-customers"));
    auto* customers = new QVBoxLayout(m_customers);
    customers->setContentsMargins(0, 0, 0, 0);
    customers->setSpacing(12);
    customers->addWidget(buildControls());

    m_signIn = stateCard(
        QStringLiteral("prospects-signin"),
        new AEmpty(QStringLiteral("person.2"), QStringLiteral("Sign in to see possible customers"),
                   QStringLiteral("I find existing customers likely to come in from your ALLDATA history.")),
        m_customers);
    m_loading = stateCard(QStringLiteral("prospects-loading"), new ASkeleton(5), m_customers);
    m_nobody = stateCard(QStringLiteral("prospects-nobody"),
                         new AEmpty(QStringLiteral("checkmark.seal"), QStringLiteral("Nobody stands out right now"),
                                    QStringLiteral("I re-check every minute.")),
                         m_customers);
    for (QWidget* state : {m_signIn, m_loading, m_nobody})
        customers->addWidget(state, 0, Qt::AlignTop);

    m_model = new ProspectListModel(this);
    // The grid gets two callbacks: one makes a blank card with empty actions, the other binds a
    // card to a row through showCard(). Cards are bound again to other rows, so nothing about a
    // row belongs in the first callback.
    m_grid = new ProspectGrid(
        *m_model, [this](QWidget* parent) { return new ProspectCard({}, false, {}, {}, {}, m_hub, m_crm, parent); },
        [this](ProspectCard& card, int row) { showCard(card, row); }, m_customers);
    m_grid->setObjectName(QStringLiteral("prospects-grid"));
    customers->addWidget(m_grid, 1);
    customers->addStretch(0);
    column->addWidget(m_customers, 1);
    // Kept so that showTabs() can add the queue view to the page's column later.
    m_column = column;

    connect(&context.crm.session(), &AccountSession::phaseChanged, this, &PossibleCustomersScreen::redraw);
    connect(&context.hub, &LiveHub::derivedChanged, this, &PossibleCustomersScreen::redraw);
    connect(&context.hub, &LiveHub::prospectsChanged, this, &PossibleCustomersScreen::redraw);
    // The queue alters no row of the list, so only the tabs are refreshed; each card follows this
    // signal itself for its "Queued" chip.
    connect(&context.hub, &LiveHub::queueChanged, this, &PossibleCustomersScreen::showTabs);
    // A hidden page leaves the link pending, and showEvent() picks it up once the page is shown.
    connect(&context.hub, &LiveHub::pendingOpenChanged, this, [this] {
        if (isVisible())
            consumeOpen();
    });
    redraw();
    showTabs();
}

// Returns the strip without a parent; adding it to the customers layout gives it one. The filters
// and the actions are separate widgets so that fitControls() can put them side by side or one
// above the other.
QWidget* PossibleCustomersScreen::buildControls()
{
    auto* strip = new QWidget;
    // The row never sets the page's least width: a narrow page folds it instead (fitControls).
    strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_controls = new QBoxLayout(QBoxLayout::LeftToRight, strip);
    m_controls->setContentsMargins(0, 0, 0, 0);
    m_controls->setSpacing(8);

    m_filters = new QWidget(strip);
    // On a narrow page the filters take more lines.
    auto* filters = new FlowLayout(m_filters);
    m_search = searchBox(QStringLiteral("prospects-search"), QStringLiteral("Search name, vehicle, service"), 200, 7);
    connect(m_search, &QLineEdit::textChanged, this, &PossibleCustomersScreen::redraw);
    // The layout takes the box around the line edit, not the bare field that searchBox() returns.
    filters->addWidget(m_search->parentWidget());

    m_readyOnly = new QCheckBox(QStringLiteral("Ready only"), m_filters);
    m_readyOnly->setObjectName(QStringLiteral("prospects-ready-only"));
    m_readyOnly->setFont(appFont(12.5));
    connect(m_readyOnly, &QCheckBox::toggled, this, &PossibleCustomersScreen::redraw);
    filters->addWidget(m_readyOnly);

    auto* divider = new QWidget(m_filters);
    divider->setFixedSize(1, 18);
    divider->setAutoFillBackground(true);
    QPalette colours = divider->palette();
    colours.setColor(QPalette::Window, kit::hairline);
    divider->setPalette(colours);
    filters->addWidget(divider);

    // This button, the next one and the send button get their texts in showTicks(), since these
    // carry counts.
    m_selectAll = controlButton(QStringLiteral("prospects-select-all"), m_filters);
    connect(m_selectAll, &QPushButton::clicked, this, &PossibleCustomersScreen::selectAll);
    filters->addWidget(m_selectAll);
    m_selectReady = controlButton(QStringLiteral("prospects-select-ready"), m_filters);
    connect(m_selectReady, &QPushButton::clicked, this, &PossibleCustomersScreen::selectReady);
    filters->addWidget(m_selectReady);
    m_clear = controlButton(QStringLiteral("prospects-clear"), m_filters);
    m_clear->setText(QStringLiteral("Clear"));
    connect(m_clear, &QPushButton::clicked, this, &PossibleCustomersScreen::clearTicks);
    filters->addWidget(m_clear);
    m_controls->addWidget(m_filters);

    m_actions = new QWidget(strip);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    actions->addStretch(1);
    m_rule = kit::label(QString(), appFont(11.5), kit::color(Tint::Secondary), m_actions);
    m_rule->setObjectName(QStringLiteral("prospects-rule"));
    actions->addWidget(m_rule);
    m_send = new QPushButton(IconRegistry::standard().icon(QStringLiteral("paperplane"), 14, Qt::white), QString(),
                             m_actions);
    m_send->setObjectName(QStringLiteral("send-reminders"));
    m_send->setFont(appFont(12.5, QFont::DemiBold));
    kit::makeProminent(m_send);
    connect(m_send, &QPushButton::clicked, this, &PossibleCustomersScreen::compose);
    actions->addWidget(m_send);
    m_controls->addWidget(m_actions, 1);
    return strip;
}

void PossibleCustomersScreen::fitControls()
{
    // One row where it fits; on a narrow page the rule and the send button go to a second row.
    const int needed = m_filters->sizeHint().width() + m_controls->spacing() + m_actions->sizeHint().width();
    // With 26 of padding a side, a page 900 wide has 848 available: controls needing 828 stay in
    // one row, while at 870 the 818 left are too few and they stack.
    const int available = width() - 2 * pagePadding;
    m_controls->setDirection(available >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void PossibleCustomersScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitControls();
}

// Binds a reused card to a row. The closures hold copies of the id or of the whole prospect, never
// the row number or the reference, because the model's rows can change before a button is pressed.
void PossibleCustomersScreen::showCard(ProspectCard& card, int row)
{
    const Prospect& prospect = m_model->prospect(row);
    card.setProspect(
        prospect, m_model->isChecked(row), [this, id = prospect.id] { toggle(id); },
        [this, id = prospect.id] { openCustomer(id); }, [this, prospect] { openDraft(prospect); });
}

// Copies the matching prospects, which suits a button press; redraw() works with places instead,
// as it runs on each keystroke.
QList<Prospect> PossibleCustomersScreen::list() const
{
    return prospects::list(m_hub.prospects(), m_readyOnly->isChecked(), m_search->text());
}

QString PossibleCustomersScreen::phone() const { return prospects::phone(m_crm.refresher().snapshot().liveRules); }

// isSharedWith() asks whether two lists share one block of data, so no elements are compared.
// Holding a copy in m_searched or m_folding keeps that block alive, and a later write to the hub's
// list detaches into a new block, which then counts as a new list.
QList<qsizetype> PossibleCustomersScreen::shownPlaces()
{
    const QList<Prospect>& all = m_hub.prospects();
    if (m_searched.isSharedWith(all))
        return prospects::shown(all, m_searchTexts, m_readyOnly->isChecked(), m_search->text());
    // Without this test each keystroke during a fold would start another one. m_folding is set
    // before the call because foldTexts() checks it when it resumes.
    if (!m_folding.isSharedWith(all)) {
        m_folding = all;
        foldTexts(this, all);
    }
    return prospects::shown(all, m_readyOnly->isChecked(), m_search->text());
}

// Static, with a guarded pointer and the list by value, because the page may be gone and the
// caller has long returned when the coroutine resumes. The caller drops the task, and the
// coroutine still runs to its end.
QCoro::Task<> PossibleCustomersScreen::foldTexts(QPointer<PossibleCustomersScreen> page, QList<Prospect> all)
{
    // The task is made outside the co_await expression (see runAway()).
    auto folding = runAway([all] { return prospects::searchTexts(all); });
    QStringList texts = co_await std::move(folding);
    // A newer list folds its own texts.
    if (!page || !page->m_folding.isSharedWith(all))
        co_return;
    // The texts and the list they belong to change together, since shownPlaces() uses the texts
    // whenever m_searched matches the hub's list. Had list B replaced A during A's fold, m_folding
    // would hold B and A's texts would have been dropped above. No redraw follows; the next one
    // uses the texts.
    page->m_searchTexts = std::move(texts);
    page->m_searched = std::exchange(page->m_folding, {});
}

void PossibleCustomersScreen::redraw()
{
    // The shown ones by their places in the hub's list: a keystroke copies no prospect.
    const QList<Prospect>& all = m_hub.prospects();
    QList<qsizetype> shown = shownPlaces();
    // Both counts are kept for showTicks(), which also runs when only ticks change. They are taken
    // before the places are cleared below, so they follow the filters whatever state is shown.
    m_shown = shown.size();
    // Counted, not gathered: a set of thousands of ids per keystroke would be made only to be measured.
    m_ready = std::count_if(shown.begin(), shown.end(), [&all](qsizetype at) { return !all.at(at).blocked; });
    const ClientData& derived = m_hub.derived().crm;
    // The state has a single value, so at most one of the three cards and the grid is visible.
    const leads::ListState state = leads::listState(m_crm.session().phase(), derived.shopCustomers.isEmpty(),
                                                    derived.lastRefresh.has_value(), shown.isEmpty());
    m_signIn->setVisible(state == leads::ListState::signIn);
    m_loading->setVisible(state == leads::ListState::loading);
    m_nobody->setVisible(state == leads::ListState::noMatches);
    m_grid->setVisible(state == leads::ListState::rows);

    QList<Prospect> first;
    // The minimum keeps first() within the list when fewer rows are shown than the identity looks
    // at.
    for (const qsizetype at : shown.first(std::min<qsizetype>(shown.size(), prospects::identityRows)))
        first.append(all.at(at));
    const QString identity = prospects::scrollIdentity(first, m_readyOnly->isChecked());
    // Under a state card the model holds no rows. This comes after the identity is made, which
    // needs the places.
    if (state != leads::ListState::rows)
        shown.clear();
    m_model->setRows(all, std::move(shown));
    // A refresh that leaves the identity as it was keeps the reader's scroll position. The jump to
    // the top comes after setRows(), so it acts on the new rows.
    if (identity != m_scrollIdentity) {
        m_scrollIdentity = identity;
        m_grid->scrollToTop();
    }
    m_rule->setText(prospects::ruleLine(m_hub.rules()));
    showTicks();
    showTabs();
}

// With 40 shown, 25 of them ready and 3 ticked, the buttons read "Select all (40)", "Select ready
// (25)" and "Send reminders (3)". The last counts every ticked id, including those the filters
// hide.
void PossibleCustomersScreen::showTicks()
{
    m_model->setChecked(m_checked);
    m_selectAll->setText(QStringLiteral("Select all (%1)").arg(m_shown));
    m_selectReady->setText(QStringLiteral("Select ready (%1)").arg(m_ready));
    m_clear->setVisible(!m_checked.isEmpty());
    m_send->setText(QStringLiteral("Send reminders (%1)").arg(m_checked.size()));
    m_send->setEnabled(!m_checked.isEmpty());
    // New counts change the width of the buttons, so the fit is measured again after the texts are
    // set.
    fitControls();
}

void PossibleCustomersScreen::showTabs()
{
    // Counts all the hub's prospects, not just those the filters show.
    m_tabs->setText(0, prospects::customersTab(m_hub.prospects().size()));
    m_tabs->setText(1, prospects::queueTab(m_hub.queue().size()));
    m_tabs->setCurrent(m_tab == queueTab ? 1 : 0);
    m_customers->setVisible(m_tab == customersTab);
    // The queue view follows the hub by itself; it lives while its segment is shown.
    if (m_tab == queueTab && !m_queue) {
        m_queue = new ReminderQueueView(m_hub, this);
        m_queue->setObjectName(QStringLiteral("prospects-queue"));
        m_column->addWidget(m_queue, 1);
    } else if (m_tab != queueTab && m_queue) {
        // Hidden at once because deleteLater() waits for the event loop, and until then the view
        // would share the column with the customers. Clearing the pointer lets the next visit
        // build a new one.
        m_queue->hide();
        m_queue->deleteLater();
        m_queue = nullptr;
    }
}

// Expects one of the two keys above. With other text neither view would be shown, while the picker
// stood on its first segment.
void PossibleCustomersScreen::setTab(const QString& tab)
{
    m_tab = tab;
    showTabs();
}

void PossibleCustomersScreen::toggle(const QString& id)
{
    // remove() returns false when the id was not ticked, and only then is it inserted.
    if (!m_checked.remove(id))
        m_checked.insert(id);
    showTicks();
}

// The present ticks go in along with the shown prospects, so the result can depend on both, unlike
// selectReady(), which replaces the whole set and drops ticks made under other filters.
void PossibleCustomersScreen::selectAll()
{
    m_checked = prospects::selectAll(m_checked, list());
    showTicks();
}

void PossibleCustomersScreen::selectReady()
{
    m_checked = prospects::readyIds(list());
    showTicks();
}

void PossibleCustomersScreen::clearTicks()
{
    m_checked.clear();
    showTicks();
}

void PossibleCustomersScreen::compose()
{
    // m_sheet is a guarded pointer that turns null when the sheet is destroyed, so the next press
    // gets through without any reset here.
    if (m_sheet)
        return;
    m_sheet = new ReminderSheet(
        m_hub, prospects::ticked(m_hub.prospects(), m_checked), m_crm.refresher().snapshot().companyName, phone(),
        [this](const QSet<QString>& queued) {
            // Only the queued ids lose their ticks: with 5 ticked and 3 queued, 2 stay ticked and
            // the page turns to the queue. An empty set leaves ticks and segment as they were.
            m_checked -= queued;
            showTicks();
            if (!queued.isEmpty())
                setTab(queueTab);
        },
        this);
    m_sheet->open();
}

// The draft text is made once, as the sheet opens, from the prospect and the client data of that
// moment.
void PossibleCustomersScreen::openDraft(const Prospect& prospect)
{
    auto* sheet = new DraftSheet(
        prospect, prospects::draftText(prospect, ClientData::of(m_crm)),
        [this] { m_hub.setToast(QStringLiteral("Copied. Tevo did not send anything.")); }, this);
    sheet->open();
}

void PossibleCustomersScreen::consumeOpen()
{
    const auto link = m_hub.pendingOpen();
    if (!link)
        return;
    const auto wanted = prospects::wantedCustomer(*link);
    if (!wanted)
        return;
    // Cleared before the drawer opens, so a nested call of consumeOpen() would find no link and
    // return. The link is used up even if openCustomer() then finds no such customer.
    m_hub.setPendingOpen(std::nullopt);
    openCustomer(*wanted);
}

void PossibleCustomersScreen::openCustomer(const QString& id)
{
    // Shop customers are looked up in the unified list under a prefixed id: "42" is sought as
    // "shop-42".
    if (const UnifiedLead* found = m_hub.derived().lead(QStringLiteral("shop-") + id))
        m_drawer->open(*found);
}

// The drawer layer owns the selection; the page keeps no copy that could fall out of step.
const std::optional<UnifiedLead>& PossibleCustomersScreen::selected() const { return m_drawer->selected(); }

LeadDrawer* PossibleCustomersScreen::drawer() const { return m_drawer->drawer(); }

void PossibleCustomersScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    consumeOpen();
}

} // namespace quorvane
