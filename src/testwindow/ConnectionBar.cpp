/*
 * Shows the state of the account data in one card and offers the ways to the account and the
 * palette. The constructor lays out the parts and connects signals from the session, the
 * refresher, the store and the tenant to showState(). That method takes no arguments and keeps no
 * earlier state: it reads everything anew, lets workspace::barText() choose the words and the dot,
 * and writes them to the widgets. It therefore does not matter which signal arrives or in what
 * order.
 */
#include "testwindow/ConnectionBar.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/RoundedBox.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"
#include "testwindow/WorkspaceController.h"
#include "testwindow/WorkspaceRules.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Blue leaves the switch and shares the final return, so the function has a colour for every path;
// with no default, a compiler can still warn about a dot added later.
QColor dotColour(workspace::BarText::Dot dot)
{
    switch (dot) {
    case workspace::BarText::Dot::green:
        return kit::color(Tint::Green);
    case workspace::BarText::Dot::orange:
        return kit::color(Tint::Orange);
    case workspace::BarText::Dot::blue:
        break;
    }
    return kit::blue;
}

} // namespace

ConnectionBar::ConnectionBar(WorkspaceController& controller, QWidget* parent)
    : RoundedBox({kit::surface, 14, Qt::transparent, 0}, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("connection-bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    m_dot = new RoundedBox({kit::blue, 4}, this);
    m_dot->setObjectName(QStringLiteral("bar-dot"));
    m_dot->setFixedSize(8, 8);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);

    const QColor secondary = kit::color(Tint::Secondary);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    m_title = kit::label(QString(), appFont(15, QFont::Bold), kit::ink, this);
    m_title->setObjectName(QStringLiteral("bar-title"));
    m_detail = kit::label(QString(), appFont(12), secondary, this);
    m_detail->setObjectName(QStringLiteral("bar-detail"));
    m_detail->setWordWrap(true);
    m_refreshed = kit::label(QString(), appFont(12), secondary, this);
    m_refreshed->setObjectName(QStringLiteral("bar-refreshed"));
    for (QLabel* label : {m_title, m_detail, m_refreshed})
        lines->addWidget(label);
    row->addLayout(lines, 1);

    m_account = new QPushButton(this);
    m_account->setObjectName(QStringLiteral("bar-account"));
    connect(m_account, &QPushButton::clicked, this, [this] { m_controller.openAccount(); });
    row->addWidget(m_account, 0, Qt::AlignVCenter);
    // The shortcut is only the button's label here, in the platform's own notation, such as
    // Ctrl+K; this line registers no key.
    auto* palette = new QPushButton(IconRegistry::standard().icon(QStringLiteral("magnifyingglass"), 14, kit::ink),
                                    QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText), this);
    palette->setObjectName(QStringLiteral("bar-palette"));
    connect(palette, &QPushButton::clicked, this, [this] { m_controller.assistant().setPalette(true); });
    row->addWidget(palette, 0, Qt::AlignVCenter);

    CRM& crm = controller.crm();
    connect(&crm.session(), &AccountSession::phaseChanged, this, &ConnectionBar::showState);
    // The three signals have the same signature, which is what lets one loop connect them.
    for (auto signal : {&Refresher::snapshotChanged, &Refresher::lastRefreshChanged, &Refresher::refreshingChanged})
        connect(&crm.refresher(), signal, this, &ConnectionBar::showState);
    connect(&controller.store(), &Store::workspaceChanged, this, &ConnectionBar::showState);
    connect(&controller.tenant(), &TenantStore::dataChanged, this, &ConnectionBar::showState);
    // Runs last, because the member pointers have no value until the lines above set them. The
    // labels were made empty and get their first texts here.
    showState();
}

void ConnectionBar::showState()
{
    const CRM& crm = m_controller.crm();
    workspace::BarState state;
    // Any other phase counts as not signed in, so the account button then reads "Sign in".
    state.signedIn = crm.session().phase() == CRMPhase::signedIn;
    state.demo = m_controller.store().workspace().demo;
    state.issues = crm.refresher().snapshot().issues;
    state.lastRefresh = crm.refresher().lastRefresh();
    state.refreshing = crm.refresher().refreshing();
    const workspace::BarText text = workspace::barText(state, m_controller.zone());
    m_dot->setFill(dotColour(text.dot));
    m_title->setText(text.title);
    m_detail->setText(text.detail);
    m_refreshed->setText(text.refreshed);
    // Hidden when empty, so the layout keeps neither a blank line nor the spacing around it.
    m_refreshed->setVisible(!text.refreshed.isEmpty());
    m_account->setText(state.signedIn ? QStringLiteral("Account") : QStringLiteral("Sign in"));
}

} // namespace quorvane
