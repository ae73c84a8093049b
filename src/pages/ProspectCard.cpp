/*
 * Builds the card's widgets once from a copy of the prospect; after that only the tick, the
 * \"Queued\" chip and the painted background change. Clicks leave either through the callbacks
 * given to the constructor or as calls on the hub. The hub's queueChanged signal comes back to
 * showQueued(), and the owner reports a new tick through setChecked(). The hub and the client are
 * held by reference, so both must outlive the card.
 */
#include "pages/ProspectCard.h"

#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "pages/Drawing.h"
#include "pages/LeadsRules.h"
#include "pages/ProspectsRules.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"
#include "shell/kit/AChip.h"
#include "shell/kit/Colors.h"
#include "shell/kit/KitStyle.h"
#include "shell/kit/RoundedBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Used both for the button's icon size and for the icon asked of the registry, so the two agree.
constexpr int tickSize = 17;

// A label that keeps to one line, cutting its text with an ellipsis where the card is too narrow.
class OneLine final : public QLabel {
public:
    OneLine(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(font);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, colour);
        setPalette(colours);
        // The text's own width is ignored, so a long name cannot widen the card; the label takes
        // what the row leaves it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // Cut afresh at each paint for the current width, while text() keeps the whole string.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// Plain text wrapped to at most two lines.
QLabel* twoLines(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    QLabel* label = kit::label(text, font, colour, parent);
    label->setWordWrap(true);
    // A third line is clipped: with a line spacing of 15 the label stops at 30 pixels.
    label->setMaximumHeight(2 * QFontMetrics(font).lineSpacing());
    // Any width the card gives, and the height that width needs.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

QPushButton* smallButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(kit::buttonText(text), parent);
    button->setObjectName(name);
    button->setFont(appFont(11.5));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Returns a layout without a parent, which the caller must add to its own; the widgets in it
// already belong to `parent`.
QHBoxLayout* header(const Prospect& p, QToolButton* tick, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(tick, 0, Qt::AlignTop);

    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    who->addWidget(new OneLine(p.customer.name, appFont(14, QFont::DemiBold), kit::ink, parent));
    who->addWidget(new OneLine(p.vehicle.isEmpty() ? QStringLiteral("Vehicle not on file") : p.vehicle, appFont(12),
                               kit::color(Tint::Secondary), parent));
    // The stretch gives the spare width to the name and vehicle, so the score keeps its natural
    // size at the right.
    row->addLayout(who, 1);

    auto* score = new QVBoxLayout;
    score->setSpacing(0);
    auto* figure = new QHBoxLayout;
    figure->setSpacing(1);
    // Both fonts are kept by name because their descents are compared below: 6 and 3 would give
    // the smaller label a bottom margin of 3.
    const QFont big = appDigitsFont(24, QFont::Black);
    const QFont small = appFont(12, QFont::DemiBold);
    QLabel* value = kit::label(QString::number(p.score), big, kit::color(leads::scoreTint(p.score)), parent);
    value->setObjectName(QStringLiteral("prospect-score"));
    figure->addWidget(value, 0, Qt::AlignBottom);
    QLabel* outOf = kit::label(QStringLiteral("/100"), small, kit::color(Tint::Secondary), parent);
    // Bottom-aligned, lifted by the difference of the descents, so both texts share a baseline.
    outOf->setContentsMargins(0, 0, 0, QFontMetrics(big).descent() - QFontMetrics(small).descent());
    figure->addWidget(outOf, 0, Qt::AlignBottom);
    score->addLayout(figure);
    score->addWidget(kit::label(QStringLiteral("quality score"), appFont(9.5), kit::color(Tint::Tertiary), parent), 0,
                     Qt::AlignRight);
    row->addLayout(score);
    return row;
}

QWidget* patterns(const Prospect& p, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("prospect-patterns"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    const QFont font = appFont(12);
    // A line spacing of 15 gives the 9-pixel mark a top margin of (15 - 9) / 2 = 3.
    const int firstLine = QFontMetrics(font).lineSpacing();
    // first() must not be asked for more than the list holds: four reasons give four rows, nine
    // give six, and none leaves the holder empty.
    for (const QString& reason : p.reasons.first(std::min<qsizetype>(p.reasons.size(), ProspectCard::shownReasons))) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        QLabel* mark = symbol(QStringLiteral("point.3.connected.trianglepath.dotted"), 9, kit::color(Tint::Teal), holder);
        // Centred on the reason's first line.
        mark->setContentsMargins(0, (firstLine - 9) / 2, 0, 0);
        row->addWidget(mark, 0, Qt::AlignTop);
        QLabel* text = twoLines(reason, font, kit::faded(kit::ink, 0.9), holder);
        text->setObjectName(QStringLiteral("prospect-reason"));
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    return holder;
}

} // namespace

// `p` is moved into m_p, so the body reads only m_p. The three callbacks must not be empty, since
// calling an empty std::function throws.
ProspectCard::ProspectCard(Prospect p, bool checked, std::function<void()> toggle, std::function<void()> open,
                           std::function<void()> draft, LiveHub& hub, CRM& crm, QWidget* parent)
    : QWidget(parent)
    , m_p(std::move(p))
    , m_hub(hub)
{
    setObjectName(QStringLiteral("prospect-card"));
    setMinimumHeight(minimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    m_tick = new QToolButton(this);
    m_tick->setObjectName(QStringLiteral("check-") + m_p.id);
    m_tick->setAutoRaise(true);
    m_tick->setIconSize(QSize(tickSize, tickSize));
    m_tick->setCursor(Qt::PointingHandCursor);
    m_tick->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    // The click changes nothing on the card itself: the icon and background follow only when
    // setChecked() is called.
    connect(m_tick, &QToolButton::clicked, this, [toggle = std::move(toggle)] { toggle(); });
    column->addLayout(header(m_p, m_tick, this));

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    auto* service = new AChip(m_p.service, kit::color(Tint::Teal), false, this);
    // A long service name gives way to the state chips.
    service->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The chip may shrink from its preferred width, but not below 48 pixels.
    service->setMinimumWidth(48);
    chips->addWidget(service);
    chips->addWidget(m_p.blocked ? new AChip(QStringLiteral("On hold"), kit::color(Tint::Orange), false, this)
                                 : new AChip(QStringLiteral("Ready"), kit::color(Tint::Green), false, this));
    // Made for every card and then shown or hidden by showQueued(), so a queue change needs no
    // rebuilding of the row.
    m_queued = new AChip(QStringLiteral("Queued"), kit::color(Tint::Purple), false, this);
    m_queued->setObjectName(QStringLiteral("prospect-queued"));
    chips->addWidget(m_queued);
    chips->addStretch(1);
    column->addLayout(chips);

    QLabel* title = kit::label(QStringLiteral("PATTERNS"), appFont(9.5, QFont::Bold), kit::color(Tint::Tertiary), this);
    title->setContentsMargins(0, 2, 0, 0);
    column->addWidget(title);
    column->addWidget(patterns(m_p, this));
    // `blocked` holds the reason for the hold: its presence turns the chip to \"On hold\", adds
    // this text and disables \"Copy draft\" and \"Contacted\". Opening and snoozing stay possible.
    if (m_p.blocked) {
        QLabel* blocked = twoLines(*m_p.blocked, appFont(11), kit::color(Tint::Orange), this);
        blocked->setObjectName(QStringLiteral("prospect-blocked"));
        column->addWidget(blocked);
    }
    // Takes up the spare height, so the buttons sit at the bottom of a card taller than its
    // content.
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    QPushButton* openButton = smallButton(QStringLiteral("Open"), QStringLiteral("prospect-open"), this);
    connect(openButton, &QPushButton::clicked, this, [open = std::move(open)] { open(); });
    actions->addWidget(openButton);
    QPushButton* copy = smallButton(QStringLiteral("Copy draft"), QStringLiteral("prospect-copy-draft"), this);
    copy->setEnabled(!m_p.blocked);
    connect(copy, &QPushButton::clicked, this, [draft = std::move(draft)] { draft(); });
    actions->addWidget(copy);
    QPushButton* contacted = smallButton(QStringLiteral("Contacted"), QStringLiteral("prospect-contacted"), this);
    contacted->setEnabled(!m_p.blocked);
    contacted->setToolTip(kit::tooltip(QStringLiteral("Record that you reached out yourself (local only)")));
    // Capturing `crm` by reference names the caller's object, not the parameter, so it stays valid
    // after the constructor returns. The client's data is fetched at the click rather than when
    // the card is built.
    connect(contacted, &QPushButton::clicked, this, [this, &crm] { m_hub.markContacted(m_p, ClientData::of(crm)); });
    actions->addWidget(contacted);

    auto* snooze = new QToolButton(this);
    snooze->setObjectName(QStringLiteral("prospect-snooze"));
    snooze->setText(QStringLiteral("Snooze"));
    snooze->setFont(appFont(11.5));
    snooze->setAutoRaise(true);
    snooze->setCursor(Qt::PointingHandCursor);
    // A press opens the menu at once; the button has no action of its own.
    snooze->setPopupMode(QToolButton::InstantPopup);
    // Parented to the button because setMenu() does not take ownership.
    auto* menu = new QMenu(snooze);
    // The months are fixed counts of days, 30 and 90, whatever the calendar says. Each action
    // captures its own `days` by value, and the count also ends its object name, as in
    // \"snooze-30\".
    for (const auto& [label, days] : {std::pair{QStringLiteral("1 week"), 7}, std::pair{QStringLiteral("1 month"), 30},
                                      std::pair{QStringLiteral("3 months"), 90}}) {
        QAction* item = menu->addAction(label);
        item->setObjectName(QStringLiteral("snooze-") + QString::number(days));
        connect(item, &QAction::triggered, this, [this, &crm, days] { m_hub.snooze(m_p, days, ClientData::of(crm)); });
    }
    snooze->setMenu(menu);
    actions->addWidget(snooze);
    actions->addStretch(1);
    column->addLayout(actions);

    // Both calls touch widgets made above, m_tick and m_queued, so they have to come after them.
    setChecked(checked);
    showQueued();
    // With the card as receiver, Qt drops the connection when the card is destroyed.
    connect(&hub, &LiveHub::queueChanged, this, &ProspectCard::showQueued);
}

// Does not call the toggle callback, so the owner can set the state from inside it without a loop.
// The repaint is needed because paintEvent() picks its colours from m_checked.
void ProspectCard::setChecked(bool checked)
{
    m_checked = checked;
    m_tick->setIcon(IconRegistry::standard().icon(checked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                                                  tickSize, checked ? kit::blue : kit::color(Tint::Secondary)));
    update();
}

int ProspectCard::heightForWidth(int width) const
{
    // The wrapped reasons make the height depend on the width: content needing 210 pixels still
    // gives 250, and content needing 290 gives 290.
    return std::max(minimumHeight, layout()->totalHeightForWidth(width));
}

void ProspectCard::showQueued()
{
    // A hidden chip takes no room in its row, so the others close up.
    m_queued->setVisible(prospects::queued(m_p, m_hub.queue()));
}

void ProspectCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painted beneath the child widgets: a ticked card gets a faint blue fill and a stronger blue
    // outline, others the plain surface.
    RoundedBox::paint(painter, rect(),
                      m_checked ? RoundedBox::Look{kit::faded(kit::blue, 0.1), 14, kit::faded(kit::blue, 0.7)}
                                : RoundedBox::Look{kit::surface, 14, kit::faded(kit::hairline, 0.8)});
}

} // namespace quorvane
