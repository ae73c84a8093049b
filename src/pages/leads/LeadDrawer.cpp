/*
 * Shows one lead in a fixed-width drawer. Chips, fields and buttons are built once from the copy
 * in m_lead, while the standing, the last call and the invoice history are written into widgets
 * kept as members. showStanding and showLastCall run at the end of the constructor and again on
 * change signals. The history is loaded separately: the first showEvent creates m_request and
 * starts loadHistory, which stores a detail or an issue and calls showHistory. An answer is
 * applied only while m_request still exists.
 */
#include "pages/leads/LeadDrawer.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "hub/LiveHub.h"
#include "kit/ACard.h"
#include "kit/AChip.h"
#include "kit/ADrawer.h"
#include "kit/AField.h"
#include "kit/ASkeleton.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/Tints.h"
#include "pages/leads/LeadDrawerRules.h"
#include "pages/leads/ScorePill.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QWidget* visitCard(const leads::VisitCard& visit, QWidget* parent)
{
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("lead-visit"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card itself, so its background and rounded corners do not spread to
    // the labels inside.
    card->setStyleSheet(QStringLiteral("#lead-visit { background: rgba(255, 255, 255, 10); border-radius: 8px; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(3);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(kit::label(visit.number, appFont(12.5, QFont::DemiBold), kit::ink, card));
    first->addWidget(kit::label(visit.date, appFont(11.5), kit::color(Tint::Secondary), card));
    first->addStretch(1);
    first->addWidget(kit::label(visit.total, appDigitsFont(12.5), kit::ink, card));
    column->addLayout(first);
    QLabel* lines = kit::label(visit.lines, appFont(11.5), kit::color(Tint::Secondary), card);
    lines->setWordWrap(true);
    // At most two lines of text.
    lines->setMaximumHeight(2 * QFontMetrics(lines->font()).lineSpacing());
    column->addWidget(lines);
    return card;
}

} // namespace

LeadDrawer::LeadDrawer(UnifiedLead lead, std::function<void()> close, CRM& crm, LiveHub& hub, Store& store,
                       TenantStore& tenant, QWidget* parent)
    : QWidget(parent)
    , m_lead(std::move(lead))
    , m_crm(crm)
    , m_hub(hub)
    , m_store(store)
    , m_tenant(tenant)
{
    setObjectName(QStringLiteral("lead-drawer"));
    setFixedWidth(ADrawer::drawerWidth);
    auto* holder = new QVBoxLayout(this);
    holder->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    for (const QString& tag : m_lead.tags())
        chips->addWidget(new AChip(tag, kit::color(tagTint(tag)), false, content));
    chips->addStretch(1);
    chips->addWidget(new ScorePill(m_lead.score(), content));
    column->addLayout(chips);

    // Read from m_lead once, with the shop's facts after the general ones. A later snapshot does
    // not change these fields while the drawer is open.
    QList<leads::Field> fields = leads::leadFields(m_lead);
    if (const ShopCustomer* shop = m_lead.shop())
        fields += leads::shopFields(*shop);
    for (const leads::Field& field : std::as_const(fields))
        column->addWidget(new AField(field.label, field.value, content));

    auto* rule = new QWidget;
    auto* ruleColumn = new QVBoxLayout(rule);
    ruleColumn->setContentsMargins(0, 0, 0, 0);
    ruleColumn->setSpacing(8);
    // This label and the next start empty; showStanding writes both.
    m_standing = kit::label(QString(), appFont(12.5), kit::ink, rule);
    m_standing->setObjectName(QStringLiteral("lead-standing"));
    m_standing->setWordWrap(true);
    ruleColumn->addWidget(m_standing);
    m_mode = kit::label(QString(), appFont(11.5), kit::color(Tint::Secondary), rule);
    m_mode->setObjectName(QStringLiteral("lead-contact-mode"));
    m_mode->setWordWrap(true);
    ruleColumn->addWidget(m_mode);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* draft = new QPushButton(QStringLiteral("Draft reminder"), rule);
    draft->setObjectName(QStringLiteral("lead-draft-reminder"));
    // Decided from the lead the drawer was given; nothing here changes it later.
    draft->setEnabled(!m_lead.optOut());
    connect(draft, &QPushButton::clicked, this, &LeadDrawer::draftReminder);
    buttons->addWidget(draft);
    auto* call = new QPushButton(IconRegistry::standard().icon(QStringLiteral("phone.down"), 14, kit::ink),
                                 QStringLiteral("Call"), rule);
    call->setObjectName(QStringLiteral("lead-call"));
    call->setEnabled(false);
    call->setToolTip(QStringLiteral("Outbound calling is off"));
    buttons->addWidget(call);
    buttons->addStretch(1);
    ruleColumn->addLayout(buttons);
    column->addWidget(new ACard(QStringLiteral("Contact rule"), QString(), 14, rule, content));

    // Other kinds of lead get no history section, and m_skeleton, m_historyIssue and m_visits stay
    // null for them.
    if (m_lead.kind() == LeadKind::existing) {
        auto* history = new QWidget(content);
        history->setObjectName(QStringLiteral("lead-history"));
        auto* historyColumn = new QVBoxLayout(history);
        historyColumn->setContentsMargins(0, 0, 0, 0);
        historyColumn->setSpacing(8);
        historyColumn->addWidget(
            kit::label(QStringLiteral("Invoice history"), appFont(14, QFont::DemiBold), kit::ink, history));
        m_skeleton = new ASkeleton(3, history);
        historyColumn->addWidget(m_skeleton);
        m_historyIssue = kit::label(QString(), appFont(11.5), kit::color(Tint::Orange), history);
        m_historyIssue->setObjectName(QStringLiteral("lead-history-issue"));
        m_historyIssue->setWordWrap(true);
        historyColumn->addWidget(m_historyIssue);
        m_visits = new QVBoxLayout;
        m_visits->setSpacing(8);
        historyColumn->addLayout(m_visits);
        column->addWidget(history);
        // Needs all three history widgets. As nothing is loading yet, it hides the skeleton and
        // the empty issue line.
        showHistory();
    }

    m_lastCall = new QPushButton(IconRegistry::standard().icon(QStringLiteral("phone.arrow.down.left"), 14, kit::blue),
                                 QString(), content);
    m_lastCall->setObjectName(QStringLiteral("lead-last-call"));
    m_lastCall->setFlat(true);
    m_lastCall->setCursor(Qt::PointingHandCursor);
    m_lastCall->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; text-align: left; }")
            .arg(kit::blue.name()));
    connect(m_lastCall, &QPushButton::clicked, this, [this] { m_store.setPage(QStringLiteral("Calls")); });
    column->addWidget(m_lastCall, 0, Qt::AlignLeft);
    column->addStretch(1);

    holder->addWidget(new ADrawer(m_lead.name(), std::move(close), content, this));

    // The standing draws on the prospects, the contact log and the tenant's preferences, so each
    // of them has its own connection. With this as the receiver, they all end with the drawer.
    connect(&hub, &LiveHub::prospectsChanged, this, &LeadDrawer::showStanding);
    connect(&hub, &LiveHub::contactsChanged, this, &LeadDrawer::showStanding);
    connect(&tenant, &TenantStore::dataChanged, this, &LeadDrawer::showStanding);
    // Only the call list is taken from the new snapshot; m_lead stays the copy made at opening.
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, &LeadDrawer::showLastCall);
    // An answer belongs to the sign-in that asked: leaving it abandons the request.
    connect(&crm.session(), &AccountSession::phaseChanged, this, [this] {
        if (m_crm.session().phase() == CRMPhase::signedIn || !m_request)
            return;
        // Deleting the object empties the QPointer held by the coroutine, which then returns
        // without touching the drawer. So the pointer and the loading flag have to be reset here.
        // m_asked stays set, and this drawer does not ask a second time.
        delete m_request;
        m_request = nullptr;
        m_loading = false;
        showHistory();
    });
    showStanding();
    showLastCall();
}

void LeadDrawer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once, for example when its window is restored; only the
    // first time may start a load.
    if (m_asked)
        return;
    m_asked = true;
    if (m_lead.kind() != LeadKind::existing || !m_lead.shop())
        return;
    // The coroutine runs inside the call below until it first has to wait, so the flag and the
    // request are set before it. Set afterwards, they would overwrite the result of an answer that
    // came at once, and the skeleton would never go away.
    m_loading = true;
    // A child of the drawer, so it is destroyed along with it.
    m_request = new QObject(this);
    showHistory();
    loadHistory(this, &m_crm.details(), m_lead.shop()->id, m_request);
}

QCoro::Task<> LeadDrawer::loadHistory(QPointer<LeadDrawer> self, QPointer<DetailLoader> details, QString id,
                                      QPointer<QObject> request)
{
    if (!details)
        co_return;
    // The outcome is kept in the coroutine's own frame, because the drawer may be destroyed during
    // the wait. Nothing is written to it until both pointers have been checked.
    std::optional<ShopDetail> detail;
    QString issue;
    try {
        // Control returns to the event loop here, so the drawer may be closed or the user signed
        // out before the next statement runs. If this throws, detail stays empty and issue gets
        // the text.
        detail = co_await details->shopDetail(std::move(id), request);
    } catch (const std::exception& error) {
        issue = leads::historyIssue(error);
    }
    // Gone with its drawer or abandoned with its sign-in: nothing to apply.
    if (!self || !request)
        co_return;
    // m_request is a plain pointer and has to be cleared together with the object, or the sign-in
    // handler would later delete it a second time.
    delete request;
    self->m_request = nullptr;
    self->m_detail = std::move(detail);
    self->m_issue = issue;
    self->m_loading = false;
    self->showHistory();
}

void LeadDrawer::draftReminder()
{
    // Emitted before the question is put, so directly connected slots have already run when ask is
    // called.
    Q_EMIT chatRequested();
    m_hub.ask(QStringLiteral("Draft a reminder for ") + m_lead.name(), m_crm, m_store, m_tenant);
}

void LeadDrawer::showStanding()
{
    // The number of used contacts depends on the current time, but it is only worked out again
    // when one of the connected signals arrives, not as time passes.
    const AgentPreferences& prefs = m_tenant.data().preferences;
    m_standing->setText(leads::standingLine(leads::standing(m_lead, m_hub.prospects()),
                                            leads::usedContacts(m_lead, m_hub.contacts(), Instant::now()), prefs));
    m_mode->setText(leads::modeLine(prefs));
}

void LeadDrawer::showHistory()
{
    // No list means the constructor built no history section for this kind of lead.
    if (!m_visits)
        return;
    m_skeleton->setVisible(m_loading);
    m_historyIssue->setText(m_issue);
    m_historyIssue->setVisible(!m_issue.isEmpty());
    // takeAt hands over the layout item, while the card stays a child of the history box, so each
    // is deleted on its own. Without this loop a second call would put new cards below the old
    // ones.
    while (QLayoutItem* item = m_visits->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Empty before the answer and after a failure, which leaves the list without cards. The issue
    // label's parent is the history box, so the cards become its children.
    if (m_detail) {
        for (const leads::VisitCard& visit : leads::visitCards(*m_detail))
            m_visits->addWidget(visitCard(visit, m_historyIssue->parentWidget()));
    }
}

void LeadDrawer::showLastCall()
{
    // Without a matching call the whole button is hidden, since clearing the text alone would
    // leave its icon on show.
    const auto text = leads::lastCall(m_lead, m_crm.refresher().snapshot().calls);
    m_lastCall->setText(text.value_or(QString()));
    m_lastCall->setVisible(text.has_value());
}

} // namespace quorvane
