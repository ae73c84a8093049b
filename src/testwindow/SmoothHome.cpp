/*
 * Lays out the full chat beside a panel of the assistant's newest events and keeps that panel in
 * step with the feed. Each activityChanged signal runs showActivity, which compares the feed with
 * m_listed, keeps the rows still wanted and makes the missing ones, or falls back to a placeholder
 * when there are no events. The m_events layout holds a row and its divider for each entry of
 * m_listed, in the same order, and the insert positions depend on that. A timer separately
 * refreshes the relative times, and a click on a row sets the page in the store.
 */
#include "testwindow/SmoothHome.h"

#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "hub/Formatters.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/Panel.h"
#include "platform/Font.h"
#include "testwindow/SmoothAssistant.h"
#include "testwindow/SmoothChatView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

// One event: its text over how long ago it happened, the whole row a flat button.
class EventRow final : public QAbstractButton {
public:
    EventRow(const ActivityEvent& event, QWidget* parent)
        : QAbstractButton(parent)
        , m_date(event.date)
    {
        setObjectName(QStringLiteral("activity-event"));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(event.text);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(3);
        column->addWidget(kit::wrappingLabel(event.text, appFont(14), kit::ink, this));
        m_when = kit::label(QString(), appFont(12), kit::color(Tint::Secondary), this);
        m_when->setObjectName(QStringLiteral("activity-when"));
        column->addWidget(m_when);
        showTime();
    }
    void showTime() { m_when->setText(relative(m_date)); }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves painting pure virtual, so an override is required; an empty one lets
    // the labels inside be all that is drawn.
    void paintEvent(QPaintEvent*) override {}

private:
    // Kept so that showTime can work out the relative text again as time passes.
    Instant m_date;
    QLabel* m_when;
};

} // namespace

SmoothHome::SmoothHome(SmoothAssistant& assistant, CRM& crm, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_assistant(assistant)
    , m_store(store)
{
    setObjectName(QStringLiteral("smooth-home"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    m_chat = new SmoothChatView(assistant, crm, store, false, this);
    row->addWidget(m_chat, 1, Qt::AlignTop);

    auto* content = new QWidget;
    m_events = new QVBoxLayout(content);
    m_events->setContentsMargins(0, 0, 0, 0);
    m_events->setSpacing(8);
    auto* panel = new Panel(QStringLiteral("Activity"), content, this);
    panel->setObjectName(QStringLiteral("activity"));
    panel->setFixedWidth(280);
    // In a column of its own, so the wrapped lines get the height they need at the panel's width.
    auto* side = new QVBoxLayout;
    side->addWidget(panel);
    side->addStretch(1);
    row->addLayout(side);

    connect(&assistant, &SmoothAssistant::activityChanged, this, &SmoothHome::showActivity);
    m_clock.setInterval(30'000);
    connect(&m_clock, &QTimer::timeout, this, &SmoothHome::showTimes);
    m_clock.start();
    showActivity();
}

void SmoothHome::showActivity()
{
    const auto& activity = m_assistant.activity();
    // The count is capped because first() must not be asked for more than the list holds: 20
    // events give 15, 4 give 4.
    const QList<ActivityEvent> shown = activity.first(std::min<qsizetype>(shownEvents, activity.size()));
    // From the placeholder to events or back, everything goes.
    if (shown.isEmpty() || m_listed.isEmpty()) {
        // The placeholder is not recorded in m_listed, so the layout itself is emptied. takeAt
        // hands over the item, which does not own its widget, so both are deleted.
        while (QLayoutItem* item = m_events->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_listed.clear();
        if (shown.isEmpty())
            return showPlaceholder();
    }
    // The feed keeps the order of its events, so those still shown stand in order; the rest go.
    QList<Listed> kept;
    // With C, B, A listed and D, C, B now in the feed, A is deleted and C, B are kept; the loop
    // below then makes a row for D and takes C and B over unchanged.
    for (const Listed& listed : std::as_const(m_listed)) {
        if (std::ranges::any_of(shown, [&](const ActivityEvent& event) { return event.id == listed.id; })) {
            kept.append(listed);
        } else {
            delete listed.row;
            delete listed.rule;
        }
    }
    QWidget* content = m_events->parentWidget();
    m_listed.clear();
    for (qsizetype at = 0; at < shown.size(); ++at) {
        const ActivityEvent& event = shown.at(at);
        // Looking at the first kept entry is enough only while ids are unique and the feed keeps
        // its order.
        if (!kept.isEmpty() && kept.first().id == event.id) {
            m_listed.append(kept.takeFirst());
            continue;
        }
        auto* eventRow = new EventRow(event, content);
        // The page is captured by copy, since the event belongs to a local list that is gone by
        // the time of a click.
        connect(eventRow, &QAbstractButton::clicked, this, [this, page = event.page] { m_store.setPage(page); });
        QWidget* rule = kit::rule(content);
        // Each event takes two places in the layout, so the third one, at 2, has its row at 4 and
        // its divider at 5. The entries before it are already in place by then.
        m_events->insertWidget(int(2 * at), eventRow);
        m_events->insertWidget(int(2 * at + 1), rule);
        m_listed.append({event.id, eventRow, rule});
    }
}

// Expects an emptied layout. As m_listed stays empty, the next showActivity clears these widgets
// before it adds rows.
void SmoothHome::showPlaceholder()
{
    QWidget* content = m_events->parentWidget();
    QLabel* ready = kit::label(QStringLiteral("SAMPLE · Tevo is ready"), appFont(14, QFont::Bold), kit::blue, content);
    ready->setObjectName(QStringLiteral("activity-ready"));
    m_events->addWidget(ready);
    QLabel* hint = kit::label(QStringLiteral("Connect your account to receive lead, booking and refresh events."),
                              appFont(14), kit::color(Tint::Secondary), content);
    hint->setWordWrap(true);
    m_events->addWidget(hint);
    auto* connectButton = new QPushButton(QStringLiteral("Connect account"), content);
    connectButton->setObjectName(QStringLiteral("activity-connect"));
    connect(connectButton, &QPushButton::clicked, this, [this] { m_store.setPage(pageName(Page::settings)); });
    m_events->addWidget(connectButton, 0, Qt::AlignLeft);
}

void SmoothHome::showTimes()
{
    // EventRow has no Q_OBJECT, so rows are found as buttons by object name. The cast holds only
    // while no other kind of button under this page, the chat included, bears that name.
    for (QAbstractButton* eventRow : findChildren<QAbstractButton*>(QStringLiteral("activity-event")))
        static_cast<EventRow*>(eventRow)->showTime();
}

} // namespace quorvane
