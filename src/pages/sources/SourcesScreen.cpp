/*
 * Builds the Lead Sources page, with one tab for existing software and one for new advertising,
 * and refreshes its changing parts. The constructor creates both tabs once; after that
 * showSummary, showSources and showFindings each empty and refill their own container, so the
 * login form and the pasted search terms are left alone. Session and refresher signals reach the
 * summary through m_summaryLater, and the hub's signal redraws the saved logins. Saving a login is
 * a coroutine that waits for the hub and must allow for the page being destroyed meanwhile.
 */
#include "pages/sources/SourcesScreen.h"

#include "kit/Drawing.h"
#include "pages/PageContext.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "hub/LiveHub.h"
#include "kit/ACard.h"
#include "kit/AChip.h"
#include "kit/AField.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/ScreenHeader.h"
#include "kit/SegmentedPicker.h"
#include "pages/sources/SourcesRules.h"
#include "platform/Clipboard.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// These strings are both the picker's labels and the values that setTab and tab work with, so
// changing one changes the label and the key together.
const QString existingTab = QStringLiteral("Existing");
const QString newTab = QStringLiteral("New");

AChip* chip(const sources::Chip& state, QWidget* parent)
{
    return new AChip(state.text, kit::color(state.tint), state.filled, parent);
}

// A chip at the start of its own row.
QHBoxLayout* chipRow(QWidget* chip)
{
    auto* row = new QHBoxLayout;
    row->addWidget(chip);
    row->addStretch(1);
    return row;
}

// Returns the body widget and hands its layout back through column, so that the caller can add
// rows to the layout and pass the widget to an ACard.
QWidget* cardBody(QWidget* parent, QVBoxLayout*& column)
{
    auto* body = new QWidget(parent);
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return body;
}

QLabel* note(const QString& text, qreal size, QWidget* parent)
{
    QLabel* label = kit::label(text, appFont(size), kit::color(Tint::Secondary), parent);
    label->setWordWrap(true);
    return label;
}

QLineEdit* field(const QString& prompt, const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(prompt);
    edit->setFont(appFont(13));
    return edit;
}

// Two cards side by side, top-aligned.
QWidget* cardPair(QWidget* first, QWidget* second, QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // Equal stretch gives both cards the same width. The top alignment leaves the shorter card at
    // its own height instead of stretching it to match the other.
    row->addWidget(first, 1, Qt::AlignTop);
    row->addWidget(second, 1, Qt::AlignTop);
    return pair;
}

} // namespace

SourcesScreen::SourcesScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , m_crm(context.crm)
    , m_hub(context.hub)
{
    setObjectName(QStringLiteral("sources-page"));
    auto* scroll = pageScroller(this);

    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(18);
    m_tabs = new SegmentedPicker({existingTab, newTab}, 220, body);
    m_tabs->setObjectName(QStringLiteral("sources-tabs"));
    connect(m_tabs, &SegmentedPicker::chosen, this, [this](int index) { setTab(index == 0 ? existingTab : newTab); });
    column->addWidget(new ScreenHeader(
        QStringLiteral("Lead Sources"),
        QStringLiteral("Where your leads come from: your existing software and new advertising."), m_tabs, body));
    // These two calls create m_summary, m_sources and the other widgets that showSummary,
    // showSources and setTab use below, so they must come first.
    m_existing = existing();
    m_new = newSources();
    // Both pages stay in the column, and setTab hides one of them, which then takes no space. Text
    // typed in either tab therefore survives a switch. The pages are created without a parent and
    // get one here; calling setVisible(true) before this would open a page as a window of its own.
    column->addWidget(m_existing);
    column->addWidget(m_new);
    column->addStretch(1);
    scroll->setWidget(body);

    // A refresh replaces several of these at once: the summary is made again once for all of them.
    connect(&context.crm.session(), &AccountSession::phaseChanged, this, [this] { m_summaryLater.request(); });
    connect(&context.crm.refresher(), &Refresher::snapshotChanged, this, [this] { m_summaryLater.request(); });
    connect(&context.hub, &LiveHub::sourcesChanged, this, &SourcesScreen::showSources);
    // The signals report later changes only, so the state that already exists is drawn once by
    // hand.
    showSummary();
    showSources();
    setTab(existingTab);
}

// The picker is the one place where the current tab is kept, so there is no second copy to hold in
// step.
QString SourcesScreen::tab() const { return m_tabs->current() == 0 ? existingTab : newTab; }

// Sets the picker as well as the pages, because the constructor also calls it without a click. A
// string other than existingTab selects the new sources.
void SourcesScreen::setTab(const QString& tab)
{
    const bool isExisting = tab == existingTab;
    m_tabs->setCurrent(isExisting ? 0 : 1);
    m_existing->setVisible(isExisting);
    m_new->setVisible(!isExisting);
}

QWidget* SourcesScreen::existing()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // An empty holder that keeps its place at the top of the tab while showSummary replaces what
    // is inside it.
    m_summary = new QWidget(page);
    auto* summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_summary);

    QVBoxLayout* software = nullptr;
    QWidget* content = cardBody(page, software);
    auto* list = new QWidget(content);
    // The saved logins have a layout and a widget of their own, so showSources can empty the
    // layout without touching the form and the note that follow in the same card.
    m_sources = new QVBoxLayout(list);
    m_sources->setContentsMargins(0, 0, 0, 0);
    m_sources->setSpacing(8);
    software->addWidget(list);
    software->addWidget(loginForm(content));
    software->addWidget(
        note(QStringLiteral("Saving stores the login only. Quorvane's server sync for new software is set up "
                            "with Quorvane; nothing signs in automatically from this computer yet."),
             11.5, content));
    column->addWidget(
        new ACard(QStringLiteral("Connect other software"),
                  QStringLiteral("Tevo can sign in to your shop software, invoicing or booking site to find "
                                 "customers who are due. The password is saved only in the system keychain "
                                 "on this computer."),
                  20, content, page));
    return page;
}

QWidget* SourcesScreen::loginForm(QWidget* parent)
{
    auto* form = new QWidget(parent);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    m_name = field(QStringLiteral("Name (e.g. Mitchell1)"), QStringLiteral("source-name"), form);
    m_url = field(QStringLiteral("https://sign-in address"), QStringLiteral("source-url"), form);
    m_user = field(QStringLiteral("Username"), QStringLiteral("source-user"), form);
    m_pass = field(QStringLiteral("Password"), QStringLiteral("source-pass"), form);
    m_pass->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_name, 0, 0);
    grid->addWidget(m_url, 0, 1);
    grid->addWidget(m_user, 1, 0);
    grid->addWidget(m_pass, 1, 1);
    column->addLayout(grid);

    auto* row = new QHBoxLayout;
    m_issue = kit::label(QString(), appFont(11.5), kit::color(Tint::Orange), form);
    m_issue->setObjectName(QStringLiteral("source-issue"));
    m_issue->setVisible(false);
    row->addWidget(m_issue);
    row->addStretch(1);
    m_save = new QPushButton(QStringLiteral("Save connection"), form);
    m_save->setObjectName(QStringLiteral("source-save"));
    kit::makeProminent(m_save);
    // The returned task is dropped here. A QCoro task starts at once and goes on without its
    // owner, which is why save has to watch the page's lifetime itself.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(m_save);
    column->addLayout(row);
    // The name is left out because showSaveState does not look at it: the button needs an address,
    // a username and a password, but no name.
    for (QLineEdit* edit : {m_url, m_user, m_pass})
        connect(edit, &QLineEdit::textChanged, this, &SourcesScreen::showSaveState);
    // The fields are still empty, so this disables the button before the first edit.
    showSaveState();
    return form;
}

void SourcesScreen::showSaveState()
{
    m_save->setEnabled(!m_saving && !m_url->text().isEmpty() && !m_user->text().isEmpty() && !m_pass->text().isEmpty());
}

// Passes the four fields to the hub and shows the outcome. An empty result means success and
// clears the form; a text is shown as the issue, and the entries stay for the user to correct.
// m_saving covers the whole wait, so a second click cannot start another save.
QCoro::Task<> SourcesScreen::save()
{
    if (m_saving)
        co_return;
    // Set before the wait begins, and showSaveState then disables the button, even if the user
    // goes on typing during the save.
    m_saving = true;
    showSaveState();
    QPointer<SourcesScreen> self(this);
    // The hub is asked through a pointer too: the page can be gone by the time the keychain answers.
    QPointer<LiveHub> hub(&m_hub);
    // The texts are read before the coroutine can suspend, so typing during the wait does not
    // change what is being saved.
    const auto issue = co_await hub->addSource(m_name->text(), m_url->text(), m_user->text(), m_pass->text());
    // When the page has been destroyed during the wait, its members and widgets are gone too, so
    // nothing of it may be touched after this point.
    if (!self)
        co_return;
    m_saving = false;
    m_issue->setText(issue.value_or(QString()));
    m_issue->setVisible(issue.has_value());
    if (!issue) {
        // Takes the password out of the form along with the other entries once the hub has
        // accepted them.
        for (QLineEdit* edit : {m_name, m_url, m_user, m_pass})
            edit->clear();
    }
    // Needed after a failed save: the fields have not changed, so no textChanged signal would
    // enable the button again.
    showSaveState();
}

// Rebuilds both summary cards from the current session phase and snapshot instead of updating
// single labels, so no card widget needs to be remembered between calls.
void SourcesScreen::showSummary()
{
    QLayout* holder = m_summary->layout();
    // takeAt hands the item over to the caller but does not delete the widget it manages, so both
    // are deleted here. Without this the old cards would stay visible under the new ones.
    while (QLayoutItem* item = holder->takeAt(0)) {
        delete item->widget();
        delete item;
    }

    QVBoxLayout* history = nullptr;
    QWidget* historyBody = cardBody(m_summary, history);
    AChip* historyChip = chip(
        sources::historyChip(m_crm.session().phase(), !m_crm.refresher().snapshot().shopCustomers.isEmpty()),
        historyBody);
    historyChip->setObjectName(QStringLiteral("sources-history-chip"));
    history->addLayout(chipRow(historyChip));
    history->addWidget(new AField(QStringLiteral("Customers synced"),
                                  QString::number(m_crm.refresher().snapshot().shopCustomers.size()), historyBody));
    history->addWidget(new AField(QStringLiteral("Most recent visit"),
                                  sources::lastVisit(m_crm.refresher().snapshot().shopCustomers), historyBody));
    history->addWidget(new AField(
        QStringLiteral("Sync"), QStringLiteral("Quorvane imports ALLDATA every 24 hours on the server"), historyBody));
    // The issue is looked up independently of the chip. Customers loaded earlier can show "Synced"
    // while the text below reports that the latest attempt had a problem.
    const auto failure = m_crm.refresher().snapshot().issues.constFind(QStringLiteral("Shop customers"));
    if (failure != m_crm.refresher().snapshot().issues.constEnd()) {
        QLabel* text = kit::label(*failure, appFont(11.5), kit::color(Tint::Orange), historyBody);
        text->setObjectName(QStringLiteral("sources-history-issue"));
        text->setWordWrap(true);
        history->addWidget(text);
    }

    QVBoxLayout* website = nullptr;
    QWidget* websiteBody = cardBody(m_summary, website);
    // With leadTotal 12 this is a filled "Connected"; signed in with no customers and no leads it
    // is an unfilled "No leads yet".
    AChip* websiteChip = chip(sources::websiteChip(m_crm.session().phase(),
                                                   !m_crm.refresher().snapshot().customers.isEmpty(),
                                                   m_crm.refresher().snapshot().leadTotal),
                              websiteBody);
    websiteChip->setObjectName(QStringLiteral("sources-website-chip"));
    website->addLayout(chipRow(websiteChip));
    website->addWidget(new AField(QStringLiteral("Leads received"),
                                  QString::number(m_crm.refresher().snapshot().leadTotal), websiteBody));
    website->addWidget(
        new AField(QStringLiteral("Latest"), sources::latest(m_crm.refresher().snapshot().customers), websiteBody));
    website->addWidget(new AField(QStringLiteral("Bookings loaded"),
                                  QString::number(m_crm.refresher().snapshot().bookings.size()), websiteBody));

    // The pair is added as a single widget, so the loop above removes both cards with one item on
    // the next call.
    holder->addWidget(
        cardPair(new ACard(QStringLiteral("ALLDATA shop history"),
                           QStringLiteral("Existing customers, vehicles and invoices"), 20, historyBody, m_summary),
                 new ACard(QStringLiteral("Website enquiries"), QStringLiteral("Forms and bookings from your website"),
                           20, websiteBody, m_summary),
                 m_summary));
}

void SourcesScreen::showSources()
{
    while (QLayoutItem* item = m_sources->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The layout was installed on this widget in existing, so new rows get the same parent as the
    // ones they replace.
    QWidget* list = m_sources->parentWidget();
    for (const SourceConnection& source : m_hub.sources()) {
        auto* row = new QWidget(list);
        row->setObjectName(QStringLiteral("source-row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto* symbol = new QLabel(row);
        symbol->setPixmap(
            IconRegistry::standard().pixmap(QStringLiteral("link.circle.fill"), 18, kit::color(Tint::Teal)));
        line->addWidget(symbol);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(kit::label(source.name, appFont(13, QFont::Bold), kit::ink, row));
        text->addWidget(kit::label(source.url + QStringLiteral(" · ") + source.username, appFont(11.5),
                                   kit::color(Tint::Secondary), row));
        line->addLayout(text);
        line->addStretch(1);
        line->addWidget(new AChip(QStringLiteral("Saved · sync every 24h"), kit::color(Tint::Teal), false, row));
        auto* remove = new QPushButton(
            IconRegistry::standard().icon(QStringLiteral("trash"), 14, kit::color(Tint::Red)), QString(), row);
        // Rows share one object name, while the button's name carries the source's id, so the
        // button of a particular login can be found.
        remove->setObjectName(QStringLiteral("source-remove-") + source.id.text());
        remove->setFlat(true);
        remove->setAccessibleName(QStringLiteral("Remove"));
        remove->setCursor(Qt::PointingHandCursor);
        // The source is captured by value because the loop variable refers into the hub's list,
        // which can change before the click. The pointer turns the click into nothing if the hub
        // is gone.
        QObject::connect(remove, &QPushButton::clicked, this, [hub = QPointer<LiveHub>(&m_hub), source] {
            if (hub)
                hub->removeSource(source);
        });
        line->addWidget(remove);
        m_sources->addWidget(row);
        // The rule is a layout item of its own, so the loop at the top clears it together with the
        // rows.
        m_sources->addWidget(kit::rule(list));
    }
}

QWidget* SourcesScreen::newSources()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    QVBoxLayout* google = nullptr;
    QWidget* googleBody = cardBody(page, google);
    google->addLayout(chipRow(
        new AChip(QStringLiteral("Waiting for Google API approval"), kit::color(Tint::Orange), false, googleBody)));
    google->addWidget(new AField(QStringLiteral("Negative keyword check"),
                                 QStringLiteral("Every 12 hours once connected"), googleBody));
    google->addWidget(new AField(QStringLiteral("Until then"),
                                 QStringLiteral("Paste a search-terms report below and Tevo flags wasted clicks."),
                                 googleBody));
    auto* connectAds = new QPushButton(QStringLiteral("Connect Google Ads"), googleBody);
    connectAds->setObjectName(QStringLiteral("connect-google-ads"));
    // No handler is connected to this button; it stays disabled and its tooltip tells why.
    connectAds->setEnabled(false);
    connectAds->setToolTip(QStringLiteral("Available when Google approves API access"));
    google->addWidget(connectAds, 0, Qt::AlignLeft);

    QVBoxLayout* social = nullptr;
    QWidget* socialBody = cardBody(page, social);
    social->addLayout(chipRow(new AChip(QStringLiteral("Planned"), kit::color(Tint::Secondary), false, socialBody)));
    social->addWidget(
        note(QStringLiteral("Lead forms from social ads will land in Leads with a source tag."), 12.5, socialBody));

    column->addWidget(cardPair(new ACard(QStringLiteral("Google Ads"),
                                         QStringLiteral("Search ads that bring new customers"), 20, googleBody, page),
                               new ACard(QStringLiteral("Meta · Instagram · LinkedIn"),
                                         QStringLiteral("Coming after Google Ads"), 20, socialBody, page),
                               page));

    QVBoxLayout* finder = nullptr;
    QWidget* finderBody = cardBody(page, finder);
    m_terms = new QPlainTextEdit(finderBody);
    m_terms->setObjectName(QStringLiteral("negatives-terms"));
    QFont mono = appFont(12.5);
    // The hint lets Qt choose another monospaced font where the named family is not installed, so
    // pasted columns still line up.
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    m_terms->setFont(mono);
    m_terms->setFixedHeight(130);
    m_terms->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(255, 255, 255, 10); border: 1px solid %1;"
                                          " border-radius: 8px; padding: 6px; }")
                               .arg(kit::hairline.name()));
    // showFindings uses m_findings, which is created just below, so the text must not be changed
    // between this line and that one.
    connect(m_terms, &QPlainTextEdit::textChanged, this, &SourcesScreen::showFindings);
    finder->addWidget(m_terms);
    m_findings = new QWidget(finderBody);
    m_findings->setObjectName(QStringLiteral("negatives-findings"));
    // showFindings relies on this being a QVBoxLayout when it casts the layout back.
    auto* findings = new QVBoxLayout(m_findings);
    findings->setContentsMargins(0, 0, 0, 0);
    findings->setSpacing(6);
    finder->addWidget(m_findings);
    column->addWidget(
        new ACard(QStringLiteral("Negative keyword finder"),
                  QStringLiteral("Paste search terms (one per line, or copy columns straight from Google Ads)."), 20,
                  finderBody, page));
    // Hides the findings area, since the box starts empty.
    showFindings();
    return page;
}

// Runs on each change of the text and analyses all of it again. No matches are stored, so
// copyNegatives repeats the analysis for itself.
void SourcesScreen::showFindings()
{
    QLayout* column = m_findings->layout();
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString text = m_terms->toPlainText();
    m_findings->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    const QList<LiveHub::NegativeMatch> matches = LiveHub::negatives(text);
    // The heading counts all matches, while the rows below stop at shownFindings: 45 matches give
    // a heading with 45 and 30 rows.
    QLabel* heading = kit::label(sources::findingsHeading(matches.size()), appFont(13, QFont::DemiBold), kit::ink,
                                 m_findings);
    heading->setObjectName(QStringLiteral("negatives-heading"));
    column->addWidget(heading);
    for (const LiveHub::NegativeMatch& match : matches.mid(0, sources::shownFindings)) {
        auto* row = new QWidget(m_findings);
        row->setObjectName(QStringLiteral("negatives-row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(kit::label(match.term, appFont(12.5), kit::ink, row));
        line->addStretch(1);
        line->addWidget(new AChip(u'-' + match.word, kit::color(Tint::Orange), false, row));
        QLabel* reason = kit::label(match.reason, appFont(11.5), kit::color(Tint::Secondary), row);
        // A fixed width keeps the chips and reasons of different rows in line, however long the
        // reason is.
        reason->setFixedWidth(150);
        reason->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(reason);
        column->addWidget(row);
    }
    if (!matches.isEmpty()) {
        auto* copy = new QPushButton(QStringLiteral("Copy negatives"), m_findings);
        copy->setObjectName(QStringLiteral("negatives-copy"));
        connect(copy, &QPushButton::clicked, this, &SourcesScreen::copyNegatives);
        column->addWidget(copy);
        // QLayout::addWidget takes no alignment, so it is set afterwards; otherwise the button
        // would fill the whole width.
        static_cast<QVBoxLayout*>(column)->setAlignment(copy, Qt::AlignLeft);
    }
}

// Works from the full text, so words from matches beyond the 30 rows shown are copied too. The
// toast counts distinct words: 45 matches on 12 different words report 12, not the number in the
// heading.
void SourcesScreen::copyNegatives()
{
    const sources::Negatives negatives = sources::negatives(LiveHub::negatives(m_terms->toPlainText()));
    Clipboard::copy(negatives.text);
    m_hub.setToast(sources::copiedToast(negatives.count));
}

} // namespace quorvane
