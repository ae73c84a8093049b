/*
 * Builds a panel with a status header and a body that is either a placeholder or a scrolling list
 * of event buttons. Signals from the session, the refresher and the hub lead to two redraws:
 * redrawHeader() runs directly, while body redraws go through m_redrawLater. redrawBody() builds
 * nothing while the panel is closed and leaves m_stale set, which setOpen() reads to catch up. A
 * click on an event first sets the store's page and then emits eventOpened().
 */
#include "pages/activity/ActivityFeed.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/workspace/Store.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "kit/AChip.h"
#include "kit/AEmpty.h"
#include "kit/ASkeleton.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/PlainButton.h"
#include "pages/activity/ActivityFeedState.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

namespace {

using namespace Qt::Literals::StringLiterals;

// The event's symbol on a faint disc of its tint.
class EventIcon final : public QWidget {
public:
    EventIcon(const QString& symbol, const QColor& tint, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_tint(tint)
    {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::faded(m_tint, 0.14));
        painter.drawEllipse(rect());
        // A 12-pixel symbol in the 26-pixel disc leaves (26 - 12) / 2 = 7 on each side, so the
        // offset has to change with either size. The device pixel ratio is passed so the symbol
        // suits high-density screens.
        painter.drawPixmap(7, 7, IconRegistry::standard().pixmap(m_symbol, 12, m_tint, devicePixelRatioF()));
    }

private:
    QString m_symbol;
    QColor m_tint;
};

// At most two lines of plain text, the rest cut off; it wraps to whatever width its row leaves it.
class TwoLines final : public QLabel {
public:
    TwoLines(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
        : QLabel(parent)
    {
        kit::styled(this, text, font, colour);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The cap is in whole lines of this font, so a third line is cut off between lines instead
        // of through its letters.
        setMaximumHeight(QFontMetrics(font).lineSpacing() * 2);
    }

    // A wrapping label would otherwise ask for a minimum based on its text; six average characters
    // by one line lets a narrow row shrink it, and the wrap then follows the width.
    QSize minimumSizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.averageCharWidth() * 6, metrics.lineSpacing()};
    }
};

} // namespace

ActivityFeed::ActivityFeed(CRM& crm, LiveHub& hub, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_crm(crm)
    , m_hub(hub)
    , m_store(store)
    , m_body(new QVBoxLayout)
{
    setObjectName(u"activity-feed"_s);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.058f, 0.063f, 0.074f));
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->addWidget(kit::label(u"Activity"_s, appFont(15, QFont::Bold), kit::ink, this));
    header->addStretch(1);
    m_busy = new QProgressBar(this);
    m_busy->setObjectName(u"activity-refreshing"_s);
    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(36, 6);
    header->addWidget(m_busy);
    m_live = kit::label(QString(), appFont(11, QFont::DemiBold), kit::ink, this);
    m_live->setObjectName(u"activity-live"_s);
    header->addWidget(m_live);
    column->addLayout(header);
    column->addWidget(kit::rule(this));
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body, 1);

    connect(&crm.session(), &AccountSession::phaseChanged, this, &ActivityFeed::redrawHeader);
    connect(&crm.refresher(), &Refresher::refreshingChanged, this, &ActivityFeed::redrawHeader);
    // The rows are many widgets: made while the panel is open, once for all the lists a refresh replaces,
    // and when it opens after changes made while it was closed.
    connect(&crm.session(), &AccountSession::phaseChanged, this, [this] { m_redrawLater.request(); });
    // The time of the last refresh matters even when the feed stays empty: it turns the loading
    // placeholder into the quiet one.
    connect(&crm.refresher(), &Refresher::lastRefreshChanged, this, [this] { m_redrawLater.request(); });
    connect(&hub, &LiveHub::feedChanged, this, [this] { m_redrawLater.request(); });
    // Both header widgets have to exist by now, as redrawHeader() writes to them. The panel starts
    // closed, so redrawBody() just records that the rows are still due.
    redrawHeader();
    redrawBody();
}

void ActivityFeed::setOpen(bool open)
{
    // Closing discards nothing, and reopening without a change in between shows the same rows
    // again; m_stale is set when a redraw was asked for while closed.
    m_open = open;
    if (m_stale && m_open)
        redrawBody();
}

void ActivityFeed::redrawHeader()
{
    m_busy->setVisible(m_crm.refresher().refreshing());
    const bool live = m_crm.session().phase() == CRMPhase::signedIn;
    m_live->setText(live ? u"live"_s : u"offline"_s);
    QPalette palette = m_live->palette();
    palette.setColor(QPalette::WindowText, kit::color(live ? Tint::Green : Tint::Secondary));
    m_live->setPalette(palette);
}

void ActivityFeed::redrawBody()
{
    // An open panel clears the mark and a closed one sets it, before the old widgets are touched,
    // so a closed panel keeps its outdated rows until it opens.
    m_stale = !m_open;
    if (m_stale)
        return;
    clearLayout(m_body);
    switch (activityBody(m_crm.session().phase(), m_hub.feed().isEmpty(), m_crm.refresher().lastRefresh())) {
    case ActivityBody::nothingYet:
        m_body->addWidget(new AEmpty(u"list.bullet.rectangle"_s, u"Nothing yet"_s,
                                     u"Calls, leads, bookings and catalog changes appear here as they happen."_s, {},
                                     {}, this));
        break;
    case ActivityBody::loading: {
        auto* skeleton = new ASkeleton(7, this);
        skeleton->setContentsMargins(16, 16, 16, 16);
        m_body->addWidget(skeleton);
        break;
    }
    case ActivityBody::allQuiet:
        m_body->addWidget(new AEmpty(u"checkmark.seal"_s, u"All quiet"_s,
                                     u"New calls and leads will show up here automatically."_s, {}, {}, this));
        break;
    case ActivityBody::events:
        m_body->addWidget(eventList());
        // The list returns before the trailing stretch so it gets the full height; the
        // placeholders share the body with that stretch.
        return;
    }
    m_body->addStretch(1);
}

QWidget* ActivityFeed::eventList()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"activity-list"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so long titles wrap; with the horizontal bar off,
    // wider rows could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 6, 0, 6);
    rows->setSpacing(2);
    const QColor secondary = kit::color(Tint::Secondary);
    for (const FeedEvent& event : m_hub.feed()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(14, 8, 14, 8);
        row->setSpacing(10);
        row->setAlignment(Qt::AlignTop);
        auto* button = new PlainButton(row, content);
        button->setObjectName(u"activity-"_s + event.id);
        button->setText(event.title);
        const QColor tint = kit::color(event.tint);
        row->addWidget(new EventIcon(event.icon, tint, button), 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(6);
        titleRow->addWidget(new TwoLines(event.title, appFont(12.5, QFont::DemiBold), kit::ink, button), 1);
        if (event.isNew)
            titleRow->addWidget(new AChip(u"NEW"_s, kit::color(Tint::Green), true, button));
        text->addLayout(titleRow);
        if (!event.detail.isEmpty())
            text->addWidget(new TwoLines(event.detail, appFont(11.5), secondary, button));
        text->addWidget(kit::label(relative(event.date), appFont(10.5), kit::color(Tint::Tertiary), button));
        row->addLayout(text, 1);
        // The page is copied into the handler because `event` refers to an entry of the feed,
        // which may be replaced before the click.
        connect(button, &QAbstractButton::clicked, this, [this, page = event.page] {
            m_store.setPage(page);
            Q_EMIT eventOpened();
        });
        rows->addWidget(button);
    }
    rows->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

} // namespace quorvane
