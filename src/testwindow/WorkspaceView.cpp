/*
 * Lays out the window and redraws its parts when the stores, the assistant, the browser or the
 * controller signal a change. Each show method reads the whole state it depends on and compares it
 * with what is on screen, so it can be called at any time and repeatedly. Dialogs work in both
 * directions: a flag or error opens and closes them, and a dialog closed by the user writes back
 * to that state. They wait for the first show, when showEvent starts the controller and calls
 * their methods once more.
 */
#include "testwindow/WorkspaceView.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/web/Browser.h"
#include "account/web/ConnectionPanel.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "kit/Colors.h"
#include "kit/EdgeSlide.h"
#include "kit/KitStyle.h"
#include "kit/PageFade.h"
#include "kit/RoundedBox.h"
#include "kit/SkeletonRows.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"
#include "platform/ReduceMotion.h"
#include "testwindow/ConnectionBar.h"
#include "testwindow/SmoothAssistant.h"
#include "testwindow/SmoothChatView.h"
#include "testwindow/WorkspacePages.h"
#include "testwindow/WorkspacePalette.h"
#include "testwindow/WorkspaceSidebar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Page and dock changes, unless motion is reduced.
const motion::Curve pageMotion = motion::easeInOut(0.2);

// A solid column: the rule between the sidebar and the page column.
class Rule final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kit::hairline); }
};

// A notice row on a faint blue rounded rectangle: the text, then "Dismiss".
QWidget* banner(const QString& name, qreal opacity, qreal radius, int padding, const QString& symbol, QLabel*& text,
                QPushButton*& dismiss, QWidget* parent)
{
    auto* box = new RoundedBox({kit::faded(kit::blue, opacity), radius}, parent);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(10);
    // A row with a symbol uses the smaller type. An empty symbol name leaves the icon out
    // altogether.
    const QFont font = symbol.isEmpty() ? appFont(15, QFont::Medium) : appFont(13, QFont::Medium);
    if (!symbol.isEmpty()) {
        auto* icon = new QLabel(box);
        icon->setPixmap(IconRegistry::standard().pixmap(symbol, 14, kit::ink));
        row->addWidget(icon);
    }
    // The label and the button go back through the reference parameters, so that the caller can
    // fill the one and connect the other.
    text = kit::label(QString(), font, kit::ink, box);
    text->setObjectName(name + QStringLiteral("-text"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    dismiss = new QPushButton(QStringLiteral("Dismiss"), box);
    dismiss->setObjectName(name + QStringLiteral("-dismiss"));
    row->addWidget(dismiss);
    return box;
}

QMessageBox* alert(const QString& title, const QString& text, QWidget* parent)
{
    // The text is left empty here and set after the format, so that the format is in force before
    // there is anything to show.
    auto* box = new QMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(text);
    // The box deletes itself when closed, so callers may hold it only through a pointer that
    // notices this. It is returned unopened to let them connect to its end first.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    return box;
}

} // namespace

WorkspaceView::WorkspaceView(Store& store, CRM& crm, TenantStore& tenant, Browser& browser, CallsModel& calls,
                             QWidget* parent, std::chrono::milliseconds noticeDelay)
    : QWidget(parent)
    , m_controller(store, crm, tenant, noticeDelay)
    , m_browser(browser)
    , m_calls(calls)
{
    setObjectName(QStringLiteral("workspace-view"));
    QFont base = appFont(15, QFont::Medium);
    setFont(base);
    // Set on the view so that child widgets inherit the colours as they are added.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, kit::ink);
    colours.setColor(QPalette::Highlight, kit::blue);
    setPalette(colours);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new WorkspaceSidebar(m_controller, this));
    auto* rule = new Rule(this);
    rule->setFixedWidth(1);
    row->addWidget(rule);

    auto* main = new QVBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("workspace-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(28);
    column->addWidget(new ConnectionBar(m_controller, content));
    column->addWidget(buildHeader());

    // One variable serves both banners. Each button must be connected before the next banner call
    // overwrites it.
    QPushButton* dismiss = nullptr;
    m_accountBanner = banner(QStringLiteral("account-notice"), 0.10, 10, 14, QString(), m_accountNotice, dismiss,
                             content);
    // Only the stored notice is cleared; the store's signal then hides the banner through
    // showNotices.
    connect(dismiss, &QPushButton::clicked, this, [&tenant] { tenant.setNotice(QString()); });
    column->addWidget(m_accountBanner);
    m_localBanner = banner(QStringLiteral("local-notice"), 0.08, 12, 16, QStringLiteral("info.circle"), m_localNotice,
                           dismiss, content);
    connect(dismiss, &QPushButton::clicked, this, [&store] { store.setNotice(QString()); });
    column->addWidget(m_localBanner);
    m_locked = kit::label(QStringLiteral("Storage is locked. Restore the local app folder before continuing."),
                          appFont(15, QFont::Medium), kit::color(Tint::Red), content);
    m_locked->setObjectName(QStringLiteral("locked-line"));
    column->addWidget(m_locked);
    m_pageArea = new QVBoxLayout;
    m_pageArea->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_pageArea, 1);
    scroll->setWidget(content);
    main->addWidget(scroll, 1);

    // The dock lies below the scroll area and not inside it, so it stays in place while the page
    // scrolls.
    m_dockArea = new QWidget(this);
    m_dockArea->setObjectName(QStringLiteral("dock-area"));
    auto* dockLayout = new QVBoxLayout(m_dockArea);
    dockLayout->setContentsMargins(24, 0, 24, 16);
    main->addWidget(m_dockArea);
    row->addLayout(main, 1);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Works wherever the cursor is in this window. The palette is a window of its own and handles
    // the key itself.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, &m_controller, &WorkspaceController::escape);

    SmoothAssistant& assistant = m_controller.assistant();
    connect(&m_controller, &WorkspaceController::pageKeyChanged, this, &WorkspaceView::showPage);
    // The dock's chat when it shows, else the page's own: the home page's.
    connect(&m_controller, &WorkspaceController::chatFocusRequested, this,
            [this] { focus(m_dock ? m_dock->input() : m_page.chat.data(), Qt::OtherFocusReason); });
    connect(&m_controller, &WorkspaceController::searchFocusRequested, this,
            [this] { focus(m_page.search, Qt::ShortcutFocusReason); });
    connect(&m_controller, &WorkspaceController::addFocusRequested, this,
            [this] { focus(m_page.add, Qt::ShortcutFocusReason); });
    // The controller connected to this signal earlier, in its constructor, and slots run in the
    // order of connection. The page is therefore already replaced when the header and the dock
    // follow.
    connect(&store, &Store::pageChanged, this, &WorkspaceView::showHeader);
    connect(&store, &Store::pageChanged, this, &WorkspaceView::showDock);
    connect(&crm.session(), &AccountSession::phaseChanged, this, &WorkspaceView::showHeader);
    connect(&store, &Store::noticeChanged, this, &WorkspaceView::showNotices);
    connect(&tenant, &TenantStore::noticeChanged, this, &WorkspaceView::showNotices);
    connect(&assistant, &SmoothAssistant::dockChanged, this, &WorkspaceView::showDock);
    connect(&assistant, &SmoothAssistant::paletteChanged, this, &WorkspaceView::showPalette);
    connect(&browser, &Browser::visibleChanged, this, &WorkspaceView::showBrowser);
    connect(&store, &Store::errorChanged, this, &WorkspaceView::showErrors);
    connect(&tenant, &TenantStore::errorChanged, this, &WorkspaceView::showErrors);

    // Brings the parts to the present state, as the signals tell only of later changes. Palette,
    // browser and errors are missing here because their dialogs need a window that is shown.
    showPage();
    showHeader();
    showNotices();
    showDock();
}

QWidget* WorkspaceView::buildHeader()
{
    // Made without a parent; adding it to the column gives it one.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("page-header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(9);
    const QColor secondary = kit::color(Tint::Secondary);
    QFont caption = appFont(12, QFont::DemiBold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    titles->addWidget(kit::label(QStringLiteral("YOUR BUSINESS"), caption, secondary, header));
    m_title = kit::label(QString(), appFont(34, QFont::Bold), kit::ink, header);
    m_title->setObjectName(QStringLiteral("page-title"));
    titles->addWidget(m_title);
    m_subtitle = kit::label(QString(), appFont(13), secondary, header);
    m_subtitle->setObjectName(QStringLiteral("page-subtitle"));
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    m_ask = new QPushButton(
        IconRegistry::standard().icon(QStringLiteral("waveform"), 15, kit::ink),
        QStringLiteral("Ask Tevo · ") + QKeySequence(Qt::CTRL | Qt::Key_J).toString(QKeySequence::NativeText), header);
    m_ask->setObjectName(QStringLiteral("ask-tevo"));
    m_ask->setFont(appFont(15, QFont::Bold));
    // Toggles the same flag as the chat shortcut, so button and shortcut cannot disagree about
    // whether the dock is open.
    connect(m_ask, &QPushButton::clicked, this, [this] {
        SmoothAssistant& assistant = m_controller.assistant();
        assistant.setDock(!assistant.dock());
    });
    row->addWidget(m_ask, 0, Qt::AlignVCenter);
    return header;
}

// Replaces the page widget when identity or page has changed, fading if it may. While the account
// store lags behind the identity, placeholder rows stand in, so no page is built over another
// identity's data.
void WorkspaceView::showPage()
{
    const bool ready = m_controller.tenantReady();
    const Store& store = m_controller.store();
    // Identity "u1" on page "Leads" gives "u1Leads"; an account store that is not ready gives an
    // empty key. A change of either part therefore rebuilds the page.
    const QString key = ready ? m_controller.activeIdentity() + store.page() : QString();
    // One identity switch can signal several times, and an unchanged key keeps the page with
    // whatever was typed into it. The test of the view is for the first call, when the new key may
    // equal the still empty m_pageKey.
    if (m_page.view && key == m_pageKey)
        return;
    m_pageKey = key;
    const bool animated = ready && isVisible() && !ReduceMotion::instance().enabled();
    PageFade::Still leaving;
    // Emptying m_page drops the search, add and chat pointers together with the view, so no focus
    // request can reach a field of the leaving page. The picture of the old page must be taken
    // before it is hidden.
    if (QWidget* old = std::exchange(m_page, {}).view) {
        if (animated)
            leaving = PageFade::shownStillOf(*old);
        // Later, not now: the old page may be the sender of the change (a button that opens a page).
        old->hide();
        old->deleteLater();
    }
    // The zone is handed over as a value when the page is made, so the page holds the zone that
    // was valid then.
    m_page = ready ? makeWorkspacePage(shownPage(store.page()), PageContext{m_controller, m_calls, m_controller.zone()})
                   : PageView{.view = new SkeletonRows};
    QWidget& page = *m_page.view;
    page.setEnabled(!store.locked());
    // This also makes the page a child of the scroll area's content widget, which is what
    // parentWidget() returns below.
    m_pageArea->addWidget(&page);
    page.show();
    QWidget& area = *page.parentWidget();
    if (animated) {
        // The new page stands where the layout puts it before it fades in, 6 below its place.
        area.layout()->activate();
        PageFade::start(leaving, page, {.curve = pageMotion, .rise = 6, .sink = 6});
    } else if (PageFade* fade = PageFade::running(area)) {
        // A fade left over from an earlier change is brought to its end, since this page is put in
        // place without one.
        fade->finish();
    }
}

void WorkspaceView::showHeader()
{
    const QString& page = m_controller.store().page();
    m_title->setText(page);
    m_subtitle->setText(m_controller.crm().session().phase() == CRMPhase::signedIn
                            ? QStringLiteral("Your private Quorvane workspace")
                            : QStringLiteral("Local workspace · sign in under Settings → Account"));
    // A page text outside the table gives an empty optional, which differs from the home page, so
    // the button shows there too. On the home page it would only offer the chat already on screen.
    m_ask->setVisible(pageNamed(page) != Page::tevo);
    m_locked->setVisible(m_controller.store().locked());
}

void WorkspaceView::showNotices()
{
    // Both notices are read again whichever store has signalled, so one slot serves both signals.
    // An empty notice hides its banner, and the layout closes the gap.
    const QString& account = m_controller.tenant().notice();
    m_accountNotice->setText(account);
    m_accountBanner->setVisible(!account.isEmpty());
    const QString& local = m_controller.store().notice();
    m_localNotice->setText(local);
    m_localBanner->setVisible(!local.isEmpty());
}

void WorkspaceView::showDock()
{
    // The home page shows its own chat.
    const bool open = m_controller.assistant().dock() && pageNamed(m_controller.store().page()) != Page::tevo;
    // This runs on each page change as well as on each change of the dock flag. Moving between two
    // ordinary pages leaves the open dock and its typed text alone.
    if (open == bool(m_dock))
        return;
    const bool animated = isVisible() && !ReduceMotion::instance().enabled();
    if (!open) {
        // The dock's chat is made afresh at each opening, so its typed text goes with it; its picture
        // slides down past the bottom edge as it fades.
        if (animated)
            slideOut(*m_dock, *this, QPoint(0, m_dockArea->height()), pageMotion);
        m_dock->hide();
        m_dock->deleteLater();
        m_dockArea->hide();
        return;
    }
    // The chat is made over the window's one assistant, so only what belongs to the widget itself
    // is lost between openings.
    m_dock = new SmoothChatView(m_controller.assistant(), m_controller.crm(), m_controller.store(), true, m_dockArea);
    m_dockArea->layout()->addWidget(m_dock);
    m_dock->show();
    m_dockArea->show();
    if (!animated)
        return;
    // Up from the bottom edge as it fades in, over the room the page gave it at once.
    layout()->activate();
    // The distance is the dock area's height, which is right only once the layout has given the
    // new chat its room; that is why the layout is activated first.
    slideIn(*m_dock, QPoint(0, m_dockArea->height()), pageMotion);
}

// The assistant's flag decides and the dialog follows. Shortcuts, buttons and submit therefore
// only set the flag, and none of them needs to know the dialog.
void WorkspaceView::showPalette()
{
    const bool open = m_controller.assistant().palette();
    if (!open) {
        // Deleted later: a palette opened again at once is a new one.
        if (auto* palette = std::exchange(m_palette, nullptr).data())
            palette->close();
        return;
    }
    // An open palette is kept. Before the first show nothing is opened; the flag stays set, and
    // showEvent comes back to it.
    if (m_palette || !m_shown)
        return;
    // The typed text is passed by reference from this view, which is how it survives the dialog.
    m_palette = new WorkspacePalette(m_controller, m_command, this);
    m_palette->setAttribute(Qt::WA_DeleteOnClose);
    // Also covers endings that did not start from the flag, such as the window's close button;
    // without the write-back the flag would stay set with no palette on screen.
    connect(m_palette.data(), &QDialog::finished, this, [this] {
        m_palette = nullptr;
        m_controller.assistant().setPalette(false);
    });
    m_palette->open();
}

void WorkspaceView::showBrowser()
{
    if (!m_browser.isVisible()) {
        // The pointer is emptied before close, because closing runs the finished handler below
        // within the call.
        if (auto* sheet = std::exchange(m_browserSheet, nullptr).data())
            sheet->close();
        return;
    }
    if (m_browserSheet || !m_shown)
        return;
    auto* sheet = new QDialog(this);
    m_browserSheet = sheet;
    sheet->setObjectName(QStringLiteral("connection-sheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ConnectionPanel(m_browser, m_controller.store(), sheet));
    // Closing the sheet by hand must also mark the browser as not visible, or its state would
    // claim a sheet that is gone.
    connect(sheet, &QDialog::finished, this, [this] {
        m_browserSheet = nullptr;
        m_browser.setVisible(false);
    });
    sheet->resize(900, 640);
    // open() returns at once and blocks only this window, unlike exec(), which would run a nested
    // event loop inside the slot.
    sheet->open();
}

void WorkspaceView::showErrors()
{
    // Errors raised before the first show stay in their stores, and showEvent calls this again to
    // present them.
    if (!m_shown)
        return;
    TenantStore& tenant = m_controller.tenant();
    // There is at most one alert per store: while it is up, a further signal opens no second one.
    // The two stores are handled apart, so both alerts can be open together.
    if (tenant.error() && !m_accountAlert) {
        m_accountAlert = alert(QStringLiteral("Account needs attention"), *tenant.error(), this);
        connect(m_accountAlert.data(), &QDialog::finished, this, [this, &tenant] {
            // The pointer is cleared before the error, since clearing the error can signal
            // straight back into showErrors. That call then finds neither an error nor an alert
            // and does nothing.
            m_accountAlert = nullptr;
            tenant.setError(std::nullopt);
        });
        m_accountAlert->open();
    } else if (!tenant.error() && m_accountAlert) {
        // The error was withdrawn elsewhere, so the alert goes too. The pointer is emptied first,
        // as close() runs the finished handler.
        std::exchange(m_accountAlert, nullptr)->close();
    }
    Store& store = m_controller.store();
    if (store.error() && !m_localAlert) {
        m_localAlert = alert(QStringLiteral("Quorvane needs attention"), *store.error(), this);
        connect(m_localAlert.data(), &QDialog::finished, this, [this, &store] {
            m_localAlert = nullptr;
            store.setError(std::nullopt);
        });
        m_localAlert->open();
    } else if (!store.error() && m_localAlert) {
        std::exchange(m_localAlert, nullptr)->close();
    }
}

void WorkspaceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The exchange lets only the first show pass; showing the window again after hiding it does
    // not repeat the start. The flag is already true when the controller starts, so a signal
    // raised during the start may open its dialog.
    if (std::exchange(m_shown, true))
        return;
    m_controller.start();
    // Palette, browser or errors may have been asked for before the window was shown, when their
    // methods returned early. These calls catch up with them.
    showPalette();
    showBrowser();
    showErrors();
}

void WorkspaceView::focus(QWidget* field, Qt::FocusReason reason)
{
    // Null on a page without such a field, for example the placeholder rows; the request is then
    // dropped and the cursor stays where it was.
    if (field)
        field->setFocus(reason);
}

void WorkspaceView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), kit::canvas); }

} // namespace quorvane
