/*
 * Builds the Leads page and keeps it in step with the hub, the session and the tenant's
 * preferences. Changes there run redraw(), which renews the chips and the contact rule and ends in
 * showRows(); typing in the search box runs showRows() alone. The filter lives in the hub and the
 * open lead in the drawer layer, so a click changes those and the page follows their signals. Two
 * animations run beside this, one for the chips' fills and one for the row highlight.
 */
#include "pages/leads/LeadsScreen.h"

#include "kit/Drawing.h"
#include "kit/FlowLayout.h"
#include "pages/PageContext.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "core/tenant/TenantStore.h"
#include "hub/Derived.h"
#include "hub/LiveHub.h"
#include "kit/ACard.h"
#include "kit/AEmpty.h"
#include "kit/ASkeleton.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/Motion.h"
#include "kit/PageFade.h"
#include "kit/ScreenHeader.h"
#include "pages/leads/LeadDrawer.h"
#include "pages/leads/LeadDrawerLayer.h"
#include "pages/leads/LeadRowDelegate.h"
#include "pages/leads/LeadsListModel.h"
#include "pages/leads/LeadsRules.h"
#include "platform/Font.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quorvane {

namespace {

// Object names follow the filter's text: "New leads" gives "leads-filter-new-leads".
QString chipName(const QString& filter)
{
    return QStringLiteral("leads-filter-") + filter.toLower().replace(u' ', u'-');
}

} // namespace

// The page keeps references to the context's objects, so they have to outlive it. The widgets are
// built first and the signals connected after them, because redraw() uses the chips, the rule
// label, the model and the list without checking for null.
LeadsScreen::LeadsScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , m_crm(context.crm)
    , m_hub(context.hub)
    , m_tenant(context.tenant)
    , m_store(context.store)
{
    setObjectName(QStringLiteral("leads-page"));
    m_drawer = new LeadDrawerLayer(*this, context.crm, context.hub, context.store, context.tenant);
    connect(m_drawer, &LeadDrawerLayer::chatRequested, this, &LeadsScreen::chatRequested);
    auto* scroll = pageScroller(this);

    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);
    column->addWidget(new ScreenHeader(
        QStringLiteral("Leads"),
        QStringLiteral("Every source in one list. Scored so the best opportunities are on top."), buildSearch(), body));
    column->addWidget(buildFilters());

    m_cardBody = new QWidget;
    auto* cardColumn = new QVBoxLayout(m_cardBody);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    m_signIn = new AEmpty(QStringLiteral("person.2"), QStringLiteral("Sign in to see your leads"),
                          QStringLiteral("Website leads and ALLDATA customers load from your Quorvane account."), {},
                          {}, m_cardBody);
    m_signIn->setObjectName(QStringLiteral("leads-signin"));
    cardColumn->addWidget(m_signIn);
    m_loading = new QWidget(m_cardBody);
    m_loading->setObjectName(QStringLiteral("leads-loading"));
    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->setContentsMargins(12, 12, 12, 12);
    loadingColumn->addWidget(new ASkeleton(8, m_loading));
    cardColumn->addWidget(m_loading);
    m_noMatches = new AEmpty(QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("No matches"),
                             QStringLiteral("Try another filter or search."), {}, {}, m_cardBody);
    m_noMatches->setObjectName(QStringLiteral("leads-no-matches"));
    cardColumn->addWidget(m_noMatches);

    m_model = new LeadsListModel(this);
    m_delegate = new LeadRowDelegate(this);
    m_list = new QListView(m_cardBody);
    m_list->setObjectName(QStringLiteral("leads-list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Relies on the delegate giving each row the same height; the view then need not ask for the
    // size of each item.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // The highlight follows the open drawer through the model, so the view's own selection and
    // focus stay out of it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    // The page scrolls as a whole; the list is as tall as its rows and paints only those in view.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setCursor(Qt::PointingHandCursor);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { select(m_model->lead(index.row())); });
    cardColumn->addWidget(m_list);

    auto* card = new ACard(QString(), QString(), 6, m_cardBody, body);
    card->setObjectName(QStringLiteral("leads-card"));
    column->addWidget(card);
    column->addStretch(1);
    scroll->setWidget(body);

    // The list is the hub's, derived once per refresh; the phase decides what stands in for it.
    connect(&context.hub, &LiveHub::derivedChanged, this, &LeadsScreen::redraw);
    connect(&context.crm.session(), &AccountSession::phaseChanged, this, &LeadsScreen::redraw);
    connect(&context.hub, &LiveHub::leadFilterChanged, this, &LeadsScreen::redraw);
    // The contact rule beside the chips is made from the tenant's preferences.
    connect(&context.tenant, &TenantStore::dataChanged, this, &LeadsScreen::redraw);
    // While the page is hidden the link stays pending in the hub, and showEvent() takes it when
    // the page appears.
    connect(&context.hub, &LiveHub::pendingOpenChanged, this, [this] {
        if (isVisible())
            consumeOpen();
    });
    // The highlight moves to the row of the lead opened, or goes with its drawer.
    m_highlightMove = new QVariantAnimation(this);
    motion::apply(*m_highlightMove, motion::easeOut(0.2));
    m_highlightMove->setStartValue(0.0);
    m_highlightMove->setEndValue(1.0);
    connect(m_highlightMove, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_model->setHighlightProgress(value.toReal()); });
    connect(m_drawer, &LeadDrawerLayer::selectedChanged, this, [this] {
        const auto& lead = m_drawer->selected();
        // Goes before the animation starts: the model takes its current progress as the strength
        // from which the old row fades, then begins again at 0. A lead opened when the last
        // highlight had reached 0.4 makes that row fade from 0.4, without a jump.
        m_model->setSelectedId(lead ? std::optional(lead->id()) : std::nullopt);
        m_highlightMove->stop();
        // A hidden page has no movement to show, so its highlight goes straight to the end.
        if (isVisible())
            m_highlightMove->start();
        else
            m_model->setHighlightProgress(1);
    });
    // The signals report later changes; this call fills the page with what the hub already holds.
    redraw();
}

const QList<UnifiedLead>& LeadsScreen::all() const { return m_hub.derived().leads; }

QWidget* LeadsScreen::buildSearch()
{
    m_search = searchBox(QStringLiteral("leads-search"),
                         QStringLiteral("Search name, phone, service  ")
                             + QKeySequence(Qt::CTRL | Qt::Key_F).toString(QKeySequence::NativeText),
                         230, 8);
    // Chip counts leave the search out, so a keystroke needs new rows but no redraw().
    connect(m_search, &QLineEdit::textChanged, this, &LeadsScreen::showRows);
    // The field sits inside the box that searchBox() made, and it is the box that goes into the
    // header.
    return m_search->parentWidget();
}

QWidget* LeadsScreen::buildFilters()
{
    auto* strip = new QWidget;
    // The counts grow with the shop; on a narrow page the chips take a second line.
    auto* row = new FlowLayout(strip);
    // The chips are appended in the order of leads::filters; redraw() and paintChips() find a
    // chip's filter by that position.
    for (const QString& filter : leads::filters) {
        auto* chip = new QPushButton(strip);
        chip->setObjectName(chipName(filter));
        chip->setFont(appFont(12.5, QFont::Medium));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, filter] { chooseFilter(filter); });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    m_filterMove = new QVariantAnimation(this);
    motion::apply(*m_filterMove, motion::easeOut(0.15));
    m_filterMove->setStartValue(0.0);
    m_filterMove->setEndValue(1.0);
    connect(m_filterMove, &QVariantAnimation::valueChanged, this, &LeadsScreen::paintChips);
    m_rule = kit::label(QString(), appFont(11.5), kit::color(Tint::Secondary), strip);
    m_rule->setObjectName(QStringLiteral("leads-contact-rule"));
    row->addWidget(m_rule);
    return strip;
}

// Switches the filter in the hub, whose signal brings the new rows. The picture of the card and
// the old filter's name have to be taken before that, since both are lost once the hub has
// changed.
void LeadsScreen::chooseFilter(const QString& filter)
{
    if (filter == m_hub.leadFilter())
        return;
    // The chips' fills move over and the list as it was fades out over the new one.
    const PageFade::Still before = PageFade::stillOf(*m_cardBody);
    m_filterBefore = m_hub.leadFilter();
    // start() does nothing on a running animation, so a second quick click would otherwise carry
    // on the first one's movement instead of beginning its own.
    m_filterMove->stop();
    m_hub.setLeadFilter(filter);
    m_filterMove->start();
    PageFade::start(before, *m_cardBody, {.curve = motion::easeOut(0.15), .fadeIn = false});
}

void LeadsScreen::paintChips()
{
    const QString& filter = m_hub.leadFilter();
    const bool moving = m_filterMove->state() == QAbstractAnimation::Running;
    // With no animation running the fills take their final values at once, as on the first redraw
    // or after a refresh.
    const qreal progress = moving ? m_filterMove->currentValue().toReal() : 1;
    const QColor on = kit::faded(kit::blue, 0.30);
    const QColor off(255, 255, 255, 13);
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const QString& name = leads::filters.at(size_t(i));
        const qreal was = moving && name == m_filterBefore ? 1 : 0;
        const qreal now = name == filter ? 1 : 0;
        // The chip left goes from 1 to 0 and the chosen one from 0 to 1. At progress 0.25 the
        // first is at 1 + (0 - 1) * 0.25 = 0.75 and the second at 0.25, while the others stay at
        // 0.
        const QColor fill = kit::between(off, on, was + (now - was) * progress);
        // A style sheet set again polishes the chip again.
        if (m_chips[i]->property("fill").value<QColor>() == fill)
            continue;
        m_chips[i]->setProperty("fill", fill);
        m_chips[i]->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: rgba(%2, %3, %4, %5); border: none;"
                           " border-radius: 13px; padding: 6px 12px; }")
                .arg(kit::ink.name())
                .arg(fill.red())
                .arg(fill.green())
                .arg(fill.blue())
                .arg(fill.alpha()));
    }
}

// Refreshes whatever depends on the hub, the session or the preferences. The counts cover the
// whole list under each filter, so a chip can show more than the 300 rows the list stops at.
void LeadsScreen::redraw()
{
    const Derived& derived = m_hub.derived();
    const QList<UnifiedLead>& everything = derived.leads;
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const QString& name = leads::filters.at(size_t(i));
        m_chips[i]->setText(name + QStringLiteral("  ") + QString::number(leads::count(everything, name)));
    }
    paintChips();
    m_rule->setText(leads::contactRuleLine(m_tenant.data().preferences));
    showRows();
}

void LeadsScreen::showRows()
{
    const Derived& derived = m_hub.derived();
    const QList<UnifiedLead>& everything = derived.leads;
    const QString& filter = m_hub.leadFilter();
    QList<UnifiedLead> rows = leads::rows(everything, filter, m_search->text());
    // Whether a refresh has completed tells a first load from an account without leads. The
    // emptiness of `rows` is read here, before the next statement may move the list away.
    const leads::ListState state = leads::listState(m_crm.session().phase(), everything.isEmpty(),
                                                    derived.crm.lastRefresh.has_value(), rows.isEmpty());
    m_model->setRows(state == leads::ListState::rows ? std::move(rows) : QList<UnifiedLead>());
    m_signIn->setVisible(state == leads::ListState::signIn);
    m_loading->setVisible(state == leads::ListState::loading);
    m_noMatches->setVisible(state == leads::ListState::noMatches);
    m_list->setVisible(state == leads::ListState::rows);
    // Has to follow setRows(), as it counts the model's rows. The list has no scroll bar of its
    // own, so a smaller height would cut rows off; 300 rows of 53 points make it 15900 tall.
    m_list->setFixedHeight(m_model->rowCount() * m_delegate->rowHeight());
}

const std::optional<UnifiedLead>& LeadsScreen::selected() const { return m_drawer->selected(); }

LeadDrawer* LeadsScreen::drawer() const { return m_drawer->drawer(); }

// Only the drawer layer is told; the row highlight follows from its selectedChanged signal.
void LeadsScreen::select(const UnifiedLead& lead) { m_drawer->open(lead); }

void LeadsScreen::closeDrawer() { m_drawer->close(); }

void LeadsScreen::consumeOpen()
{
    const auto link = m_hub.pendingOpen();
    if (!link)
        return;
    // A link of another kind is left pending in the hub, since this page has no row for it.
    const auto wanted = leads::wantedRow(*link);
    if (!wanted)
        return;
    // Cleared before the lead is looked up, so a link is used once and one whose lead is not in
    // the list is dropped. If clearing it signals back into this method, that call finds no link
    // and returns.
    m_hub.setPendingOpen(std::nullopt);
    if (const UnifiedLead* found = m_hub.derived().lead(*wanted))
        select(*found);
}

// Takes a link that was set while the page was hidden, when the pendingOpenChanged handler passed
// it over.
void LeadsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    consumeOpen();
}

} // namespace quorvane
