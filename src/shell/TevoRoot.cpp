#include "shell/TevoRoot.h"

#include "account/OffMainThread.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "hub/Formatters.h"
#include "hub/ShopCalendar.h"
#include "kit/CatPortrait.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/RoundedBox.h"
#include "kit/SignInSheet.h"
#include "pages/activity/ActivityFeed.h"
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
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

const QColor sidebarBackground = QColor::fromRgbF(0.058f, 0.062f, 0.07f);
const QColor panelBackground = QColor::fromRgbF(0.075f, 0.082f, 0.095f);
const QColor secondary = kit::faded(kit::ink, 0.6);
const QColor tertiary = kit::faded(kit::ink, 0.35);
constexpr int pageFade = 180; // ms

QString ctrlHint(int number)
{
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + number)).toString(QKeySequence::NativeText);
}

// One page row of the sidebar: symbol, name, count pill and shortcut hint; the highlight behind the
// current row is the shared pill, not drawn here.
class NavRow final : public QAbstractButton {
public:
    NavRow(const NavigationPage& page, int index, QWidget* parent)
        : QAbstractButton(parent)
        , m_name(page.name.toString())
        , m_symbol(page.symbol.toString())
        , m_hint(ctrlHint(index + 1))
    {
        setObjectName(QStringLiteral("nav-") + m_name);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_name);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(appFont(13.5)).height() + 18);
    }
    const QString& name() const { return m_name; }
    int badge() const { return m_badge; }
    bool current() const { return m_current; }
    void show(bool current, int badge)
    {
        if (current == m_current && badge == m_badge)
            return;
        m_current = current;
        m_badge = badge;
        update();
    }

protected:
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
        const int hintWidth = painter.fontMetrics().horizontalAdvance(m_hint);
        painter.drawText(QRect(right - hintWidth, inner.top(), hintWidth, inner.height()), Qt::AlignVCenter, m_hint);
        right -= hintWidth + 11;
        if (m_badge > 0) {
            painter.setFont(appFont(11, QFont::Bold));
            const QString count = QString::number(m_badge);
            const int width = painter.fontMetrics().horizontalAdvance(count) + 12;
            const int height = painter.fontMetrics().height() + 2;
            const QRectF capsule(right - width, inner.center().y() - height / 2.0, width, height);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit::faded(kit::blue, 0.25));
            painter.drawRoundedRect(capsule, height / 2.0, height / 2.0);
            painter.setPen(tint);
            painter.drawText(capsule, Qt::AlignCenter, count);
            right -= width + 11;
        }
        painter.setFont(appFont(13.5, m_current ? QFont::DemiBold : QFont::Normal));
        painter.setPen(tint);
        const int left = inner.left() + 18 + 11;
        painter.drawText(QRect(left, inner.top() - 9, right - left, inner.height() + 18),
                         Qt::AlignVCenter | Qt::TextWordWrap, m_name);
    }

private:
    QString m_name;
    QString m_symbol;
    QString m_hint;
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

// A page that is not built yet: its name, centred.
QWidget* placeholder(const QString& page, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    auto* title = kit::label(page, appFont(20, QFont::Bold), secondary, widget);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    return widget;
}

} // namespace

TevoRoot::TevoRoot(Store& store, CRM& crm, TenantStore& tenant, Settings& settings, SoundPlayer& sound,
                   Keychain& keychain, QWidget* parent)
    : QWidget(parent)
    , m_controller(store, crm, tenant, settings, sound, keychain)
{
    setObjectName(QStringLiteral("tevo-root"));
    LiveHub& hub = m_controller.hub();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildSidebar());
    row->addWidget(vrule(this));

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_strip = new StatusStrip(crm, hub, this);
    column->addWidget(m_strip);
    m_pageArea = new QWidget(this);
    m_pageArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pageArea->installEventFilter(this);
    column->addWidget(m_pageArea, 1);
    row->addLayout(column, 1);

    // The side chat is not on the home page the window opens with: it is built when a page shows it, or
    // right after the window's first frame (buildSideChat()).
    m_chatRule = vrule(this);
    row->addWidget(m_chatRule);
    m_row = row;

    m_toast = new ToastView(hub, {}, this);

    connect(&m_controller, &RootController::pageChanged, this, [this] {
        showPage(true);
        updateSidebar();
        updateChat();
    });
    connect(&hub, &LiveHub::chatOpenChanged, this, &TevoRoot::updateChat);
    connect(&hub, &LiveHub::activityOpenChanged, this, &TevoRoot::updateActivity);
    connect(&hub, &LiveHub::paletteChanged, this, &TevoRoot::updatePalette);
    // A refresh replaces several lists at once: the counts are made again once for all of them.
    connect(&hub, &LiveHub::prospectsChanged, this, [this] { m_sidebarLater.request(); });
    for (auto signal : {&CRM::phaseChanged, &CRM::companyNameChanged, &CRM::baseURLChanged, &CRM::callsChanged,
                        &CRM::customersChanged, &CRM::bookingsChanged})
        connect(&crm, signal, this, [this] { m_sidebarLater.request(); });
    connect(m_strip, &StatusStrip::signInRequested, this, [this] { m_controller.setSignIn(true); });
    connect(&m_controller, &RootController::signInChanged, this, &TevoRoot::openSignIn);
    connect(&m_controller, &RootController::addSheetChanged, this, &TevoRoot::openAddSheet);

    showPage(false);
    updateSidebar();
    m_sidebarLater.request();
    updateChat();
    updateActivity();
}

int TevoRoot::badge(const QString& page, const ClientData& crm, const LiveHub::Prospects& prospects, Instant now)
{
    const auto after = [](const std::optional<QString>& text, Instant since) {
        const std::optional<Instant> date = serverTime(text);
        return date && *date > since;
    };
    if (page == u"Calls")
        return int(std::count_if(crm.calls.begin(), crm.calls.end(),
                                 [&](const CRMCall& call) { return after(call.created_at, now.advanced(-86'400)); }));
    if (page == u"Leads")
        return int(std::count_if(crm.customers.begin(), crm.customers.end(), [&](const CRMCustomer& customer) {
            return after(customer.created_at, now.advanced(-604'800));
        }));
    if (page == u"Possible Customers") {
        if (crm.phase != CRM::Phase::signedIn)
            return 0;
        return int(std::count_if(prospects.begin(), prospects.end(),
                                 [](const Prospect& prospect) { return !prospect.blocked; }));
    }
    if (page == u"Calendar") {
        // Every start's day is asked for: read through the zone's offsets, not one by one.
        ShopCalendar local(QTimeZone::systemTimeZone());
        const QDate today = local.date(now);
        return int(std::count_if(crm.bookings.begin(), crm.bookings.end(), [&](const CRMBooking& booking) {
            const std::optional<Instant> start = serverTime(booking.starts_at);
            return start && local.date(*start) == today;
        }));
    }
    return 0;
}

QString TevoRoot::subtitle(const ClientData& crm)
{
    if (crm.phase != CRM::Phase::signedIn)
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
    for (int index = 0; index < int(navigation.size()); ++index) {
        auto* navRow = new NavRow(navigation[size_t(index)], index, sidebar);
        connect(navRow, &QAbstractButton::clicked, this,
                [this, name = navRow->name()] { m_controller.store().setPage(name); });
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

QWidget* TevoRoot::makeScreen(const QString& page)
{
    Store& store = m_controller.store();
    CRM& crm = m_controller.crm();
    TenantStore& tenant = m_controller.tenant();
    LiveHub& hub = m_controller.hub();
    if (page == u"Calendar")
        return new CalendarScreen(crm, tenant, hub, m_pageArea);
    if (page == u"Calls")
        return new CallsScreen(crm, tenant, store, hub, m_pageArea);
    if (page == u"Stats")
        return new StatsScreen(crm, tenant, m_pageArea);
    if (page == u"Leads")
        return new LeadsScreen(crm, hub, tenant, store, m_pageArea);
    if (page == u"Possible Customers")
        return new PossibleCustomersScreen(crm, hub, tenant, store, m_pageArea);
    if (page == u"Lead Sources")
        return new SourcesScreen(crm, hub, m_pageArea);
    if (page == u"Products & Services")
        return new ProductsScreen(crm, tenant, hub, m_pageArea);
    if (page == u"Settings") {
        auto* settings = new SettingsScreen(crm, tenant, m_pageArea);
        settings->telegramSlot()->addWidget(new TelegramCard(m_controller.telegram(), hub, crm, m_urls, settings));
        return settings;
    }
    if (page != u"Tevo")
        return placeholder(page, m_pageArea);
    return new HomeScreen(store, crm, hub, tenant, m_controller.telegram(), m_pageArea);
}

void TevoRoot::showPage(bool animated)
{
    const QString page = m_controller.page();
    delete m_screen;
    m_screen = makeScreen(page);
    m_screen->setObjectName(QStringLiteral("page-") + page);
    m_screen->setGeometry(m_pageArea->rect());
    m_screen->show();
    if (m_activity)
        m_activity->raise();
    if (!animated)
        return;
    // Comes in fading and rising from 8 below; the old page is gone at once.
    auto* opacity = new QGraphicsOpacityEffect(m_screen);
    m_screen->setGraphicsEffect(opacity);
    auto* group = new QParallelAnimationGroup(m_screen);
    auto* fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    auto* rise = new QPropertyAnimation(m_screen, "pos", group);
    rise->setStartValue(QPoint(0, 8));
    rise->setEndValue(QPoint(0, 0));
    for (auto* animation : {fade, rise}) {
        animation->setDuration(pageFade);
        animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    connect(group, &QAbstractAnimation::finished, m_screen,
            [screen = m_screen] { screen->setGraphicsEffect(nullptr); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void TevoRoot::updateSidebar()
{
    const ClientData crm = ClientData::of(m_controller.crm());
    m_subtitle->setText(subtitle(crm));
    const QString page = m_controller.page();
    QWidget* current = nullptr;
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        auto* navRow = static_cast<NavRow*>(m_rows[index]);
        const bool selected = navRow->name() == page;
        navRow->show(selected, m_badges.value(index));
        if (selected)
            current = navRow;
    }
    if (!current)
        return;
    m_pill->lower();
    const QRect target = current->geometry();
    if (!m_pill->isVisible() || !isVisible()) {
        m_pill->setGeometry(target);
        m_pill->show();
        return;
    }
    if (m_pill->geometry() == target)
        return;
    auto* glide = new QPropertyAnimation(m_pill, "geometry", m_pill);
    glide->setDuration(300);
    glide->setEasingCurve(QEasingCurve::OutBack);
    glide->setEndValue(target);
    m_glide = glide;
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> TevoRoot::recount(QPointer<TevoRoot> root)
{
    const int generation = ++root->m_countGeneration;
    QStringList pages;
    for (const QWidget* navRow : std::as_const(root->m_rows))
        pages.append(static_cast<const NavRow*>(navRow)->name());
    // The task is made outside the co_await expression (see runAway()).
    auto counting = runAway([pages, crm = ClientData::of(root->m_controller.crm()),
                             prospects = root->m_controller.hub().prospects(), now = Instant::now()] {
        QList<int> counts;
        for (const QString& page : pages)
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
    if ((type == QEvent::Move || type == QEvent::Resize) && !m_glide) {
        const auto* navRow = static_cast<NavRow*>(watched);
        if (navRow->current())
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
    m_row->addWidget(m_chat);
}

void TevoRoot::updateChat()
{
    const bool side = m_controller.hub().chatOpen() && m_controller.page() != u"Tevo";
    if (side)
        buildSideChat();
    m_chatRule->setVisible(side);
    if (m_chat)
        m_chat->setVisible(side);
}

void TevoRoot::buildActivity()
{
    if (m_activity)
        return;
    // The panel floats over the page area's top-trailing corner.
    m_activity = new RoundedBox({panelBackground, 14, kit::hairline}, m_pageArea);
    m_activity->setObjectName(QStringLiteral("activity-panel"));
    m_activity->setFixedSize(400, 520);
    auto* shadow = new QGraphicsDropShadowEffect(m_activity);
    shadow->setColor(QColor(0, 0, 0, 115));
    shadow->setBlurRadius(22);
    shadow->setOffset(0, 10);
    m_activity->setGraphicsEffect(shadow);
    auto* panelLayout = new QVBoxLayout(m_activity);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(new ActivityFeed(m_controller.crm(), m_controller.hub(), m_controller.store(), m_activity));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_activity);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        LiveHub& hub = m_controller.hub();
        hub.setActivityOpen(!hub.activityOpen());
        hub.setActivitySeen(Instant::now());
    });
}

void TevoRoot::updateActivity()
{
    const LiveHub& hub = m_controller.hub();
    if (hub.activityOpen())
        buildActivity();
    if (!m_activity)
        return;
    m_activity->setVisible(hub.activityOpen());
    if (!hub.activityOpen())
        return;
    m_activity->raise();
    placeOverlays();
}

void TevoRoot::updatePalette()
{
    LiveHub& hub = m_controller.hub();
    if (!hub.palette()) {
        delete m_palette;
        return;
    }
    if (m_palette)
        return;
    m_palette = new CommandPalette(hub, m_controller.store(), m_controller.crm(), m_controller.tenant(), this);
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
    if (m_screen)
        m_screen->setGeometry(m_pageArea->rect());
    if (m_activity)
        m_activity->move(m_pageArea->width() - m_activity->width() - 16, 8);
    const QSize toast = m_toast->sizeHint();
    m_toast->setGeometry((width() - toast.width()) / 2, height() - toast.height() - 24, toast.width(), toast.height());
    m_toast->raise();
    if (m_palette)
        m_palette->setGeometry(rect());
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
    placeOverlays();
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
