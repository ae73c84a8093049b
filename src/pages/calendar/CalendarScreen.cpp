/*
 * Keeps one state (the anchor moment, the mode and the chosen booking) and draws the whole page
 * from it. Buttons, arrow keys, chosen bookings and signals change that state or the book and then
 * lead to redraw(), which derives one CalendarRules and hands its results to the tiles, the grid
 * and the agenda. redraw() also brings the drawer in line with the selection and asks for the
 * shown month, so the other methods need do neither. A fade has to start before the state changes,
 * because it pictures the page as it stands.
 */
#include "pages/calendar/CalendarScreen.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "hub/LiveHub.h"
#include "kit/ACard.h"
#include "kit/AEmpty.h"
#include "kit/FoldingRow.h"
#include "kit/PageFade.h"
#include "kit/ScreenHeader.h"
#include "pages/PageContext.h"
#include "pages/calendar/BookingDrawer.h"
#include "pages/calendar/CalendarAgenda.h"
#include "pages/calendar/CalendarBookKeeper.h"
#include "pages/calendar/CalendarGridPanel.h"
#include "pages/calendar/CalendarTiles.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace quorvane {

namespace {

// Holds only the loader: an answer arriving after the page is gone reaches the client's list alone.
QCoro::Task<> loadMonth(QPointer<DetailLoader> details, QString key)
{
    // The key is taken by value so that the coroutine's own frame holds it while the load is
    // awaited; a reference could outlive the caller's string.
    if (details)
        co_await details->loadMonth(std::move(key));
}

// Without a focus policy a click leaves the keyboard focus where it was. The object name is what
// the style sheet in buildControls() uses to round the outer corners.
QToolButton* navigationButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// m_book is read from m_books, and members are initialised in the order of their declaration, so
// the keeper must stay declared before the book.
CalendarScreen::CalendarScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , m_crm(context.crm)
    , m_tenant(context.tenant)
    , m_hub(context.hub)
    , m_books(CalendarBookKeeper::of(context.crm, context.tenant))
    , m_book(m_books.book())
{
    setObjectName(QStringLiteral("calendar-screen"));
    // Every date on the page is derived from the anchor, so it is set before the redraw() that
    // ends this constructor.
    m_state.anchor = Instant::now();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);
    // buildControls() also sets m_weekButton and m_monthButton, which redraw() uses without a null
    // check, so it has to run before the first redraw.
    column->addWidget(new ScreenHeader(QStringLiteral("Calendar"),
                                       QStringLiteral("Bookings from your Quorvane calendar, updated automatically."),
                                       buildControls(), this));

    m_body = new QStackedWidget(this);
    m_signedIn = new QWidget(m_body);
    auto* content = new QVBoxLayout(m_signedIn);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    m_tiles = new CalendarTiles(m_signedIn);
    content->addWidget(m_tiles);
    // On a narrow page the agenda goes under the grid, which keeps room for its seven columns.
    auto* row = new FoldingRow(m_signedIn);
    row->row()->setSpacing(16);
    m_grid = new CalendarGridPanel(row);
    m_agenda = new CalendarAgenda(row);
    row->row()->addWidget(m_grid, 1);
    row->row()->addWidget(m_agenda);
    content->addWidget(row, 1);
    m_body->addWidget(m_signedIn);

    m_signedOut = new QWidget(m_body);
    auto* signedOutColumn = new QVBoxLayout(m_signedOut);
    signedOutColumn->setContentsMargins(0, 0, 0, 0);
    auto* card = new ACard(QString(), QString(), 20,
                           new AEmpty(QStringLiteral("calendar"), QStringLiteral("Sign in to see bookings"),
                                      QStringLiteral("Your appointments load from Quorvane.")),
                           m_signedOut);
    card->setObjectName(QStringLiteral("calendar-signed-out"));
    signedOutColumn->addWidget(card);
    signedOutColumn->addStretch(1);
    m_body->addWidget(m_signedOut);
    column->addWidget(m_body, 1);

    connect(m_grid, &CalendarGridPanel::bookingChosen, this, &CalendarScreen::select);
    connect(m_agenda, &CalendarAgenda::bookingChosen, this, &CalendarScreen::select);

    // Arrow keys step the page, except where a focused text field claims them for its cursor.
    auto* previous = new QShortcut(QKeySequence(Qt::Key_Left), this);
    connect(previous, &QShortcut::activated, this, [this] { step(-1); });
    auto* next = new QShortcut(QKeySequence(Qt::Key_Right), this);
    connect(next, &QShortcut::activated, this, [this] { step(1); });

    // Any phase but signed in drops the selection before the redraw, so the drawer closes together
    // with the switch to the signed-out card.
    connect(&context.crm.session(), &AccountSession::phaseChanged, this, [this] {
        if (m_crm.session().phase() != CRMPhase::signedIn)
            m_state.selected.reset();
        redraw();
    });
    // New bookings reach the page as the keeper's book of them, made away from here; a refresh brings
    // them and a new refresh time together: one redraw for both.
    connect(&m_books, &CalendarBookKeeper::prepared, this, [this] {
        // The book is taken at once and only the drawing waits: a redraw that comes first for
        // another reason already uses the new one.
        m_book = m_books.book();
        m_redrawLater.request();
    });
    connect(&context.crm.refresher(), &Refresher::lastRefreshChanged, this, [this] { m_redrawLater.request(); });
    // A changed zone places every booking again, at once.
    connect(&context.tenant, &TenantStore::dataChanged, this, [this] {
        m_book = m_books.book();
        redraw();
    });
    connect(&context.tenant, &TenantStore::identityChanged, this, &CalendarScreen::closeDrawer);
    connect(&context.hub, &LiveHub::pendingOpenChanged, this, [this] {
        // A link that arrives before the first show stays with the hub, and showEvent() picks it
        // up.
        if (m_shown && isVisible())
            consumeOpen();
    });
    redraw();
}

QWidget* CalendarScreen::buildControls()
{
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    const QColor ink = palette().color(QPalette::ButtonText);
    auto* navigation = new QHBoxLayout;
    // With no spacing the three buttons join into one bar; the style sheet rounds only its outer
    // corners.
    navigation->setSpacing(0);
    QToolButton* previous = navigationButton(QStringLiteral("calendar-previous"), controls);
    previous->setIcon(IconRegistry::standard().icon(QStringLiteral("chevron.left"), 12, ink));
    previous->setFixedSize(26, 22);
    connect(previous, &QToolButton::clicked, this, [this] { step(-1); });
    QToolButton* today = navigationButton(QStringLiteral("calendar-today"), controls);
    today->setText(QStringLiteral("Today"));
    today->setFixedHeight(22);
    today->setMinimumWidth(today->sizeHint().width());
    connect(today, &QToolButton::clicked, this, &CalendarScreen::showToday);
    QToolButton* next = navigationButton(QStringLiteral("calendar-next"), controls);
    next->setIcon(IconRegistry::standard().icon(QStringLiteral("chevron.right"), 12, ink));
    next->setFixedSize(26, 22);
    connect(next, &QToolButton::clicked, this, [this] { step(1); });
    navigation->addWidget(previous);
    navigation->addWidget(today);
    navigation->addWidget(next);
    row->addLayout(navigation);

    auto* picker = new QWidget(controls);
    picker->setObjectName(QStringLiteral("calendar-mode"));
    picker->setFixedWidth(150);
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // A button group is exclusive by default: checking one segment unchecks the other, and a click
    // on the checked one leaves it checked.
    auto* group = new QButtonGroup(picker);
    // One text serves three ends: "Week" is the label, the value setMode() stores and, in lower
    // case, the end of the name calendar-mode-week in the style sheet.
    for (const QString& mode : {QStringLiteral("Week"), QStringLiteral("Month")}) {
        QToolButton* segment = navigationButton(QStringLiteral("calendar-mode-") + mode.toLower(), picker);
        segment->setText(mode);
        segment->setCheckable(true);
        segment->setFixedHeight(22);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(segment);
        segments->addWidget(segment);
        // The mode is captured by value, as the loop's reference is gone by the time of a click.
        connect(segment, &QToolButton::clicked, this, [this, mode] { setMode(mode); });
        (mode == u"Week" ? m_weekButton : m_monthButton) = segment;
    }
    row->addWidget(picker, 0, Qt::AlignVCenter);
    // Of rules with equal weight the later one wins, so a checked segment keeps its brighter fill
    // under the pointer.
    controls->setStyleSheet(QStringLiteral(
        "QToolButton { color: palette(button-text); background: rgba(255, 255, 255, 18); border: none;"
        " padding: 0 8px; }"
        "QToolButton:hover { background: rgba(255, 255, 255, 34); }"
        "QToolButton:checked { background: rgba(255, 255, 255, 56); }"
        "QToolButton#calendar-previous { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }"
        "QToolButton#calendar-next { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }"
        "QToolButton#calendar-mode-week { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }"
        "QToolButton#calendar-mode-month { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }"));
    return controls;
}

// Built anew on each call with the current time, so two calls may differ; redraw() takes one
// result and uses it throughout.
CalendarRules CalendarScreen::rules() const
{
    return CalendarRules(m_book, m_tenant.data().preferences, m_state, Instant::now());
}

PageCalendar CalendarScreen::calendar() const { return PageCalendar(m_tenant.data().preferences.timezone); }

void CalendarScreen::step(int delta)
{
    fadeFromHere(motion::easeOut(0.18));
    // A delta of -1 goes back and 1 forward, and the state's span decides how far. When this lands
    // in another month, the redraw asks for that month.
    m_state.anchor = BookingCalendar::step(calendar(), m_state.anchor, m_state.span(), delta);
    redraw();
}

void CalendarScreen::showToday()
{
    fadeFromHere(motion::platformDefault());
    m_state.anchor = Instant::now();
    redraw();
}

void CalendarScreen::setMode(const QString& mode)
{
    // A click on the current mode changes nothing worth a fade. The anchor stays in either case,
    // so the new mode shows the time around the same date.
    if (mode != m_state.mode)
        fadeFromHere(motion::easeOut(0.18));
    m_state.mode = mode;
    redraw();
}

void CalendarScreen::fadeFromHere(const motion::Curve& curve)
{
    // While the page is hidden or the signed-out card is up there is nothing to fade from; the
    // caller's change then shows without a transition.
    if (!m_body->isVisible() || m_body->currentWidget() != m_signedIn)
        return;
    // The page as it was fades out over the page as it becomes.
    PageFade::start(PageFade::stillOf(*m_signedIn), *m_signedIn, {.curve = curve, .fadeIn = false});
}

void CalendarScreen::select(const CRMBooking& booking)
{
    // Choosing the booking whose drawer is already open leaves that drawer in place, since
    // redraw() compares ids.
    m_state.selected = booking;
    redraw();
}

void CalendarScreen::closeDrawer()
{
    // Only the selection is dropped here; redraw() finds a drawer without one and closes it. The
    // drawer gets this method as its callback, so its own closing takes the same path.
    m_state.selected.reset();
    redraw();
}

void CalendarScreen::consumeOpen()
{
    const BookingLink link = BookingLink::of(m_hub.pendingOpen(), m_crm.refresher().snapshot().bookings);
    if (!link.consumed)
        return;
    // Cleared before the booking is looked at, so a link whose booking was not found is used up as
    // well and is not tried again.
    m_hub.setPendingOpen(std::nullopt);
    if (!link.booking)
        return;
    // A start that cannot be read leaves the anchor where it was, and the booking is still
    // selected.
    if (const auto starts = instantOf(link.booking->starts_at))
        m_state.anchor = *starts;
    m_state.selected = link.booking;
    redraw();
}

void CalendarScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Set before the calls below, because requestMonth() returns early while it is false. If
    // consumeOpen() redraws, the month has been asked for already and the last call finds the same
    // key.
    m_shown = true;
    consumeOpen();
    // The key alone: the redraw before the page showed drew all else.
    requestMonth(BookingCalendar::monthKey(calendar(), m_state.anchor));
}

void CalendarScreen::requestMonth(const QString& key)
{
    if (!m_shown || key == m_requestedMonth)
        return;
    // Noted before the answer comes, so redraws during the load start no second one. Only the
    // latest key is kept: going from May to June and back to May asks for May again.
    m_requestedMonth = key;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    loadMonth(&m_crm.details(), key);
}

void CalendarScreen::redraw()
{
    const CalendarRules now = rules();
    // The order of these two calls does not matter: an exclusive group ignores unchecking its
    // checked button, and checking the other one then unchecks it.
    m_weekButton->setChecked(!m_state.showsMonth());
    m_monthButton->setChecked(m_state.showsMonth());
    const bool signedIn = m_crm.session().phase() == CRMPhase::signedIn;
    m_body->setCurrentWidget(signedIn ? m_signedIn : m_signedOut);
    // While signed out, the hidden views keep what they last showed; the redraw that brings them
    // back updates them.
    if (signedIn) {
        m_tiles->present(now.summary());
        m_grid->present(now);
        m_agenda->present(now.agenda(), m_state.selected);
    }

    // Another booking gets a fresh drawer: the old one leaves as the new one enters.
    const BookingDrawer* open = drawer();
    if (open && (!m_state.selected || open->booking().id != m_state.selected->id))
        m_drawer.close();
    // The slot is asked again because the close above may have emptied it; the earlier pointer is
    // not used past that point.
    if (m_state.selected && !drawer())
        m_drawer.open(new BookingDrawer(
            *m_state.selected, [this] { closeDrawer(); }, m_crm, this));
    requestMonth(now.monthKey());
}

// The cast holds as long as nothing but a BookingDrawer is opened in this slot, as redraw() does.
// Callers take null as an empty slot.
BookingDrawer* CalendarScreen::drawer() const { return static_cast<BookingDrawer*>(m_drawer.drawer()); }

} // namespace quorvane
