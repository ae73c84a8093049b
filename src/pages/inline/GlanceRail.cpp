/*
 * Fills a fixed-width scrolling column with four panels and builds them all anew on every redraw,
 * so no widget carries a figure from one count to the next. Change signals from the client, the
 * hub and the Telegram mirror go to m_redrawLater, which ends in redraw. That clears m_panels,
 * then today, ads, software and telegramPanel read their lists again and each returns a finished
 * frame. The free functions build the rows inside those frames. A click on a figure or an "Open"
 * link only sets the page in the store. The constructor has to create m_panels before its first
 * redraw.
 */
#include "pages/inline/GlanceRail.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/workspace/Store.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/PlainButton.h"
#include "kit/RoundedBox.h"
#include "pages/inline/GlanceCounts.h"
#include "platform/Font.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

using namespace Qt::Literals::StringLiterals;

const QColor railBackground = QColor::fromRgbF(0.055f, 0.06f, 0.07f);

// A source's bar: its share of the largest count, drawn from the leading edge.
class SourceBar final : public QWidget {
public:
    // Both counts are fixed for the bar's life; a changed count arrives with a new bar at the next
    // redraw.
    SourceBar(qsizetype count, qsizetype largest, QWidget* parent)
        : QWidget(parent)
        , m_count(count)
        , m_largest(largest)
    {
        setFixedHeight(7);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::faded(kit::blue, 0.55));
        // The length is worked out at paint time from the current width, so the bar keeps its
        // share after a resize.
        painter.drawRoundedRect(QRectF(0, 0, glance::barWidth(width(), m_count, m_largest), height()), 3, 3);
    }

private:
    qsizetype m_count;
    qsizetype m_largest;
};

QColor secondary() { return kit::color(Tint::Secondary); }

// A titled panel; its content goes into the returned column.
QVBoxLayout* panel(const QString& title, const QString& icon, Tint tint, QWidget*& frame, QWidget* parent)
{
    // The frame goes back through the reference because callers need it twice: as the parent of
    // the widgets they add and as the panel they return.
    frame = new RoundedBox({kit::surface, 12, kit::hairline}, parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(symbol(icon, 13, kit::color(tint), frame));
    header->addWidget(kit::label(title, appFont(12.5, QFont::Bold), kit::ink, frame), 1);
    column->addLayout(header);
    return column;
}

// The row has no owner until the caller adds it to a column, while its labels belong to parent at
// once. So parent has to be the widget which that column lays out.
QLayout* line(const glance::Line& line, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(kit::label(line.title, appFont(12, QFont::DemiBold), kit::ink, parent), 1);
    row->addWidget(dot(kit::color(line.dot), parent));
    row->addWidget(kit::label(line.value, appFont(11), secondary(), parent));
    return row;
}

// The same ownership as in line(). The stretch on the key pushes the value to the far edge.
QLayout* kv(const QString& key, const QString& value, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(kit::label(key, appFont(11.5), secondary(), parent), 1);
    row->addWidget(kit::label(value, appDigitsFont(11.5, QFont::DemiBold), kit::ink, parent));
    return row;
}

QLabel* wrapping(const QString& text, const QColor& colour, QWidget* parent)
{
    QLabel* label = kit::label(text, appFont(11.5), colour, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

GlanceRail::GlanceRail(CRM& crm, LiveHub& hub, TelegramGroup& telegram, Store& store, QWidget* parent)
    : QScrollArea(parent)
    , m_crm(crm)
    , m_hub(hub)
    , m_telegram(telegram)
    , m_store(store)
{
    setObjectName(u"glance-rail"_s);
    setFixedWidth(300);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    // A plain widget leaves its background unpainted unless this is on, and the palette colour
    // below would not show. The viewport behind it gets the same palette.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, railBackground);
    content->setPalette(palette);
    m_panels = new QVBoxLayout(content);
    m_panels->setContentsMargins(14, 14, 14, 14);
    m_panels->setSpacing(12);
    setWidget(content);
    viewport()->setPalette(palette);

    // A refresh replaces several lists at once: everything is counted again once for all of them.
    for (auto signal : {&Refresher::snapshotChanged, &Refresher::lastRefreshChanged})
        connect(&crm.refresher(), signal, this, [this] { m_redrawLater.request(); });
    // The sign-in phase has its own signal, so the panels follow it even when no list changes with
    // it.
    connect(&crm.session(), &AccountSession::phaseChanged, this, [this] { m_redrawLater.request(); });
    for (auto signal : {&LiveHub::prospectsChanged, &LiveHub::sourcesChanged})
        connect(&hub, signal, this, [this] { m_redrawLater.request(); });
    for (auto signal : {&TelegramGroup::phaseChanged, &TelegramGroup::linksChanged})
        connect(&telegram, signal, this, [this] { m_redrawLater.request(); });
    // Called directly and not through m_redrawLater, so the panels exist when the constructor
    // returns.
    redraw();
}

void GlanceRail::redraw()
{
    // The trailing stretch is an item of m_panels too and has to go with the old panels, or one
    // more would pile up at each redraw.
    clearLayout(m_panels);
    // A braced list is evaluated from left to right, so this order is both the order of building
    // and the order on screen.
    for (QWidget* panel : {today(), ads(), software(), telegramPanel()})
        m_panels->addWidget(panel);
    // Takes the spare height, so the panels stay together at the top.
    m_panels->addStretch(1);
}

QWidget* GlanceRail::stat(qsizetype value, const QString& label, const QString& page, QWidget* parent)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(9, 9, 9, 9);
    column->setSpacing(2);
    auto* button = new PlainButton(column, parent);
    button->setText(label);
    QFont number = appDigitsFont(20, QFont::Bold);
    column->addWidget(kit::label(QString::number(value), number, kit::ink, button));
    column->addWidget(kit::label(label, appFont(10.5), secondary(), button));
    // The page is captured by value: callers pass temporary strings that are gone long before a
    // click.
    connect(button, &QAbstractButton::clicked, this, [this, page] { m_store.setPage(page); });
    // The faint block behind the number sits under the button's own hover fill.
    auto* plate = new RoundedBox({QColor::fromRgbF(1, 1, 1, 0.04f), 9}, parent);
    auto* stack = new QVBoxLayout(plate);
    stack->setContentsMargins(0, 0, 0, 0);
    // Adding the button to the plate's layout also makes the plate its parent, so the returned
    // plate owns everything in the tile.
    stack->addWidget(button);
    return plate;
}

QWidget* GlanceRail::open(const QString& page, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(4);
    auto* button = new PlainButton(row, parent);
    // The page name serves as both the visible text and the value given to the store, so rewording
    // the link also changes where it leads.
    const QString text = u"Open "_s + page;
    button->setText(text);
    row->addWidget(kit::label(text, appFont(11.5, QFont::DemiBold), kit::blue, button));
    row->addWidget(symbol(u"arrow.up.right"_s, 10, kit::blue, button));
    connect(button, &QAbstractButton::clicked, this, [this, page] { m_store.setPage(page); });
    return button;
}

QWidget* GlanceRail::today()
{
    QWidget* frame = nullptr;
    QVBoxLayout* column = panel(u"Today"_s, u"sun.max.fill"_s, Tint::Yellow, frame, widget());
    const ClientData data = ClientData::of(m_crm);
    // One instant and one calendar serve the whole panel, so calls and bookings counted around
    // midnight refer to the same day.
    const Instant now = Instant::now();
    const UserCalendar calendar;
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    grid->addWidget(stat(glance::callsToday(data.calls, now, calendar), u"Calls today"_s, u"Calls"_s, frame), 0, 0);
    grid->addWidget(
        stat(glance::bookingsToday(data.bookings, now, calendar), u"Bookings today"_s, u"Calendar"_s, frame), 0, 1);
    // Unlike the two counts above, this one takes no calendar: its window moves with the clock, so
    // a lead made 6 days and 23 hours ago is still in it, whatever the time zone.
    grid->addWidget(stat(glance::newLeads(data.customers, now), u"New leads · 7d"_s, u"Leads"_s, frame), 1, 0);
    // This count comes from the hub and not from data, which is why the constructor also listens
    // to prospectsChanged.
    grid->addWidget(stat(glance::readyCount(m_hub.prospects()), u"Ready to contact"_s, u"Possible Customers"_s, frame),
                    1, 1);
    column->addLayout(grid);
    return frame;
}

QWidget* GlanceRail::ads()
{
    QWidget* frame = nullptr;
    QVBoxLayout* column = panel(u"Ads & campaigns"_s, u"megaphone.fill"_s, Tint::Orange, frame, widget());
    column->addLayout(line({u"Google Ads"_s, u"Not linked yet"_s, Tint::Orange}, frame));
    column->addWidget(
        wrapping(u"No campaigns are linked to your Quorvane account yet. Once Quorvane links your Google Ads "
                 "account, its campaigns, spend and leads show here."_s,
                 secondary(), frame));
    const QList<glance::SourceCount> sources = glance::sources(m_crm.refresher().snapshot().customers, Instant::now());
    // Without leads in the period the heading is left out as well. The check also makes
    // sources.first() valid in the loop.
    if (!sources.isEmpty()) {
        QFont caption = appFont(9.5, QFont::Bold);
        caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        QLabel* heading = kit::label(u"LEADS BY SOURCE"_s, caption, kit::color(Tint::Tertiary), frame);
        heading->setContentsMargins(0, 2, 0, 0);
        column->addWidget(heading);
        for (const glance::SourceCount& source : sources) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            QLabel* name = kit::elidedLabel(source.name, appFont(11.5), kit::ink, frame);
            name->setToolTip(kit::tooltip(source.name));
            // The name and the number have fixed widths, so the bars of all rows get the same room
            // and can be compared by length. With no vertical scroll bar that room is 300 - 28
            // (rail margins) - 24 (panel margins) - 96 - 28 - 16 (two gaps) = 108 pixels.
            name->setFixedWidth(96);
            row->addWidget(name);
            // The list comes largest first, so its first count is the scale for every row: counts
            // of 8, 4 and 2 give a full, a half and a quarter bar.
            row->addWidget(new SourceBar(source.count, sources.first().count, frame), 1);
            QLabel* count = kit::label(QString::number(source.count), appDigitsFont(11, QFont::DemiBold), kit::ink,
                                       frame);
            count->setFixedWidth(28);
            count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(count);
            column->addLayout(row);
        }
    }
    column->addWidget(open(u"Lead Sources"_s, frame), 0, Qt::AlignLeft);
    return frame;
}

QWidget* GlanceRail::software()
{
    QWidget* frame = nullptr;
    QVBoxLayout* column = panel(u"Existing software"_s, u"externaldrive.connected.to.line.below"_s, Tint::Green, frame,
                                widget());
    const ClientData data = ClientData::of(m_crm);
    column->addLayout(line(glance::shopHistory(data), frame));
    // An empty list is shown as a dash, so the figure 0 never appears here.
    column->addLayout(
        kv(u"Customers"_s, data.shopCustomers.isEmpty() ? u"—"_s : QString::number(data.shopCustomers.size()), frame));
    column->addLayout(kv(u"Last checked"_s, relative(data.lastRefresh), frame));
    // mid stops at the end of a shorter list, so one connection gives one row and none gives no
    // rows. The value beside each name is fixed text and does not come from the connection.
    for (const SourceConnection& source : m_hub.sources().mid(0, 3))
        column->addLayout(line({source.name, u"Login saved"_s, Tint::Teal}, frame));
    column->addWidget(open(u"Lead Sources"_s, frame), 0, Qt::AlignLeft);
    return frame;
}

QWidget* GlanceRail::telegramPanel()
{
    QWidget* frame = nullptr;
    QVBoxLayout* column = panel(u"Telegram"_s, u"paperplane.fill"_s, Tint::Cyan, frame, widget());
    const TelegramGroup::Phase& phase = m_telegram.phase();
    if (const std::optional<glance::Line> status = glance::telegram(phase, m_telegram.active()))
        column->addLayout(line(*status, frame));
    else
        column->addWidget(wrapping(phase.text, kit::color(Tint::Orange), frame));
    // Added below the status row in the linked phase only.
    if (phase.kind == TelegramGroup::Phase::Kind::linked)
        column->addWidget(wrapping(u"Mirrored into this chat every minute. @QUORVANE_TEVO_BOT replies in the group."_s,
                                   secondary(), frame));
    column->addWidget(open(u"Settings"_s, frame), 0, Qt::AlignLeft);
    return frame;
}

} // namespace quorvane
