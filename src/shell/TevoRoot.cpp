#include "shell/TevoRoot.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/OffMainThread.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "hub/Formatters.h"
#include "hub/ShopCalendar.h"
#include "kit/CatPortrait.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/FadingShadow.h"
#include "kit/KitStyle.h"
#include "kit/PageFade.h"
#include "kit/RoundedBox.h"
#include "kit/RowPainting.h"
#include "kit/SignInSheet.h"
#include "kit/SlidingPicture.h"
#include "pages/PageContext.h"
#include "pages/activity/ActivityFeed.h"
#include "pages/calendar/CalendarBookKeeper.h"
#include "pages/calendar/CalendarScreen.h"
#include "pages/calls/CallsScreen.h"
#include "pages/catalogue/ProductEntrySheet.h"
#include "pages/leads/LeadsScreen.h"
#include "pages/products/ProductsScreen.h"
#include "pages/prospects/PossibleCustomersScreen.h"
#include "pages/settings/SettingsScreen.h"
#include "pages/sources/SidebarConnections.h"
#include "pages/sources/SourcesScreen.h"
#include "pages/stats/StatsScreen.h"
#include "pages/telegram/TelegramCard.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"
#include "shell/ChatPanel.h"
#include "shell/CommandPalette.h"
#include "shell/HomeScreen.h"
#include "shell/StatusStrip.h"
#include "shell/ToastView.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvane {

namespace {

const QColor sidebarBackground = QColor::fromRgbF(0.058f, 0.062f, 0.07f);
const QColor panelBackground = QColor::fromRgbF(0.075f, 0.082f, 0.095f);
const QColor secondary = kit::faded(kit::ink, 0.6);
const QColor tertiary = kit::faded(kit::ink, 0.35);

// One page row of the sidebar: symbol, name, count pill and shortcut hint; the highlight behind the
// current row is the shared pill, not drawn here.
class NavRow final : public QAbstractButton {
public:
    NavRow(const NavigationPage& page, QWidget* parent)
        : QAbstractButton(parent)
        , m_page(page.page)
        , m_name(page.name.toString())
        , m_symbol(page.symbol.toString())
        , m_hint(QKeySequence(page.shortcut).toString(QKeySequence::NativeText))
    {
        setObjectName(QStringLiteral("nav-") + m_name);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_name);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fitName();
    }
    Page page() const { return m_page; }
    int badge() const { return m_badge; }
    bool current() const { return m_current; }
    void show(bool current, int badge)
    {
        if (current == m_current && badge == m_badge)
            return;
        m_current = current;
        m_badge = badge;
        fitName();
        update();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractButton::resizeEvent(event);
        fitName();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor tint = m_current ? QColor(Qt::white) : kit::faded(Qt::white, 0.72);
        QRect inner = rect().adjusted(11, 9, -11, -9);
        const QPixmap symbol = IconRegistry::standard().pixmap(m_symbol, 14, tint, devicePixelRatioF());
        painter.drawPixmap(QRect(inner.left() + 2, inner.center().y() - 7, 14, 14), symbol);
        int right = inner.right();
        painter.setFont(appFont(10.5));
        painter.setPen(tertiary);
        const int hintWidth = this->hintWidth();
        painter.drawText(QRect(right - hintWidth, inner.top(), hintWidth, inner.height()), Qt::AlignVCenter, m_hint);
        right -= hintWidth + 11;
        if (m_badge > 0) {
            painter.setFont(appFont(11, QFont::Bold));
            const QString count = QString::number(m_badge);
            const int width = badgeWidth();
            const int height = painter.fontMetrics().height() + 2;
            const QRectF capsule(right - width, inner.center().y() - height / 2.0, width, height);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit::faded(kit::blue, 0.25));
            painter.drawRoundedRect(capsule, height / 2.0, height / 2.0);
            painter.setPen(tint);
            painter.drawText(capsule, Qt::AlignCenter, count);
            right -= width + 11;
        }
        const QFont font = nameFont();
        const int spacing = QFontMetrics(font).lineSpacing();
        const int left = inner.left() + nameLeft;
        int y = inner.center().y() - int(m_lines.size()) * spacing / 2;
        painter.setFont(font);
        painter.setPen(tint);
        for (const QString& line : std::as_const(m_lines)) {
            painter.drawText(QRect(left, y, right - left, spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += spacing;
        }
    }

private:
    static constexpr int nameLeft = 18 + 11; // the symbol's frame and the spacing after it

    QFont nameFont() const { return appFont(13.5, m_current ? QFont::DemiBold : QFont::Normal); }
    int hintWidth() const { return QFontMetrics(appFont(10.5)).horizontalAdvance(m_hint); }
    int badgeWidth() const
    {
        return m_badge > 0 ? QFontMetrics(appFont(11, QFont::Bold)).horizontalAdvance(QString::number(m_badge)) + 12
                           : 0;
    }
    // The name on at most two lines in the room the symbol, the count and the hint leave; the row is as
    // tall as those lines.
    void fitName()
    {
        const int room = width() - 2 * 11 - 1 - nameLeft - hintWidth() - 11 - (m_badge > 0 ? badgeWidth() + 11 : 0);
        m_lines = rowpaint::wrappedLines(m_name, nameFont(), std::max(room, 1), 2);
        setFixedHeight(int(m_lines.size()) * QFontMetrics(nameFont()).lineSpacing() + 18);
    }

    Page m_page;
    QString m_name;
    QString m_symbol;
    QString m_hint;
    QStringList m_lines;
    bool m_current = false;
    int m_badge = 0;
};

// A solid colour behind its children.
class Fill final : public QWidget {
public:
    Fill(const QColor& colour, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_colour(colour)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

QWidget* vrule(QWidget* parent)
{
    auto* line = new Fill(kit::hairline, parent);
    line->setFixedWidth(1);
    return line;
}

} // namespace

TevoRoot::TevoRoot(Store& store, CRM& crm, TenantStore& tenant, Settings& settings, SoundPlayer& sound,
                   Keychain& keychain, QWidget* parent)
    : QWidget(parent)
    , m_controller(store, crm, tenant, settings, sound, keychain)
{
    setObjectName(QStringLiteral("tevo-root"));
    LiveHub& hub = m_controller.hub();
    ShellState& shell = m_controller.shell();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildSidebar());
    row->addWidget(vrule(this));

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_strip = new StatusStrip(crm, hub, shell, this);
    column->addWidget(m_strip);
    m_pageArea = new QWidget(this);
    m_pageArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pageArea->installEventFilter(this);
    column->addWidget(m_pageArea, 1);
    row->addLayout(column, 1);

    // The page gives the side chat its room at once, laid out once at its final width; the chat
    // itself slides over that room, placed by hand. It is not on the home page the window opens with:
    // it is built when a page shows it, or right after the window's first frame (buildSideChat()).
    m_chatSpace = new QWidget(this);
    m_chatSpace->setFixedWidth(chatWidth + 1);
    m_chatSpace->hide();
    row->addWidget(m_chatSpace);
    m_chatRule = vrule(this);
    connect(&m_sideChat, &Presence::changed, this, &TevoRoot::placeSideChat);
    connect(&m_sideChat, &Presence::settled, this, [this](bool shown) {
        delete m_chatSlide;
        m_chatRule->setVisible(shown);
        if (m_chat)
            m_chat->setVisible(shown);
    });

    m_toast = new ToastView(hub, {}, this);
    // The Calendar page's bookings are made ready at every refresh, so the page draws at once.
    CalendarBookKeeper::of(crm, tenant);

    connect(&m_controller, &RootController::pageChanged, this, [this](bool glide) {
        showPage(true);
        updateSidebar(glide);
    });
    connect(&shell, &ShellState::chatOpenChanged, this, &TevoRoot::updateChat);
    connect(&shell, &ShellState::activityOpenChanged, this, &TevoRoot::updateActivity);
    connect(&shell, &ShellState::paletteChanged, this, &TevoRoot::updatePalette);
    connect(&shell, &ShellState::chatFocusRequested, this, &TevoRoot::focusChat);
    connect(&shell, &ShellState::searchFocusRequested, this, &TevoRoot::focusSearch);
    // A refresh replaces several lists at once: the counts are made again once for all of them.
    connect(&hub, &LiveHub::prospectsChanged, this, [this] { m_sidebarLater.request(); });
    connect(&crm.session(), &AccountSession::phaseChanged, this, [this] { m_sidebarLater.request(); });
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, [this] { m_sidebarLater.request(); });
    connect(&crm, &CRM::baseURLChanged, this, [this] { m_sidebarLater.request(); });
    connect(m_strip, &StatusStrip::signInRequested, this, [this] { m_controller.setSignIn(true); });
    connect(&m_controller, &RootController::signInChanged, this, &TevoRoot::openSignIn);
    connect(&m_controller, &RootController::addSheetChanged, this, &TevoRoot::openAddSheet);

    showPage(false);
    updateSidebar();
    m_sidebarLater.request();
    updateChat();
    updateActivity();
}

int TevoRoot::badge(Page page, const ClientData& crm, const LiveHub::Prospects& prospects, Instant now)
{
    const auto after = [](const InlineOptional<ServerTime>& time, Instant since) {
        const std::optional<Instant> date = instantOf(time);
        return date && *date > since;
    };
    switch (page) {
    case Page::calls:
        return int(std::count_if(crm.calls.begin(), crm.calls.end(),
                                 [&](const CRMCall& call) { return after(call.created_at, now.advanced(-86'400)); }));
    case Page::leads:
        return int(std::count_if(crm.customers.begin(), crm.customers.end(), [&](const CRMCustomer& customer) {
            return after(customer.created_at, now.advanced(-604'800));
        }));
    case Page::possibleCustomers:
        if (crm.phase != CRMPhase::signedIn)
            return 0;
        return int(std::count_if(prospects.begin(), prospects.end(),
                                 [](const Prospect& prospect) { return !prospect.blocked; }));
    case Page::calendar: {
        // Every start's day is asked for: read through the zone's offsets, not one by one.
        ShopCalendar local(QTimeZone::systemTimeZone());
        const QDate today = local.date(now);
        return int(std::count_if(crm.bookings.begin(), crm.bookings.end(), [&](const CRMBooking& booking) {
            const std::optional<Instant> start = instantOf(booking.starts_at);
            return start && local.date(*start) == today;
        }));
    }
    case Page::leadSources:
    case Page::tevo:
    case Page::stats:
    case Page::productsAndServices:
    case Page::settings:
        return 0;
    }
    return 0;
}

QString TevoRoot::subtitle(const ClientData& crm)
{
    if (crm.phase != CRMPhase::signedIn)
        return QStringLiteral("Not signed in");
    return crm.companyName.isEmpty() ? crm.host : crm.companyName;
}

QWidget* TevoRoot::buildSidebar()
{
    auto* sidebar = new Fill(sidebarBackground, this);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(sidebarWidth);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 14, 10, 18);
    header->setSpacing(10);
    header->addWidget(new CatPortrait(34, false, sidebar), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(kit::label(QStringLiteral("Quorvane Tevo"), appFont(15, QFont::Bold), kit::ink, sidebar));
    m_subtitle = kit::label(QString(), appFont(11.5), secondary, sidebar);
    m_subtitle->setObjectName(QStringLiteral("sidebar-subtitle"));
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    layout->addLayout(header);

    // The pill covers its row to the edge.
    m_pill = new RoundedBox({kit::faded(kit::blue, 0.28), 9, Qt::transparent, 0}, sidebar);
    m_pill->setObjectName(QStringLiteral("pill"));
    for (const NavigationPage& page : navigation) {
        auto* navRow = new NavRow(page, sidebar);
        connect(navRow, &QAbstractButton::clicked, this,
                [this, page = page.page] { m_controller.store().setPage(pageName(page)); });
        navRow->installEventFilter(this);
        layout->addWidget(navRow);
        m_rows.append(navRow);
    }
    layout->addStretch(1);
    layout->addWidget(new SidebarConnections(m_controller.crm(), m_controller.hub(), m_controller.telegram(),
                                             m_controller.store(), sidebar));

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(12, 12, 12, 12);
    footer->setSpacing(6);
    const auto line = [&](const QString& name, const QString& text) {
        auto* item = new QHBoxLayout;
        item->setSpacing(6);
        item->addWidget(symbol(name, 12, secondary, sidebar));
        item->addWidget(kit::label(text, appFont(11.5), secondary, sidebar), 1);
        footer->addLayout(item);
    };
    line(QStringLiteral("phone.down.fill"), QStringLiteral("Calling out: off"));
    line(QStringLiteral("phone.badge.waveform"), QStringLiteral("Tevo line (555) 014-2087"));
    layout->addLayout(footer);
    return sidebar;
}

PageView TevoRoot::makeScreen(Page page)
{
    const PageContext context{m_controller.crm(), m_controller.hub(), m_controller.tenant(), m_controller.store()};
    switch (page) {
    case Page::leadSources:
        return {.view = new SourcesScreen(context, m_pageArea)};
    case Page::leads: {
        auto* leads = new LeadsScreen(context, m_pageArea);
        connect(leads, &LeadsScreen::chatRequested, this, &TevoRoot::openChat);
        return {.view = leads, .search = leads->searchField()};
    }
    case Page::tevo: {
        auto* home = new HomeScreen(context, m_controller.telegram(), m_pageArea);
        return {.view = home, .chat = home->chat()->input()};
    }
    case Page::possibleCustomers: {
        auto* prospects = new PossibleCustomersScreen(context, m_pageArea);
        connect(prospects, &PossibleCustomersScreen::chatRequested, this, &TevoRoot::openChat);
        return {.view = prospects, .search = prospects->searchField()};
    }
    case Page::calendar:
        return {.view = new CalendarScreen(context, m_pageArea)};
    case Page::calls:
        return {.view = new CallsScreen(context, m_pageArea)};
    case Page::stats:
        return {.view = new StatsScreen(context, m_pageArea)};
    case Page::productsAndServices: {
        auto* products = new ProductsScreen(context, m_pageArea);
        return {.view = products, .search = products->searchField()};
    }
    case Page::settings: {
        auto* settings = new SettingsScreen(context, m_pageArea);
        settings->telegramSlot()->addWidget(
            new TelegramCard(m_controller.telegram(), context.hub, context.crm, m_urls, settings));
        return {.view = settings};
    }
    }
    return {};
}

void TevoRoot::showPage(bool animated)
{
    const Page page = m_controller.page();
    animated = animated && isVisible();
    // The page as it was fades out over the new one; the old page itself goes at once.
    const PageFade::Still leaving = animated && m_screen.view ? PageFade::shownStillOf(*m_screen.view)
                                                              : PageFade::Still();
    delete std::exchange(m_screen, {}).view;
    // The side chat takes or gives back its room first, so the new page is built at its final width.
    updateChat();
    layout()->activate();
    m_screen = makeScreen(page);
    m_screen.view->setObjectName(QStringLiteral("page-") + pageName(page));
    m_screen.view->setGeometry(m_pageArea->rect());
    m_screen.view->show();
    if (animated)
        PageFade::start(leaving, *m_screen.view, {.curve = motion::easeOut(0.18), .rise = 8});
    else if (PageFade* fade = PageFade::running(*m_pageArea))
        fade->finish();
    if (m_activity)
        m_activity->raise();
}

void TevoRoot::updateSidebar(bool glides)
{
    const ClientData crm = ClientData::of(m_controller.crm());
    m_subtitle->setText(subtitle(crm));
    const Page page = m_controller.page();
    QWidget* current = nullptr;
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        auto* navRow = static_cast<NavRow*>(m_rows[index]);
        const bool selected = navRow->page() == page;
        navRow->show(selected, m_badges.value(index));
        if (selected)
            current = navRow;
    }
    if (!current)
        return;
    m_pill->lower();
    const QRect target = current->geometry();
    if (!glides || !m_pill->isVisible() || !isVisible()) {
        if (auto* running = qobject_cast<QPropertyAnimation*>(m_glide.data()))
            running->stop();
        m_pill->setGeometry(target);
        m_pill->show();
        return;
    }
    if (m_pill->geometry() == target)
        return;
    auto* glide = new QPropertyAnimation(m_pill, "geometry", m_pill);
    motion::apply(*glide, motion::spring<motion::pageSpring>());
    glide->setEndValue(target);
    m_glide = glide;
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> TevoRoot::recount(QPointer<TevoRoot> root)
{
    const int generation = ++root->m_countGeneration;
    QList<Page> pages;
    for (const QWidget* navRow : std::as_const(root->m_rows))
        pages.append(static_cast<const NavRow*>(navRow)->page());
    // The task is made outside the co_await expression (see runAway()).
    auto counting = runAway([pages, crm = ClientData::of(root->m_controller.crm()),
                             prospects = root->m_controller.hub().prospects(), now = Instant::now()] {
        QList<int> counts;
        for (Page page : pages)
            counts.append(badge(page, crm, prospects, now));
        return counts;
    });
    QList<int> counts = co_await std::move(counting);
    if (!root || generation != root->m_countGeneration)
        co_return;
    root->m_badges = std::move(counts);
    root->updateSidebar();
}

bool TevoRoot::eventFilter(QObject* watched, QEvent* event)
{
    // The layout places the rows and the page area after they were made; the pill follows the
    // current row there, the page and the activity panel the page area.
    const auto type = event->type();
    if (watched == m_pageArea) {
        if (type == QEvent::Resize)
            placeOverlays();
        return QWidget::eventFilter(watched, event);
    }
    if (type == QEvent::Move || type == QEvent::Resize) {
        // A row whose name takes another line moves the rows below it, also while the pill glides.
        const auto* navRow = static_cast<NavRow*>(watched);
        if (!navRow->current())
            return QWidget::eventFilter(watched, event);
        if (auto* glide = qobject_cast<QPropertyAnimation*>(m_glide.data()))
            glide->setEndValue(navRow->geometry());
        else
            m_pill->setGeometry(navRow->geometry());
    }
    return QWidget::eventFilter(watched, event);
}

void TevoRoot::buildSideChat()
{
    if (m_chat)
        return;
    m_chat = new ChatPanel(true, m_controller.hub(), m_controller.store(), m_controller.crm(), m_controller.tenant(),
                           this);
    m_chat->setFixedWidth(chatWidth);
    m_chat->setVisible(false);
    connect(m_chat, &ChatPanel::hideRequested, this, [this] { m_controller.shell().setChatOpen(false); });
    placeSideChat();
}

void TevoRoot::updateChat()
{
    // The home page shows its own chat.
    const bool side = m_controller.shell().chatOpen() && m_controller.page() != Page::tevo;
    // What the side chat slides over stands still, unless a page comes in there.
    const bool pageStill = m_screen.view && !PageFade::running(*m_pageArea);
    if (side == m_sideChat.shown()) {
        if (m_chatSlide && !side && !pageStill)
            m_chatSlide->setBackdrop({});
        placeSideChat();
        return;
    }
    const bool animated = isVisible();
    if (side) {
        // An opening shows a new panel, also over one still sliding out.
        delete m_chatSlide;
        buildSideChat();
    } else if (m_chat) {
        // The closed panel slides out as its picture (one still sliding in is in its picture already).
        // The panel itself goes now, later as its own hide button may be what closed it, and a new one is
        // built for the next opening, so nothing typed before lingers in its field.
        if (animated && !m_chatSlide)
            m_chatSlide = new SlidingPicture(grab(chatRoom()), chatRoom(), this);
        m_chat->hide();
        std::exchange(m_chat, nullptr)->deleteLater();
        QMetaObject::invokeMethod(this, &TevoRoot::buildSideChat, Qt::QueuedConnection);
    }
    m_chatRule->hide();
    // The page takes or gives the room at once, laid out once at its final width.
    m_chatSpace->setVisible(side);
    layout()->activate();
    QPixmap backdrop;
    if (animated && (side || pageStill)) {
        if (m_chatSlide)
            m_chatSlide->hide();
        backdrop = grab(chatRoom());
    }
    if (animated && side) {
        // The new panel stands in place beneath its picture, taking clicks and keys at once.
        m_chatRule->setGeometry(chatRoom().left(), 0, 1, height());
        m_chat->setGeometry(chatRoom().adjusted(1, 0, 0, 0));
        m_chatRule->show();
        m_chat->show();
        m_chatSlide = new SlidingPicture(grab(chatRoom()), chatRoom(), this);
    }
    if (m_chatSlide) {
        m_chatSlide->setBackdrop(backdrop);
        m_chatSlide->show();
        m_chatSlide->raise();
    }
    m_sideChat.setShown(side, animated);
    placeSideChat();
}

QRect TevoRoot::chatRoom() const { return {width() - (chatWidth + 1), 0, chatWidth + 1, height()}; }

void TevoRoot::placeSideChat()
{
    // In place against the right edge, or as far beyond it as it is still out; while it moves, its
    // picture.
    const int shift = int(std::lround((chatWidth + 1) * (1 - m_sideChat.value())));
    if (m_chatSlide) {
        m_chatSlide->setGeometry(chatRoom());
        m_chatSlide->place(QPoint(shift, 0));
        return;
    }
    m_chatRule->setGeometry(chatRoom().left() + shift, 0, 1, height());
    if (m_chat)
        m_chat->setGeometry(chatRoom().adjusted(1 + shift, 0, shift, 0));
}

void TevoRoot::openChat() { m_controller.shell().setChatOpen(true); }

void TevoRoot::focusChat()
{
    // The side chat when it shows, else the page's own: the home page's.
    QWidget* input = m_chat && !m_chat->isHidden() ? m_chat->input() : m_screen.chat.data();
    if (input)
        input->setFocus(Qt::OtherFocusReason);
}

void TevoRoot::focusSearch()
{
    if (m_screen.search)
        m_screen.search->setFocus(Qt::ShortcutFocusReason);
}

void TevoRoot::buildActivity()
{
    if (m_activity)
        return;
    // The panel floats over the page area's top-trailing corner.
    m_activity = new RoundedBox({panelBackground, 14, kit::hairline}, m_pageArea);
    m_activity->setObjectName(QStringLiteral("activity-panel"));
    m_activity->setFixedSize(400, 520);
    m_activity->setGraphicsEffect(new FadingShadow(QColor(0, 0, 0, 115), 22, QPointF(0, 10), m_activity));
    connect(&m_activityShown, &Presence::changed, m_activity, [this](qreal value) { setFade(m_activity, value); });
    connect(&m_activityShown, &Presence::settled, m_activity, [this](bool shown) { m_activity->setVisible(shown); });
    auto* panelLayout = new QVBoxLayout(m_activity);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_feed = new ActivityFeed(m_controller.crm(), m_controller.hub(), m_controller.store(), m_activity);
    panelLayout->addWidget(m_feed);
    ShellState& shell = m_controller.shell();
    connect(m_feed, &ActivityFeed::eventOpened, this, [&shell] { shell.setActivityOpen(false); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_activity);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [&shell] {
        shell.setActivityOpen(!shell.activityOpen());
        shell.setActivitySeen(Instant::now());
    });
}

void TevoRoot::updateActivity()
{
    const bool open = m_controller.shell().activityOpen();
    if (open) {
        buildActivity();
        m_activity->show();
        m_activity->raise();
        placeOverlays();
    }
    if (m_feed)
        m_feed->setOpen(open);
    if (m_activity)
        m_activityShown.setShown(open, isVisible());
}

void TevoRoot::updatePalette()
{
    ShellState& shell = m_controller.shell();
    if (!shell.palette()) {
        // It fades out on its own; one opened meanwhile is a new palette over it.
        if (m_palette)
            std::exchange(m_palette, nullptr)->leave();
        return;
    }
    if (m_palette)
        return;
    m_palette = new CommandPalette(m_controller.hub(), shell, m_controller.store(), m_controller.crm(),
                                   m_controller.tenant(), this);
    m_palette->setGeometry(rect());
    m_palette->show();
    m_palette->raise();
}

void TevoRoot::openSignIn()
{
    // Posted, so that on first show the sheet opens after the window is on screen, above it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Before the first frame it waits for that frame (paintEvent()).
            if (!m_controller.signIn() || !isVisible() || !m_painted || m_signInSheet)
                return;
            m_signInSheet = new SignInSheet(m_controller.crm(), this);
            m_signInSheet->setAttribute(Qt::WA_DeleteOnClose);
            connect(m_signInSheet, &QDialog::finished, this, [this] { m_controller.setSignIn(false); });
            m_signInSheet->open();
        },
        Qt::QueuedConnection);
}

void TevoRoot::openAddSheet()
{
    if (!m_controller.addSheet())
        return;
    auto* sheet = new ProductEntrySheet(m_controller.tenant(), this);
    connect(sheet, &QDialog::finished, this, [this] { m_controller.setAddSheet(false); });
    sheet->open();
}

void TevoRoot::placeOverlays()
{
    if (m_screen.view)
        m_screen.view->setGeometry(m_pageArea->rect());
    if (m_activity)
        m_activity->move(m_pageArea->width() - m_activity->width() - 16, 8);
    for (auto* palette : findChildren<CommandPalette*>(Qt::FindDirectChildrenOnly))
        palette->setGeometry(rect());
}

void TevoRoot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_controller.start();
    updateSidebar();
}

void TevoRoot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // What the side chat's picture slides over is of the old size.
    if (m_chatSlide)
        m_sideChat.finish();
    placeOverlays();
    placeSideChat();
    updateSidebar();
}

void TevoRoot::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kit::canvas);
    // What the first frame does not show comes after it: the side chat and the sign-in sheet.
    if (!std::exchange(m_painted, true))
        QTimer::singleShot(0, this, [this] {
            buildSideChat();
            openSignIn();
        });
}

} // namespace quorvane
