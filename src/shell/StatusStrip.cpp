/*
 * Shows the connection state, the unseen activity and the buttons that steer the shell. Dot
 * colour, title and detail are worked out by static functions from a State taken afresh from the
 * client, so the display rules stay apart from the widgets. Session and refresher signals rerun
 * refresh(), feed and shell signals rerun updateActivity(), and a timer renews the detail line
 * alone. Clicks on the activity and chat buttons only write to the shell state, whose signals then
 * bring the new look back here.
 */
#include "shell/StatusStrip.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "hub/Formatters.h"
#include "hub/LiveHub.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"
#include "shell/ShellState.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

using namespace std::chrono_literals;

const QColor stripBackground = QColor::fromRgbF(0.06f, 0.066f, 0.076f);

// A small arc turning while data loads.
class Spinner final : public QWidget {
public:
    explicit Spinner(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(16, 16);
        // The timer also runs while the spinner is hidden; update() has no effect on a hidden
        // widget.
        auto* turn = new QTimer(this);
        turn->setInterval(50ms);
        connect(turn, &QTimer::timeout, this, [this] {
            // Twelve steps of 30 degrees at 50 ms make one turn in 0.6 seconds.
            m_angle = (m_angle + 30) % 360;
            QWidget::update();
        });
        turn->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kit::color(Tint::Secondary), 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree and anticlockwise, so the minus sign turns the
        // arc clockwise, and 270 * 16 leaves a quarter of the circle open. The inset of 2 keeps
        // the 2-wide pen inside the widget.
        painter.drawArc(rect().adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    }

private:
    int m_angle = 0;
};

// The status dot, glowing in its own colour.
class Dot final : public QWidget {
public:
    explicit Dot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(8, 8);
        m_glow = new QGraphicsDropShadowEffect(this);
        m_glow->setOffset(0, 0);
        m_glow->setBlurRadius(8);
        // The widget takes ownership of the effect, and m_glow stays as a plain pointer for
        // recolouring it.
        setGraphicsEffect(m_glow);
    }
    void setColour(const QColor& colour)
    {
        m_colour = colour;
        m_glow->setColor(kit::faded(colour, 0.8));
        QWidget::update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(rect());
    }

private:
    QColor m_colour;
    QGraphicsDropShadowEffect* m_glow;
};

QLabel* symbol(const QString& name, int size, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(IconRegistry::standard().pixmap(name, size, colour, label->devicePixelRatioF()));
    // Mouse events over the icon go to the button that holds it, so the whole button acts as one
    // target.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QPushButton* bordered(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    // A click on the strip leaves the keyboard focus where it was, for instance in a text field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Lays `content` into a bordered button so the button sizes itself to it.
void fill(QPushButton* button, QHBoxLayout* content)
{
    content->setContentsMargins(10, 4, 10, 4);
    content->setSpacing(6);
    button->setLayout(content);
    // A push button takes its size hint from its own text and icon, which are empty here, so the
    // size has to come from the layout. A 12-wide icon and a 70-wide text give 10 + 12 + 6 + 70 +
    // 10 = 108. It is measured once: content that changes later must set the minimum again, as
    // updateActivity() does.
    button->setMinimumSize(content->sizeHint());
}

} // namespace

StatusStrip::State StatusStrip::State::of(const CRM& crm)
{
    // The values are matched to the fields of State by position, so their order must follow the
    // struct; swapping two neighbours of one type would still compile.
    return {
        crm.session().phase(),   crm.session().relogging(),         crm.refresher().snapshot().companyName, crm.host(),
        crm.session().message(), crm.refresher().snapshot().issues, crm.refresher().lastRefresh()};
}

Tint StatusStrip::dot(const State& state)
{
    // The phase is tested before the issues, so issues left in the snapshot cannot turn the dot
    // orange when nobody is signed in.
    if (state.phase != CRMPhase::signedIn)
        return Tint::Grey;
    return state.issues.isEmpty() ? Tint::Green : Tint::Orange;
}

QString StatusStrip::title(const State& state)
{
    // Relogging is tested before the signed-in case, because a session that is still signedIn
    // while it relogs would otherwise read as live.
    if (state.phase == CRMPhase::working || state.relogging)
        return QStringLiteral("Connecting to Quorvane…");
    if (state.phase != CRMPhase::signedIn)
        return QStringLiteral("Not connected · sign in with your Quorvane client login");
    return (state.companyName.isEmpty() ? state.host : state.companyName) + QStringLiteral(" · Live");
}

QString StatusStrip::detail(const State& state)
{
    // Without a session the session's own message, such as a failed sign-in, takes the place of
    // the hint. Relogging is not looked at here, so a signed-in session keeps its refresh time on
    // show meanwhile.
    if (state.phase != CRMPhase::signedIn)
        return state.message.isEmpty() ? QStringLiteral("Your data loads automatically once you sign in.")
                                       : state.message;
    QStringList parts{state.lastRefresh ? QStringLiteral("Updated ") + relative(state.lastRefresh)
                                              + QStringLiteral(" · refreshes every minute")
                                        : QStringLiteral("Loading your data…")};
    if (!state.issues.isEmpty()) {
        // By code point, as the source names are written; QString's own order compares UTF-16 units.
        QStringList sources = state.issues.keys();
        // U+1F600 begins with the unit 0xD83D in UTF-16 and would sort before U+FF21; compared as
        // code points it comes after.
        std::sort(sources.begin(), sources.end(),
                  [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
        QStringList issues;
        for (const QString& source : sources)
            issues.append(source + u' ' + state.issues.value(source));
        parts.append(issues.join(QStringLiteral(" · ")));
    }
    // With the issues b "timeout" and a "offline" the line ends in "  —  a offline · b timeout";
    // without issues the first part stands alone and no dash appears.
    return parts.join(QStringLiteral("  —  "));
}

StatusStrip::StatusStrip(CRM& crm, LiveHub& hub, ShellState& shell, QWidget* parent)
    : QWidget(parent)
    , m_crm(crm)
    , m_hub(hub)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("status-strip"));
    // paintEvent() fills the whole strip itself, so no style sheet background is wanted.
    setAttribute(Qt::WA_StyledBackground, false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(22, 11, 22, 12); // the last point is the bottom hairline
    row->setSpacing(12);

    m_dot = new Dot(this);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Beside the strip's controls on a narrow window both lines end in "…"; their tooltips hold the rest.
    m_title = kit::elidedLabel({}, appFont(13, QFont::DemiBold), kit::ink, this);
    m_title->setObjectName(QStringLiteral("strip-title"));
    m_detail = kit::elidedLabel({}, appFont(11.5), kit::color(Tint::Secondary), this);
    m_detail->setObjectName(QStringLiteral("strip-detail"));
    for (QLabel* line : {m_title, m_detail}) {
        // Ignored makes the layout disregard the width of the text, so a long message cannot force
        // the window wider; the stretch of 1 given to this column hands it the room the controls
        // leave.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);

    m_spinner = new Spinner(this);
    m_spinner->setObjectName(QStringLiteral("strip-spinner"));
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);

    const QColor text = kit::ink;
    m_activity = bordered(this);
    m_activity->setObjectName(QStringLiteral("activity-toggle"));
    m_activity->setToolTip(QStringLiteral("Activity (updates live) · click to show or hide"));
    auto* activity = new QHBoxLayout;
    activity->addWidget(symbol(QStringLiteral("bolt.horizontal.circle.fill"), 12, text, m_activity));
    QLabel* activityText = kit::label(QStringLiteral("Activity"), appFont(12), text, m_activity);
    activityText->setAttribute(Qt::WA_TransparentForMouseEvents);
    activity->addWidget(activityText);
    m_badge = kit::label({}, appDigitsFont(10.5, QFont::Bold), Qt::white, m_activity);
    m_badge->setObjectName(QStringLiteral("activity-badge"));
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->setContentsMargins(6, 1, 6, 1);
    m_badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(kit::blue.name()));
    activity->addWidget(m_badge);
    m_chevron = new QLabel(m_activity);
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    activity->addWidget(m_chevron);
    fill(m_activity, activity);
    row->addWidget(m_activity, 0, Qt::AlignVCenter);
    // The time is set on closing as well as on opening, so whatever arrived while the panel was
    // open counts as seen. The second signal is the one that brings the badge to its new count.
    connect(m_activity, &QPushButton::clicked, this, [this] {
        m_shell.setActivityOpen(!m_shell.activityOpen());
        m_shell.setActivitySeen(Instant::now());
    });

    auto* search = bordered(this);
    search->setObjectName(QStringLiteral("strip-search"));
    search->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(symbol(QStringLiteral("magnifyingglass"), 12, text, search));
    QLabel* searchText = kit::label(QStringLiteral("Search or ask"), appFont(12), text, search);
    searchText->setAttribute(Qt::WA_TransparentForMouseEvents);
    searchRow->addWidget(searchText);
    fill(search, searchRow);
    row->addWidget(search, 0, Qt::AlignVCenter);
    // This button only opens the palette, while the keyboard shortcut toggles it.
    connect(search, &QPushButton::clicked, this, [this] { m_shell.setPalette(true); });

    m_chat = bordered(this);
    m_chat->setObjectName(QStringLiteral("strip-chat"));
    m_chat->setToolTip(
        QStringLiteral("Toggle chat (%1)").arg(QKeySequence(Qt::CTRL | Qt::Key_J).toString(QKeySequence::NativeText)));
    m_chat->setIconSize(QSize(14, 14));
    // The height comes from the minimum that fill() gave the activity button, so this must stay
    // after that call; it keeps the icon-only button level with its neighbour.
    m_chat->setFixedHeight(m_activity->minimumHeight());
    row->addWidget(m_chat, 0, Qt::AlignVCenter);
    connect(m_chat, &QPushButton::clicked, this, [this] { m_shell.setChatOpen(!m_shell.chatOpen()); });

    m_signIn = new QPushButton(QStringLiteral("Sign in"), this);
    m_signIn->setObjectName(QStringLiteral("strip-sign-in"));
    m_signIn->setFocusPolicy(Qt::NoFocus);
    kit::makeProminent(m_signIn);
    row->addWidget(m_signIn, 0, Qt::AlignVCenter);
    connect(m_signIn, &QPushButton::clicked, this, &StatusStrip::signInRequested);

    // A braced list in a range-for needs one common type, so a signal with a different signature
    // has to be connected separately.
    for (auto changed :
         {&AccountSession::phaseChanged, &AccountSession::reloggingChanged, &AccountSession::messageChanged})
        connect(&m_crm.session(), changed, this, &StatusStrip::refresh);
    for (auto changed : {&Refresher::refreshingChanged, &Refresher::snapshotChanged, &Refresher::lastRefreshChanged})
        connect(&m_crm.refresher(), changed, this, &StatusStrip::refresh);
    connect(&m_crm, &CRM::baseURLChanged, this, &StatusStrip::refresh);
    connect(&m_hub, &LiveHub::feedChanged, this, &StatusStrip::updateActivity);
    for (auto changed :
         {&ShellState::activitySeenChanged, &ShellState::activityOpenChanged, &ShellState::chatOpenChanged})
        connect(&m_shell, changed, this, &StatusStrip::updateActivity);

    // The relative time goes stale between refreshes.
    m_clock = new QTimer(this);
    m_clock->setInterval(15s);
    connect(m_clock, &QTimer::timeout, this, &StatusStrip::updateDetail);
    m_clock->start();

    // The signals report only later changes, so the first values are fetched here, once every
    // widget the two methods touch exists.
    refresh();
    updateActivity();
}

void StatusStrip::refresh()
{
    const State state = State::of(m_crm);
    // The cast holds because the constructor stores a Dot in m_dot; put no other widget there.
    static_cast<Dot*>(m_dot)->setColour(kit::color(dot(state)));
    m_title->setText(title(state));
    m_title->setToolTip(kit::tooltip(m_title->text()));
    updateDetail();
    m_spinner->setVisible(m_crm.refresher().refreshing() || m_crm.session().relogging());
    // The button is also hidden while a sign-in is under way, so a second one cannot be started
    // from here.
    m_signIn->setVisible(state.phase != CRMPhase::signedIn && state.phase != CRMPhase::working);
}

void StatusStrip::updateDetail()
{
    m_detail->setText(detail(State::of(m_crm)));
    m_detail->setToolTip(kit::tooltip(m_detail->text()));
}

void StatusStrip::updateActivity()
{
    const int unseen = m_hub.unseenActivity(m_shell.activitySeen());
    m_badge->setText(QString::number(unseen));
    // At zero the badge disappears instead of showing "0", and a hidden widget takes no room in
    // the layout.
    m_badge->setVisible(unseen >= 1);
    const QString chevron = m_shell.activityOpen() ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    m_chevron->setPixmap(IconRegistry::standard().pixmap(chevron, 9, kit::ink, devicePixelRatioF()));
    // The badge coming, going or growing from "9" to "10" changes the width of the content, and
    // the minimum set by fill() does not follow by itself.
    m_activity->setMinimumSize(m_activity->layout()->sizeHint());
    // The filled icon stands for an open chat and the outlined one for a closed chat.
    m_chat->setIcon(IconRegistry::standard().icon(m_shell.chatOpen()
                                                      ? QStringLiteral("bubble.left.and.bubble.right.fill")
                                                      : QStringLiteral("bubble.left.and.bubble.right"),
                                                  14, kit::ink));
}

void StatusStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), stripBackground);
    // Drawn after the background, which would otherwise cover it. In a strip 60 high the line
    // takes row 59, the extra point of the layout's bottom margin.
    painter.fillRect(QRect(0, height() - 1, width(), 1), kit::hairline);
}

} // namespace quorvane
