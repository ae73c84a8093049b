/*
 * Shows the connected sources as clickable rows and rebuilds them when their content changes.
 * Signals from the session and the refresher are gathered through m_redrawLater, while those of
 * the hub and the Telegram mirror call redraw directly. redraw derives a new list from
 * Connections, compares it with m_shown and replaces the rows only if they differ. A click passes
 * the row's page name to the store.
 */
#include "pages/sources/SidebarConnections.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/workspace/Store.h"
#include "hub/LiveHub.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/PlainButton.h"
#include "pages/sources/Connections.h"
#include "platform/Font.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

using namespace Qt::Literals::StringLiterals;

SidebarConnections::SidebarConnections(CRM& crm, LiveHub& hub, TelegramGroup& telegram, Store& store, QWidget* parent)
    : RoundedBox({QColor::fromRgbF(1, 1, 1, 0.025f), 10, kit::faded(kit::hairline, 0.6)}, parent)
    , m_crm(crm)
    , m_hub(hub)
    , m_telegram(telegram)
    , m_store(store)
    , m_rows(new QVBoxLayout)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(2);
    QFont heading = appFont(10, QFont::Bold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    QLabel* title = kit::label(u"CONNECTED"_s, heading, kit::color(Tint::Tertiary), this);
    title->setContentsMargins(11, 0, 11, 4);
    column->addWidget(title);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    column->addLayout(m_rows);

    // A refresh changes several of these at once: the rows are made again once for all of them.
    connect(&crm.session(), &AccountSession::phaseChanged, this, [this] { m_redrawLater.request(); });
    // Both signals must have the same signature, or the braced list would have no common type to
    // loop over.
    for (auto signal : {&Refresher::snapshotChanged, &Refresher::lastRefreshChanged})
        connect(&crm.refresher(), signal, this, [this] { m_redrawLater.request(); });
    connect(&hub, &LiveHub::sourcesChanged, this, &SidebarConnections::redraw);
    connect(&telegram, &TelegramGroup::phaseChanged, this, &SidebarConnections::redraw);
    connect(&telegram, &TelegramGroup::linksChanged, this, &SidebarConnections::redraw);
    // m_shown starts empty while items returns at least its four fixed rows, so this first call
    // gets past the comparison and builds the list.
    redraw();
}

void SidebarConnections::redraw()
{
    // Connections holds references, so this must stay a named local that lives until items has
    // returned.
    const ClientData data = ClientData::of(m_crm);
    QList<Connections::Item> items =
        Connections{data, m_hub.sources(), m_telegram.phase(), m_telegram.active()}.items();
    // Most changes (a Telegram poll, a refresh with the same sources) leave every row as it is shown.
    if (items == m_shown)
        return;
    // Stored before the rows are built, so that the next call compares with what is on screen.
    m_shown = std::move(items);
    clearLayout(m_rows);
    const QColor secondary = kit::color(Tint::Secondary);
    for (const Connections::Item& item : std::as_const(m_shown)) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(11, 6, 11, 6);
        row->setSpacing(11);
        auto* button = new PlainButton(row, this);
        button->setObjectName(u"conn-"_s + item.name);
        button->setToolTip(kit::tooltip(item.help));
        button->setText(item.name);
        QLabel* icon = symbol(item.icon, 13, secondary, button);
        icon->setFixedWidth(18);
        icon->setAlignment(Qt::AlignCenter);
        row->addWidget(icon);
        // The stretch gives the name the spare width and pushes the dot and the status to the
        // right edge.
        row->addWidget(kit::label(item.name, appFont(12.5), QColor::fromRgbF(1, 1, 1, 0.72f), button), 1);
        row->addSpacing(4);
        row->addWidget(dot(kit::color(item.tint), button));
        row->addWidget(kit::label(item.status, appFont(10.5, QFont::Medium), secondary, button));
        // The page name is copied into the handler, because item refers into m_shown, which the
        // next redraw replaces.
        connect(button, &QAbstractButton::clicked, this, [this, page = item.page] { m_store.setPage(page); });
        m_rows->addWidget(button);
    }
}

} // namespace quorvane
