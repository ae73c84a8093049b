/*
 * Stacks a header over the chat, stands a glance rail beside them, and keeps the header current by
 * signals. The constructor builds the widgets, connects the shared objects and then fills the
 * texts once. After that updateStatus and updateChips read the session, refresher, hub and
 * Telegram group afresh on each call, so a signal only says when to look. A timer also redraws the
 * status line. The shared objects are held by reference and must outlive the screen.
 */
#include "shell/HomeScreen.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "hub/TelegramGroup.h"
#include "kit/AChip.h"
#include "kit/CatPortrait.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "pages/PageContext.h"
#include "pages/inline/GlanceRail.h"
#include "platform/Font.h"
#include "shell/ChatPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Half a minute in milliseconds: while no signal comes, the age in the status line lags by about
// that much at most.
constexpr int statusRedrawMs = 30'000;

} // namespace

// The labels and the chip row have to exist before the update calls at the end, which write to
// them without a null check.
HomeScreen::HomeScreen(const PageContext& context, TelegramGroup& telegram, QWidget* parent)
    : QWidget(parent)
    , m_crm(context.crm)
    , m_hub(context.hub)
    , m_tenant(context.tenant)
    , m_telegram(telegram)
{
    setObjectName(QStringLiteral("home-screen"));
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    page->addLayout(column, 1);

    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(22, 10, 22, 10);
    row->setSpacing(12);
    auto* portrait = new CatPortrait(34, context.hub.thinking(), header);
    // The portrait is the connection's context object, so the connection ends with it and the
    // lambda cannot run on a deleted portrait.
    connect(&context.hub, &LiveHub::thinkingChanged, portrait,
            [this, portrait] { portrait->setThinking(m_hub.thinking()); });
    row->addWidget(portrait);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_name = kit::label(QString(), appFont(15, QFont::Bold), kit::ink, header);
    m_name->setObjectName(QStringLiteral("home-name"));
    lines->addWidget(m_name);
    m_status = kit::elidedLabel(QString(), appFont(11.5), kit::color(Tint::Secondary), header);
    m_status->setObjectName(QStringLiteral("home-status"));
    lines->addWidget(m_status);
    row->addLayout(lines, 1);
    m_chips = new QHBoxLayout;
    m_chips->setSpacing(12);
    row->addLayout(m_chips);
    column->addWidget(header);
    column->addWidget(kit::rule(this));

    auto* chatFrame = new QHBoxLayout;
    m_chat = new ChatPanel(false, context.hub, context.store, context.crm, context.tenant, this);
    m_chat->setMaximumWidth(900);
    // Centred by stretches, not by alignment, so the chat grows to its full 900 points.
    chatFrame->addStretch(1);
    // A stretch of 100 against 1 and 1 gives the chat about 98% of the column until it reaches its
    // maximum. In a column 1100 wide the two sides then share the remaining 200.
    chatFrame->addWidget(m_chat, 100);
    chatFrame->addStretch(1);
    column->addLayout(chatFrame, 1);

    m_rail = new QWidget(this);
    m_rail->setObjectName(QStringLiteral("home-rail"));
    // Of these 301 the upright rule takes 1, which leaves at most 300 for the glance rail.
    m_rail->setMaximumWidth(railWidth);
    auto* railRow = new QHBoxLayout(m_rail);
    railRow->setContentsMargins(0, 0, 0, 0);
    railRow->setSpacing(0);
    QWidget* railRule = kit::rule(m_rail);
    // The kit's rule is horizontal; stood upright it spans the rail's height.
    railRule->setMinimumHeight(0);
    railRule->setMaximumHeight(QWIDGETSIZE_MAX);
    railRule->setFixedWidth(1);
    railRule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    railRow->addWidget(railRule);
    railRow->addWidget(new GlanceRail(context.crm, context.hub, telegram, context.store, m_rail), 1);
    page->addWidget(m_rail);

    const auto name = [this] { m_name->setText(m_tenant.data().preferences.name); };
    connect(&context.tenant, &TenantStore::dataChanged, this, name);
    // The signal reports later changes only, so the first name is set by hand.
    name();
    // The sign-in phase decides both the status line and the state chip, so the two are redrawn
    // together.
    const auto statusChanged = [this] {
        updateStatus();
        updateChips();
    };
    connect(&context.crm.session(), &AccountSession::phaseChanged, this, statusChanged);
    connect(&context.crm.refresher(), &Refresher::lastRefreshChanged, this, statusChanged);
    connect(&context.hub, &LiveHub::lastAutoCheckChanged, this, &HomeScreen::updateStatus);
    connect(&telegram, &TelegramGroup::phaseChanged, this, &HomeScreen::updateChips);
    connect(&telegram, &TelegramGroup::linksChanged, this, &HomeScreen::updateChips);
    // Only the relative time ages; the rest redraws when the data changes.
    connect(&m_clock, &QTimer::timeout, this, &HomeScreen::updateStatus);
    m_clock.start(statusRedrawMs);
    updateStatus();
    updateChips();
}

void HomeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rail shows from a page width of 901 (600 + 301) and hides at 900. The test uses the
    // whole page's width, which hiding the rail does not alter, so the choice cannot flip back and
    // forth.
    m_rail->setVisible(showsRail(width()));
}

QString HomeScreen::status(CRMPhase phase, const std::optional<Instant>& lastAutoCheck,
                           const std::optional<Instant>& lastRefresh)
{
    // The phase is tested first, so times left over from an earlier session do not show while
    // signed out.
    if (phase != CRMPhase::signedIn)
        return QStringLiteral("Sign in so I can follow your calls, leads, bookings and customers.");
    // The refresh time is a fallback, not a rival: with an automatic check 5 minutes ago and a
    // refresh 1 minute ago, the line tells of the 5 minutes.
    const std::optional<Instant> checked = lastAutoCheck ? lastAutoCheck : lastRefresh;
    if (!checked)
        return QStringLiteral("Loading your data…");
    return QStringLiteral(
               "Following calls, leads, bookings, sync and settings · I post here as things happen · checked ")
           + relative(checked);
}

QString HomeScreen::telegramChip(const TelegramGroup& telegram)
{
    // The order of the links decides: with A inactive and B and C active, the chip reads "Telegram
    // · B".
    for (const TGLink& link : telegram.links())
        if (link.isActive())
            return QStringLiteral("Telegram · ") + link.name();
    return QStringLiteral("Telegram · ");
}

void HomeScreen::updateStatus()
{
    const QString text = status(m_crm.session().phase(), m_hub.lastAutoCheck(), m_crm.refresher().lastRefresh());
    m_status->setText(text);
    m_status->setToolTip(kit::tooltip(text));
}

void HomeScreen::updateChips()
{
    // takeAt hands over the layout item but not the widget it points to, so both are deleted, the
    // widget first because it is reached through the item. The chips are rebuilt from nothing each
    // time, so none is left from an earlier state.
    while (QLayoutItem* item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_telegram.phase().kind == TelegramGroup::Phase::Kind::linked) {
        auto* chip = new AChip(telegramChip(m_telegram), kit::color(Tint::Cyan), false, this);
        chip->setObjectName(QStringLiteral("home-telegram"));
        m_chips->addWidget(chip);
        chip->show();
    }
    // This chip follows the sign-in phase alone; it does not tell whether an automatic check is
    // running.
    const bool signedIn = m_crm.session().phase() == CRMPhase::signedIn;
    auto* state = new AChip(signedIn ? QStringLiteral("Auto-pilot on") : QStringLiteral("Offline"),
                            kit::color(signedIn ? Tint::Green : Tint::Secondary), false, this);
    state->setObjectName(QStringLiteral("home-autopilot"));
    m_chips->addWidget(state);
    // Made after the page is shown, a chip stays hidden until told.
    state->show();
}

} // namespace quorvane
