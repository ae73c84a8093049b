#include "pages/prospects/ProspectCard.h"

#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "kit/AChip.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/RoundedBox.h"
#include "kit/WrappingLabel.h"
#include "pages/leads/LeadsRules.h"
#include "pages/prospects/ProspectsRules.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr int tickSize = 17;
constexpr int cornerRadius = 14;

void setColour(QLabel* label, const QColor& colour)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

// A label that keeps to one line, cutting its text with an ellipsis where the card is too narrow.
QLabel* oneLine(const QFont& font, const QColor& colour, QWidget* parent)
{
    QLabel* label = kit::elidedLabel(QString(), font, colour, parent);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

// Plain text wrapped to at most two lines, as tall as the width it is given needs.
class TwoLines final : public WrappingLabel {
public:
    TwoLines(const QFont& font, const QColor& colour, QWidget* parent)
        : WrappingLabel(parent)
    {
        kit::styled(this, QString(), font, colour);
        setMaximumHeight(2 * QFontMetrics(font).lineSpacing());
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Only its height for the width given places it. QLabel lays the text out three times for these
    // hints, and a card's nested layouts ask several times a pass.
    QSize sizeHint() const override { return {0, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// New texts clear the measures of their labels and of the card's own layout, not those the layouts
// nested between them keep; a rebound card is measured before any of them lays out again.
void forgetSizes(QLayout* layout)
{
    layout->invalidate();
    for (int index = 0; QLayoutItem* item = layout->itemAt(index); ++index) {
        if (QLayout* inner = item->layout()) {
            forgetSizes(inner);
        } else if (QWidget* holder = item->widget(); holder && holder->layout()) {
            forgetSizes(holder->layout());
            holder->updateGeometry();
        }
    }
}

// Takes the action by value: running it can change the list, which rebinds the card holding it.
void run(std::function<void()> action) { action(); }

QPushButton* smallButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(kit::buttonText(text), parent);
    button->setObjectName(name);
    button->setFont(appFont(11.5));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ProspectCard::ProspectCard(Prospect p, bool checked, std::function<void()> toggle, std::function<void()> open,
                           std::function<void()> draft, LiveHub& hub, CRM& crm, QWidget* parent)
    : QWidget(parent)
    , m_hub(hub)
{
    setObjectName(QStringLiteral("prospect-card"));
    setMinimumHeight(minimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    // A press can change the list, which rebinds this card while the action runs: each action runs
    // on a copy, of the closure or of the prospect shown when it was pressed.
    m_tick = new QToolButton(this);
    m_tick->setAutoRaise(true);
    m_tick->setIconSize(QSize(tickSize, tickSize));
    m_tick->setCursor(Qt::PointingHandCursor);
    m_tick->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    connect(m_tick, &QToolButton::clicked, this, [this] { run(m_toggle); });
    showTick();

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(m_tick, 0, Qt::AlignTop);
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    m_name = oneLine(appFont(14, QFont::DemiBold), kit::ink, this);
    who->addWidget(m_name);
    m_vehicle = oneLine(appFont(12), kit::color(Tint::Secondary), this);
    who->addWidget(m_vehicle);
    header->addLayout(who, 1);

    auto* score = new QVBoxLayout;
    score->setSpacing(0);
    auto* figure = new QHBoxLayout;
    figure->setSpacing(1);
    const QFont big = appDigitsFont(24, QFont::Black);
    const QFont small = appFont(12, QFont::DemiBold);
    m_score = kit::label(QString(), big, kit::ink, this);
    m_score->setObjectName(QStringLiteral("prospect-score"));
    figure->addWidget(m_score, 0, Qt::AlignBottom);
    QLabel* outOf = kit::label(QStringLiteral("/100"), small, kit::color(Tint::Secondary), this);
    // Bottom-aligned, lifted by the difference of the descents, so both texts share a baseline.
    outOf->setContentsMargins(0, 0, 0, QFontMetrics(big).descent() - QFontMetrics(small).descent());
    figure->addWidget(outOf, 0, Qt::AlignBottom);
    score->addLayout(figure);
    score->addWidget(kit::label(QStringLiteral("quality score"), appFont(9.5), kit::color(Tint::Tertiary), this), 0,
                     Qt::AlignRight);
    header->addLayout(score);
    column->addLayout(header);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    m_service = new AChip(QString(), kit::color(Tint::Teal), false, this);
    // A long service name gives way to the state chips.
    m_service->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_service->setMinimumWidth(48);
    chips->addWidget(m_service);
    m_state = new AChip(QString(), kit::color(Tint::Green), false, this);
    chips->addWidget(m_state);
    m_queued = new AChip(QStringLiteral("Queued"), kit::color(Tint::Purple), false, this);
    m_queued->setObjectName(QStringLiteral("prospect-queued"));
    chips->addWidget(m_queued);
    chips->addStretch(1);
    column->addLayout(chips);

    QLabel* title = kit::label(QStringLiteral("PATTERNS"), appFont(9.5, QFont::Bold), kit::color(Tint::Tertiary), this);
    title->setContentsMargins(0, 2, 0, 0);
    column->addWidget(title);
    m_patterns = new QWidget(this);
    m_patterns->setObjectName(QStringLiteral("prospect-patterns"));
    auto* reasons = new QVBoxLayout(m_patterns);
    reasons->setContentsMargins(0, 0, 0, 0);
    reasons->setSpacing(3);
    column->addWidget(m_patterns);
    m_blocked = new TwoLines(appFont(11), kit::color(Tint::Orange), this);
    m_blocked->setObjectName(QStringLiteral("prospect-blocked"));
    column->addWidget(m_blocked);
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    QPushButton* openButton = smallButton(QStringLiteral("Open"), QStringLiteral("prospect-open"), this);
    connect(openButton, &QPushButton::clicked, this, [this] { run(m_open); });
    actions->addWidget(openButton);
    m_copy = smallButton(QStringLiteral("Copy draft"), QStringLiteral("prospect-copy-draft"), this);
    connect(m_copy, &QPushButton::clicked, this, [this] { run(m_draft); });
    actions->addWidget(m_copy);
    m_contacted = smallButton(QStringLiteral("Contacted"), QStringLiteral("prospect-contacted"), this);
    m_contacted->setToolTip(kit::tooltip(QStringLiteral("Record that you reached out yourself (local only)")));
    connect(m_contacted, &QPushButton::clicked, this,
            [this, &crm] { m_hub.markContacted(Prospect(m_p), ClientData::of(crm)); });
    actions->addWidget(m_contacted);

    auto* snooze = new QToolButton(this);
    snooze->setObjectName(QStringLiteral("prospect-snooze"));
    snooze->setText(QStringLiteral("Snooze"));
    snooze->setFont(appFont(11.5));
    snooze->setAutoRaise(true);
    snooze->setCursor(Qt::PointingHandCursor);
    snooze->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(snooze);
    for (const auto& [label, days] : {std::pair{QStringLiteral("1 week"), 7}, std::pair{QStringLiteral("1 month"), 30},
                                      std::pair{QStringLiteral("3 months"), 90}}) {
        QAction* item = menu->addAction(label);
        item->setObjectName(QStringLiteral("snooze-") + QString::number(days));
        connect(item, &QAction::triggered, this,
                [this, &crm, days] { m_hub.snooze(Prospect(m_p), days, ClientData::of(crm)); });
    }
    snooze->setMenu(menu);
    actions->addWidget(snooze);
    actions->addStretch(1);
    column->addLayout(actions);

    setProspect(std::move(p), checked, std::move(toggle), std::move(open), std::move(draft));
    connect(&hub, &LiveHub::queueChanged, this, &ProspectCard::showQueued);
}

void ProspectCard::setProspect(Prospect p, bool checked, std::function<void()> toggle, std::function<void()> open,
                               std::function<void()> draft)
{
    m_tick->setObjectName(QStringLiteral("check-") + p.id);
    // The prospect it showed last, as a search narrowed or widened around it: only the actions follow.
    if (p == m_p) {
        m_toggle = std::move(toggle);
        m_open = std::move(open);
        m_draft = std::move(draft);
        setChecked(checked);
        return;
    }
    // Each row shown or hidden below would lay the card out again at once; it is laid out when placed.
    layout()->setEnabled(false);
    m_patterns->layout()->setEnabled(false);
    m_p = std::move(p);
    m_toggle = std::move(toggle);
    m_open = std::move(open);
    m_draft = std::move(draft);
    setChecked(checked);
    m_name->setText(m_p.customer->name);
    m_vehicle->setText(m_p.vehicle.isEmpty() ? QStringLiteral("Vehicle not on file") : m_p.vehicle);
    m_score->setText(QString::number(m_p.score));
    setColour(m_score, kit::color(leads::scoreTint(m_p.score)));
    m_service->setText(m_p.service);
    if (m_p.blocked) {
        m_state->setText(QStringLiteral("On hold"));
        m_state->setTint(kit::color(Tint::Orange));
        m_blocked->setText(*m_p.blocked);
    } else {
        m_state->setText(QStringLiteral("Ready"));
        m_state->setTint(kit::color(Tint::Green));
    }
    m_blocked->setVisible(m_p.blocked.has_value());
    m_copy->setEnabled(!m_p.blocked);
    m_contacted->setEnabled(!m_p.blocked);
    showReasons();
    showQueued();
    m_patterns->layout()->setEnabled(true);
    layout()->setEnabled(true);
    forgetSizes(layout());
}

void ProspectCard::showReasons()
{
    const qsizetype shown = std::min<qsizetype>(m_p.reasons.size(), shownReasons);
    const QFont font = appFont(12);
    while (m_reasons.size() < shown) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        Reason reason;
        reason.mark = symbol(QStringLiteral("point.3.connected.trianglepath.dotted"), 9, kit::color(Tint::Teal),
                             m_patterns);
        // Centred on the reason's first line.
        reason.mark->setContentsMargins(0, (QFontMetrics(font).lineSpacing() - 9) / 2, 0, 0);
        row->addWidget(reason.mark, 0, Qt::AlignTop);
        reason.text = new TwoLines(font, kit::faded(kit::ink, 0.9), m_patterns);
        reason.text->setObjectName(QStringLiteral("prospect-reason"));
        row->addWidget(reason.text, 1);
        static_cast<QBoxLayout*>(m_patterns->layout())->addLayout(row);
        m_reasons.append(reason);
    }
    // Rows beyond this prospect's reasons are hidden, and hidden rows take no room.
    for (qsizetype index = 0; index < m_reasons.size(); ++index) {
        const Reason& reason = m_reasons.at(index);
        if (index < shown)
            reason.text->setText(m_p.reasons.at(index));
        reason.mark->setVisible(index < shown);
        reason.text->setVisible(index < shown);
    }
}

void ProspectCard::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    showTick();
}

void ProspectCard::showTick()
{
    m_tick->setIcon(
        IconRegistry::standard().icon(m_checked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                                      tickSize, m_checked ? kit::blue : kit::color(Tint::Secondary)));
    update();
}

int ProspectCard::heightForWidth(int width) const
{
    return std::max(minimumHeight, layout()->totalHeightForWidth(width));
}

void ProspectCard::showQueued() { m_queued->setVisible(prospects::queued(m_p, m_hub.queue())); }

void ProspectCard::setIdle() { m_tick->setObjectName(QString()); }

void ProspectCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RoundedBox::paintStretched(
        painter, size(),
        m_checked ? RoundedBox::Look{kit::faded(kit::blue, 0.1), cornerRadius, kit::faded(kit::blue, 0.7)}
                  : RoundedBox::Look{kit::surface, cornerRadius, kit::faded(kit::hairline, 0.8)},
        devicePixelRatioF());
}

} // namespace quorvane
