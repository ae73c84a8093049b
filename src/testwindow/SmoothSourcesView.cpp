/*
 * Builds two source panels side by side and keeps their status lines in step with the account
 * session and the last refresh. source() makes each panel and records its two changing labels in
 * m_states and m_refreshes; showState() then writes the same texts into both panels, once at
 * construction and again on each signal. The Connect button opens a window-modal sheet through
 * connectSource(), which explains the approval step and offers a way to the settings page. No
 * provider connection is made here.
 */
#include "testwindow/SmoothSourcesView.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/DateTexts.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/Panel.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

SmoothSourcesView::SmoothSourcesView(CRM& crm, Store& store, const QTimeZone& zone, QWidget* parent)
    : QWidget(parent)
    , m_crm(crm)
    , m_store(store)
    , m_zone(zone)
{
    setObjectName(QStringLiteral("smooth-sources"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    row->addWidget(
        source(QStringLiteral("Existing software (sync daily)"), QStringLiteral("tray.and.arrow.down"),
               QStringLiteral("Shop history is read-only. Daily connector scheduling needs server support.")),
        1, Qt::AlignTop);
    row->addWidget(source(QStringLiteral("New leads (Google Ads first)"), QStringLiteral("megaphone"),
                          QStringLiteral("Website leads load from your account. Google Ads needs owner approval and "
                                         "a provider connection.")),
                   1, Qt::AlignTop);
    // Both signals lead to the same full rewrite of the labels, so their order doesn't matter. The
    // first direct call has to come after both source() calls, because it reaches only labels
    // already in the lists.
    connect(&crm.session(), &AccountSession::phaseChanged, this, &SmoothSourcesView::showState);
    connect(&crm.refresher(), &Refresher::lastRefreshChanged, this, &SmoothSourcesView::showState);
    showState();
}

// The two status labels start blank and are filled by showState(). The lists hold plain pointers,
// so a panel must stay alive as long as the view uses them: removing one would leave its labels
// dangling there.
QWidget* SmoothSourcesView::source(const QString& title, const QString& symbol, const QString& detail)
{
    const QColor secondary = kit::color(Tint::Secondary);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* icon = new QLabel(content);
    icon->setPixmap(IconRegistry::standard().pixmap(symbol, 30, kit::blue));
    column->addWidget(icon);
    QLabel* detailLine = kit::label(detail, appFont(15), kit::ink, content);
    detailLine->setWordWrap(true);
    column->addWidget(detailLine);
    QLabel* state = kit::label(QString(), appFont(15), secondary, content);
    state->setObjectName(QStringLiteral("source-state"));
    state->setWordWrap(true); // the two sources share the page's width
    column->addWidget(state);
    m_states.append(state);
    QLabel* refresh = kit::label(QString(), appFont(12), secondary, content);
    refresh->setWordWrap(true);
    refresh->setObjectName(QStringLiteral("source-refresh"));
    column->addWidget(refresh);
    m_refreshes.append(refresh);
    auto* connectButton = new QPushButton(QStringLiteral("Connect"), content);
    connectButton->setObjectName(QStringLiteral("source-connect"));
    kit::makeProminent(connectButton);
    // The title is captured by value, since the click comes long after the caller's temporary
    // string is gone.
    connect(connectButton, &QPushButton::clicked, this, [this, title] { connectSource(title); });
    column->addWidget(connectButton, 0, Qt::AlignLeft);
    column->addWidget(kit::rule(content));
    column->addWidget(kit::label(QStringLiteral("SAMPLE · Connector preview"), appFont(15), kit::blue, content));
    column->addWidget(
        kit::label(QStringLiteral("SAMPLE · Import queued for owner review"), appFont(15), kit::ink, content));
    return new Panel(title, content);
}

// The two lines are independent: the phase decides the first, the presence of a refresh time the
// second. Signed out with a refresh time still held, a panel reads "Not connected" above the date
// of that refresh.
void SmoothSourcesView::showState()
{
    const bool signedIn = m_crm.session().phase() == CRMPhase::signedIn;
    const auto& last = m_crm.refresher().lastRefresh();
    const QString refreshed = last ? QStringLiteral("Last account refresh ") + DateTexts(m_zone).numericDateTime(*last)
                                   : QString();
    for (QLabel* state : std::as_const(m_states))
        state->setText(signedIn ? QStringLiteral("Account connected · provider connector unavailable")
                                : QStringLiteral("Not connected"));
    for (QLabel* refresh : std::as_const(m_refreshes)) {
        refresh->setText(refreshed);
        // Before any refresh the text is empty, and hiding the label keeps it from taking up a row
        // and its spacing.
        refresh->setVisible(last.has_value());
    }
}

// Shows the sheet without blocking: open() returns at once and the rest happens in the connected
// handlers. connecting() therefore reports the title from the click until the sheet finishes.
void SmoothSourcesView::connectSource(const QString& title)
{
    m_connecting = title;
    auto* sheet = new QDialog(this);
    m_sheet = sheet;
    sheet->setObjectName(QStringLiteral("source-sheet"));
    // The dialog deletes itself once it is closed. m_sheet is a QPointer, so it turns null then
    // and sheet() doesn't return a dead dialog.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(title);
    sheet->setFixedWidth(550);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);
    QLabel* heading = kit::label(title, appFont(26, QFont::Bold), kit::ink, sheet);
    heading->setObjectName(QStringLiteral("source-sheet-title"));
    heading->setWordWrap(true);
    column->addWidget(heading);
    QLabel* explanation = kit::label(QStringLiteral("Approve the source, account scope and sync schedule with Zarnet "
                                                    "before a server connector is enabled. This build does not "
                                                    "authorize provider access."),
                                     appFont(15), kit::ink, sheet);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    column->addWidget(
        kit::label(QStringLiteral("SAMPLE · Shop software import · waiting for review"), appFont(15), kit::ink, sheet));
    column->addWidget(
        kit::label(QStringLiteral("SAMPLE · Google Ads inquiry · not connected"), appFont(15), kit::ink, sheet));
    auto* settings = new QPushButton(QStringLiteral("Open account settings"), sheet);
    settings->setObjectName(QStringLiteral("source-open-settings"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would press one of
    // them; with this off on both, Enter doesn't pick one by default.
    settings->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Close"), sheet);
    close->setObjectName(QStringLiteral("source-close"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(settings);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    // Escape rejects the sheet; every way of closing it leaves nothing connecting.
    connect(sheet, &QDialog::finished, this, [this] { m_connecting.reset(); });
    connect(close, &QPushButton::clicked, sheet, &QDialog::reject);
    connect(settings, &QPushButton::clicked, sheet, [this, sheet] {
        // Rejecting comes first: finished is emitted within this call, while the view still
        // exists, so m_connecting is reset before the page changes.
        sheet->reject();
        // The page switch rebuilds the page area, this view included: nothing of it is touched after.
        m_store.setPage(pageName(Page::settings));
    });
    sheet->open();
}

} // namespace quorvane
