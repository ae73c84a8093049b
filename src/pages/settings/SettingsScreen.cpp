/*
 * Builds the scrolling Settings page and keeps its server card in step with the refresher's
 * snapshot. The constructor lays out one column with a slot for the Telegram card, the preferences
 * panel and a slot for the server card, then listens for snapshot changes. On each change
 * showServerCard throws the old card away and builds another if the snapshot holds live rules. The
 * two slots are empty layouts, so a card can come and go without disturbing the order of the
 * column.
 */
#include "pages/settings/SettingsScreen.h"

#include "account/CRM.h"
#include "account/Refresher.h"
#include "kit/ACard.h"
#include "kit/AField.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/ScreenHeader.h"
#include "pages/PageContext.h"
#include "pages/settings/PhaseSettingsView.h"
#include "pages/settings/PreferenceRules.h"
#include "platform/Font.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

SettingsScreen::SettingsScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , m_crm(context.crm)
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bar permanently shown, the width left for the column does not change when the
    // server card appears or goes.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);
    column->addWidget(new ScreenHeader(QStringLiteral("Settings"),
                                       QStringLiteral("Changes save automatically on this computer."), nullptr, body));
    m_telegramSlot = new QVBoxLayout;
    column->addLayout(m_telegramSlot);
    m_preferences = new PhaseSettingsView(context.tenant, context.crm, body);
    column->addWidget(m_preferences);
    m_serverSlot = new QVBoxLayout;
    column->addLayout(m_serverSlot);
    column->addStretch(1);
    // The scroll area takes ownership of body, which was created without a parent.
    scroll->setWidget(body);

    connect(&context.crm.refresher(), &Refresher::snapshotChanged, this, &SettingsScreen::showServerCard);
    // A snapshot may already be loaded when the page is built, and no signal would announce it.
    showServerCard();
}

void SettingsScreen::showServerCard()
{
    // Deleting the widget also takes it out of m_serverSlot. The pointer is cleared at once
    // because the return below can leave the page without a card, and the next call deletes it
    // again.
    delete m_serverCard;
    m_serverCard = nullptr;
    const auto& rules = m_crm.refresher().snapshot().liveRules;
    if (!rules)
        return;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const auto& [label, value] : preferences::serverRuleRows(*rules))
        column->addWidget(new AField(label, value, content));
    if (!m_crm.refresher().snapshot().liveTevoStatus.isEmpty()) {
        QLabel* status = kit::label(m_crm.refresher().snapshot().liveTevoStatus, appFont(11.5),
                                    kit::color(Tint::Secondary), content);
        status->setObjectName(QStringLiteral("settings-server-status"));
        status->setWordWrap(true);
        column->addWidget(status);
    }
    m_serverCard = new ACard(QStringLiteral("From your Quorvane CRM"),
                             QStringLiteral("Read-only values the server uses for reminders"), 20, content);
    m_serverCard->setObjectName(QStringLiteral("settings-server-card"));
    m_serverSlot->addWidget(m_serverCard);
}

} // namespace quorvane
