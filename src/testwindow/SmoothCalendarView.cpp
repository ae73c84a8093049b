/*
 * Shows the bookings around an anchor instant as a week or month grid and opens a read-only sheet
 * for a chosen one. Moving the anchor redraws at once from the index in hand and starts a refresh
 * for the anchor's month. A changed snapshot is indexed on a worker, and the grid is rebuilt if
 * the days on show differ. Sign-in and refresh changes go through showState(), which leaves the
 * grid alone unless the placeholder rows come or go. The grid is not updated in place: redraw()
 * replaces it.
 */
#include "testwindow/SmoothCalendarView.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/OffMainThread.h"
#include "account/Refresher.h"
#include "core/DateTexts.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/Panel.h"
#include "kit/PlainButton.h"
#include "kit/SegmentedPicker.h"
#include "kit/SkeletonRows.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"
#include "testwindow/BookingCardFace.h"
#include "testwindow/SmoothCalendar.h"
#include "testwindow/SmoothMonthGrid.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace quorvane {

namespace {

QColor secondary() { return kit::color(Tint::Secondary); }

// Holds only the client: a refresh outlives the page that asked for it.
QCoro::Task<> refreshFor(QPointer<CRM> crm)
{
    // The pointer is checked because the client may be gone by the time this runs; the page itself
    // is not needed.
    if (crm)
        co_await crm->refresher().refresh();
}

// The instants are midnights in the shop's zone; read in this computer's zone they could fall on
// the day before.
QDate shopDate(Instant day) { return SmoothCalendar::calendar().day(day); }

bool isToday(Instant day) { return SmoothCalendar::sameDay(day, Instant::now()); }

// One day of the week grid: the hour rows, ruled at their tops and along the leading edge, with the
// day's cards over them at their start's place, as wide as the column.
class DayColumn final : public QWidget {
public:
    explicit DayColumn(QWidget* parent)
        : QWidget(parent)
    {
        // 13 rows of 64 pixels: 832, the same height as the hour labels beside the column.
        setFixedHeight(int(SmoothCalendar::hourRows * SmoothCalendar::rowHeight));
        // The width hint is ignored so that a long booking name can't widen its day; with equal
        // stretch the days share the row evenly.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // Notes where the card goes without giving it a size. The geometry comes from resizeEvent(),
    // so cards are placed while the column is being built, before its first layout.
    void place(QWidget* card, qreal y)
    {
        m_cards.append({card, y});
        card->raise();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (const auto& [card, y] : std::as_const(m_cards)) {
            // A card whose text wraps grows taller as the column narrows, so its height is worked
            // out again from the current width.
            const int height = card->hasHeightForWidth() ? card->heightForWidth(width()) : card->sizeHint().height();
            card->setGeometry(0, int(y), width(), height);
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int row = 0; row < SmoothCalendar::hourRows; ++row)
            painter.fillRect(0, int(row * SmoothCalendar::rowHeight), width(), 1, kit::hairline);
        painter.fillRect(0, 0, 1, height(), kit::hairline);
    }

private:
    // Plain pointers: the cards are created as children of the column, and Qt's parent ownership
    // frees them.
    QList<std::pair<QWidget*, qreal>> m_cards;
};

} // namespace

// The first index is built directly rather than on a worker, so the redraw() that ends the
// constructor already has bookings to place. Later snapshots go through indexBookings().
SmoothCalendarView::SmoothCalendarView(CRM& crm, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_crm(crm)
    , m_store(store)
    , m_anchor(Instant::now())
    , m_days(SmoothCalendar::index(crm.refresher().snapshot().bookings))
{
    setObjectName(QStringLiteral("smooth-calendar"));
    // The window scrolls its page as a whole.
    QWidget* page = this;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(26, 26, 26, 26);

    auto* content = new QWidget(page);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    // The icons are drawn in the button text's colour, so arrow and caption match.
    const QColor buttonInk = palette().color(QPalette::ButtonText);
    auto* previous = new QPushButton(QStringLiteral("Previous"), content);
    previous->setObjectName(QStringLiteral("calendar-previous"));
    previous->setIcon(IconRegistry::standard().icon(QStringLiteral("chevron.left"), 12, buttonInk));
    connect(previous, &QPushButton::clicked, this, [this] { move(-1); });
    auto* today = new QPushButton(QStringLiteral("Today"), content);
    today->setObjectName(QStringLiteral("calendar-today"));
    connect(today, &QPushButton::clicked, this, &SmoothCalendarView::showToday);
    auto* next = new QPushButton(QStringLiteral("Next"), content);
    next->setObjectName(QStringLiteral("calendar-next"));
    next->setIcon(IconRegistry::standard().icon(QStringLiteral("chevron.right"), 12, buttonInk));
    connect(next, &QPushButton::clicked, this, [this] { move(1); });
    m_title = kit::label(QString(), appFont(20, QFont::Bold), kit::ink, content);
    m_title->setObjectName(QStringLiteral("calendar-title"));
    header->addWidget(previous);
    header->addWidget(today);
    header->addWidget(next);
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(kit::label(QStringLiteral("View"), appFont(13), kit::ink, content));
    m_picker = new SegmentedPicker({QStringLiteral("Week"), QStringLiteral("Month")}, 200, content);
    m_picker->setAccessibleName(QStringLiteral("View"));
    // Index 0 is "Week" because of the order of the names given to the picker; redraw() relies on
    // the same order when it sets the current segment.
    connect(m_picker, &SegmentedPicker::chosen, this,
            [this](int index) { setMode(index == 0 ? QStringLiteral("Week") : QStringLiteral("Month")); });
    header->addWidget(m_picker);
    column->addLayout(header);

    // Sits above the grid rather than in place of it: being signed out shows the prompt, and the
    // grid below is still drawn.
    m_signedOut = new QWidget(content);
    auto* prompt = new QHBoxLayout(m_signedOut);
    prompt->setContentsMargins(0, 0, 0, 0);
    prompt->setSpacing(12);
    prompt->addWidget(kit::label(QStringLiteral("Sign in under Settings → Account to load your calendar."), appFont(13),
                                 kit::ink, m_signedOut));
    auto* connectAccount = new QPushButton(QStringLiteral("Connect account"), m_signedOut);
    connectAccount->setObjectName(QStringLiteral("calendar-connect"));
    connect(connectAccount, &QPushButton::clicked, this, [this] { m_store.setPage(pageName(Page::settings)); });
    prompt->addWidget(connectAccount);
    prompt->addStretch(1);
    column->addWidget(m_signedOut);

    // Holds one widget at a time: the placeholder rows, the week grid or the month grid.
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);

    pageColumn->addWidget(new Panel(QString(), content, page));
    // Takes up the spare height, so the panel stays at the top of the page.
    pageColumn->addStretch(1);

    // A new snapshot needs a new index; the two signals after it affect just the prompt and the
    // placeholder rows.
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, &SmoothCalendarView::indexBookings);
    connect(&crm.session(), &AccountSession::phaseChanged, this, &SmoothCalendarView::showState);
    connect(&crm.refresher(), &Refresher::refreshingChanged, this, &SmoothCalendarView::showState);
    redraw();
}

// Raising the number first makes an index still being built for an older list stale. The task is
// left to run by itself.
void SmoothCalendarView::indexBookings() { index(this, ++m_generation, m_crm.refresher().snapshot().bookings); }

QCoro::Task<> SmoothCalendarView::index(QPointer<SmoothCalendarView> self, quint64 generation,
                                        QList<CRMBooking> bookings)
{
    // The list moves into the worker's closure, so the worker doesn't depend on the view or on the
    // client's current snapshot.
    auto indexing = runAway([bookings = std::move(bookings)] { return SmoothCalendar::index(bookings); });
    BookingDays days = co_await std::move(indexing);
    // Only the index of the newest list is shown, and only when the days shown change with it.
    if (!self || self->m_generation != generation)
        co_return;
    // Compared before the new index replaces the old one, since showsAlready() reads the old one
    // from m_days.
    const bool same = self->showsAlready(days);
    // Stored even when nothing on show changed: the other days of the new index are needed once
    // the user moves to them.
    self->m_days = std::move(days);
    if (!same)
        self->redraw();
}

bool SmoothCalendarView::showsAlready(const BookingDays& days) const
{
    // Just the days on show are compared, so a change in another month doesn't rebuild the grid.
    const QList<Instant> shown = SmoothCalendar::days(m_anchor, m_mode);
    return std::all_of(shown.begin(), shown.end(),
                       [&](Instant day) { return days.on(shopDate(day)) == m_days.on(shopDate(day)); });
}

bool SmoothCalendarView::waiting() const
{
    // A refresh over bookings already loaded doesn't count as waiting, so the grid isn't swapped
    // for placeholders at each refresh.
    return m_crm.refresher().refreshing() && m_crm.refresher().snapshot().bookings.isEmpty();
}

void SmoothCalendarView::showState()
{
    // Set here as well as in redraw(), because a change of sign-in alone need not lead to a
    // redraw.
    m_signedOut->setVisible(m_crm.session().phase() != CRMPhase::signedIn);
    // The grid stands through a refresh; only its coming or going behind placeholder rows redraws it.
    if (waiting() != m_waiting)
        redraw();
}

void SmoothCalendarView::move(int n)
{
    // The mode decides the step: with n = -1 the anchor goes back one week in "Week" and one month
    // in "Month".
    m_anchor = BookingCalendar::step(SmoothCalendar::calendar(), m_anchor, SmoothCalendar::span(m_mode), n);
    // The redraw below doesn't wait for this refresh. It shows what the index holds now, and
    // bookings that arrive later come in through snapshotChanged.
    loadMonth();
    redraw();
}

void SmoothCalendarView::showToday()
{
    m_anchor = Instant::now();
    loadMonth();
    redraw();
}

void SmoothCalendarView::setMode(const QString& mode)
{
    // The anchor stays, and with it the month asked for, so switching the view starts no refresh.
    m_mode = mode;
    redraw();
}

void SmoothCalendarView::loadMonth()
{
    // Set before the refresh starts, so that the refresh goes by the new month. The key follows
    // the shop calendar: near midnight at a month's end this computer's month may be another.
    m_crm.refresher().setBookingMonth(BookingCalendar::monthKey(SmoothCalendar::calendar(), m_anchor));
    refreshFor(&m_crm);
}

void SmoothCalendarView::redraw()
{
    // The month is named in the shop calendar, which chose the days shown.
    m_title->setText(DateTexts().monthYear(shopDate(m_anchor)));
    const bool week = SmoothCalendar::showsWeek(m_mode);
    m_picker->setCurrent(week ? 0 : 1);
    m_signedOut->setVisible(m_crm.session().phase() != CRMPhase::signedIn);

    clearLayout(m_body);
    // The title's parent is the panel's content widget, which also carries the layout the new body
    // is added to.
    QWidget* parent = m_title->parentWidget();
    QWidget* body = nullptr;
    // Kept as what is now drawn, for showState() to compare with the next state.
    m_waiting = waiting();
    if (m_waiting)
        body = new SkeletonRows(parent);
    else if (week)
        body = weekGrid(SmoothCalendar::days(m_anchor, m_mode), parent);
    else
        body = monthGrid(SmoothCalendar::days(m_anchor, m_mode), parent);
    m_body->addWidget(body);
}

QWidget* SmoothCalendarView::weekGrid(const QList<Instant>& days, QWidget* parent)
{
    auto* grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("calendar-week"));
    auto* row = new QHBoxLayout(grid);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* hours = new QWidget(grid);
    hours->setFixedWidth(hourColumnWidth);
    auto* hourColumn = new QVBoxLayout(hours);
    hourColumn->setContentsMargins(0, 0, 0, 0);
    hourColumn->setSpacing(0);
    QLabel* time = kit::label(QStringLiteral("Time"), appFont(12), secondary(), hours);
    // As tall as the day headings, so the hour labels below line up with the rows ruled in the
    // columns.
    time->setFixedHeight(headerHeight);
    hourColumn->addWidget(time);
    // Runs from 7 to 19, giving the labels "07:00" to "19:00".
    for (int hour = SmoothCalendar::firstHour; hour < SmoothCalendar::firstHour + SmoothCalendar::hourRows; ++hour) {
        QLabel* label = kit::label(QString::asprintf("%02d:00", hour), appFont(12), secondary(), hours);
        // The text sits at the top of its row because the rule there marks the full hour; 07:30
        // lies half a row below it.
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFixedHeight(int(SmoothCalendar::rowHeight));
        hourColumn->addWidget(label);
    }
    row->addWidget(hours, 0, Qt::AlignTop);

    const DateTexts dates;
    for (const Instant day : days) {
        auto* dayWidget = new QWidget(grid);
        auto* dayColumn = new QVBoxLayout(dayWidget);
        dayColumn->setContentsMargins(0, 0, 0, 0);
        dayColumn->setSpacing(0);
        QLabel* heading = kit::label(dates.weekdayDay(shopDate(day)), appFont(13, QFont::Bold), kit::ink, dayWidget);
        heading->setAlignment(Qt::AlignCenter);
        heading->setFixedHeight(headerHeight);
        if (isToday(day)) {
            // A label doesn't fill its background by default; without this the Window colour set
            // below would not show.
            heading->setAutoFillBackground(true);
            QPalette palette = heading->palette();
            palette.setColor(QPalette::Window, kit::faded(kit::blue, 0.3));
            heading->setPalette(palette);
        }
        dayColumn->addWidget(heading);
        auto* body = new DayColumn(dayWidget);
        // Cards go in by their start alone, so bookings that start together lie at the same place,
        // with the one placed last on top.
        for (const BookingDays::Placed& placed : m_days.on(shopDate(day)))
            body->place(eventButton(placed.booking, body), SmoothCalendar::cardOffset(placed.start));
        dayColumn->addWidget(body);
        row->addWidget(dayWidget, 1, Qt::AlignTop);
    }
    return grid;
}

QWidget* SmoothCalendarView::monthGrid(const QList<Instant>& days, QWidget* parent)
{
    const DateTexts dates;
    QList<SmoothMonthGrid::Day> cells;
    for (const Instant day : days) {
        // The booking list starts empty and is filled by the loop below; a day without bookings
        // still gets its cell, which keeps the grid whole.
        SmoothMonthGrid::Day cell{dates.dayNumber(shopDate(day)), isToday(day), {}};
        for (const BookingDays::Placed& placed : m_days.on(shopDate(day)))
            cell.bookings.append(placed.booking);
        cells.append(std::move(cell));
    }
    auto* grid = new SmoothMonthGrid(std::move(cells), m_metrics, parent);
    // Cells are plain data with no buttons of their own, so the grid reports the chosen booking
    // and the sheet opens through the same select() as in the week view.
    connect(grid, &SmoothMonthGrid::chosen, this, &SmoothCalendarView::select);
    return grid;
}

QWidget* SmoothCalendarView::eventButton(const CRMBooking& booking, QWidget* parent)
{
    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(new BookingCardFace(booking, m_metrics));
    auto* button = new PlainButton(content, parent);
    button->setObjectName(QStringLiteral("booking-") + booking.id);
    // The booking is captured by value: index() can replace m_days without a redraw, and a
    // reference into the old index would then dangle while the card still stands.
    connect(button, &QAbstractButton::clicked, this, [this, booking] { select(booking); });
    return button;
}

void SmoothCalendarView::select(const CRMBooking& booking)
{
    // Closed before the new selection is stored, because closing emits finished and the handler
    // below clears m_selected. The other way round, the new choice would be wiped out.
    if (m_sheet)
        m_sheet->close();
    m_selected = booking;
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("booking-sheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);
    const auto line = [&](const QString& text, const QFont& font) {
        QLabel* label = kit::label(text, font, kit::ink, sheet);
        label->setWordWrap(true);
        column->addWidget(label);
    };
    line(booking.name.value_or(QStringLiteral("Booking")), appFont(22, QFont::Bold));
    line(booking.service.value_or(QStringLiteral("Appointment")), appFont(13));
    line(crmDateText(booking.starts_at), appFont(13));
    line(booking.status.value_or(QStringLiteral("Unknown status")), appFont(13));
    line(QStringLiteral("CRM booking · read-only"), appFont(13));
    auto* close = new QPushButton(QStringLiteral("Close"), sheet);
    close->setObjectName(QStringLiteral("booking-sheet-close"));
    // Escape is the dialog's own cancel key.
    connect(close, &QPushButton::clicked, sheet, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignLeft);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // Clears the selection just for the sheet that is current; one that finishes after another
        // has taken its place leaves the newer selection alone.
        if (m_sheet == sheet)
            m_selected.reset();
    });
    m_sheet = sheet;
    // Opens the sheet modal to its window and returns at once, so no nested event loop runs and
    // refreshes go on behind it.
    sheet->open();
}

} // namespace quorvane
