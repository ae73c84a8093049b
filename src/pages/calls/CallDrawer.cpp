/*
 * Shows one call in a drawer: chips and fields are built once in the constructor from the drawer's
 * own copy of the call, while playback and transcript follow signals from the client's shared
 * player and loader. showPlayback rewrites its button and label in place; showTranscript builds a
 * new section and swaps it for the old one. The request for the call's detail goes out last, when
 * the first section stands and the signals are connected.
 */
#include "pages/calls/CallDrawer.h"

#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "account/RecordingPlayer.h"
#include "core/Capitalized.h"
#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "kit/AChip.h"
#include "kit/ADrawer.h"
#include "kit/AField.h"
#include "kit/ASkeleton.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/Tints.h"
#include "pages/calls/CallsRules.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace quorvane {

namespace {

// The widest bubble: the drawer's content width, its scroll bar and 30 points kept free beside it.
constexpr int bubbleWidth = ADrawer::drawerWidth - 2 * 18 - 14 - 30;

// Both hold only the client's part: an answer arriving after the drawer closed lands in the loader alone,
// and a recording started here plays on after the drawer is gone.
QCoro::Task<> openCall(QPointer<DetailLoader> details, QString id)
{
    // The id is taken by value because the coroutine can outlive the drawer, and a reference into
    // m_call would then dangle. Nothing runs after the await, so the pointer is checked just once,
    // before the call.
    if (details)
        co_await details->openCall(std::move(id));
}

QCoro::Task<> playRecording(QPointer<RecordingPlayer> recordings, QString id)
{
    if (recordings)
        co_await recordings->playRecording(std::move(id));
}

// Lays out one segment as a speaker line over its text. The side comes from where the expanding
// spacer goes: after the column for the agent, which keeps it left, and before it for the caller,
// which pushes it right.
QWidget* bubble(const CRMSegment& segment, QWidget* parent)
{
    const bool agent = calls::isAgent(segment);
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(
        kit::label(calls::speakerLabel(segment), appFont(10.5, QFont::DemiBold), kit::color(Tint::Secondary), row), 0,
        agent ? Qt::AlignLeft : Qt::AlignRight);
    QLabel* text = kit::label(segment.text, appFont(13), agent ? kit::ink : QColor(Qt::white), row);
    text->setObjectName(QStringLiteral("transcript-text"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    const QColor fill = agent ? QColor(255, 255, 255, 18) : kit::faded(kit::blue, 0.85);
    // Qt style sheets read a whole-number alpha on the scale of 0 to 255, the same one
    // QColor::alpha() returns, so the agent's 18 is a faint white.
    text->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); border-radius: 12px;"
                                       " padding: 8px 11px; }")
                            .arg(fill.red())
                            .arg(fill.green())
                            .arg(fill.blue())
                            .arg(fill.alpha()));
    // A wrapped label asks for a narrow column; a bubble is as wide as its text on one line, up to the
    // drawer's width less the margin it leaves free.
    const QMargins padding(11, 8, 11, 8);
    // The padding repeats the style sheet's 8px 11px and has to change with it. A text 100 points
    // wide asks for 100 + 22 + 8 = 130; one wider than bubbleWidth is held to that and wraps.
    const int natural = QFontMetrics(text->font()).horizontalAdvance(segment.text) + padding.left() + padding.right()
                        + 8;
    text->setMinimumWidth(std::min(natural, bubbleWidth));
    text->setMaximumWidth(bubbleWidth);
    column->addWidget(text, 0, agent ? Qt::AlignLeft : Qt::AlignRight);
    // The bubble keeps at least 30 points free on the other side.
    const auto margin = [] { return new QSpacerItem(30, 0, QSizePolicy::Expanding, QSizePolicy::Minimum); };
    if (!agent)
        line->addSpacerItem(margin());
    line->addLayout(column);
    if (agent)
        line->addSpacerItem(margin());
    return row;
}

} // namespace

// The parameter is moved into m_call, so the body must read m_call and not `call`. The client is
// kept by reference and has to outlive the drawer.
CallDrawer::CallDrawer(CRMCall call, std::function<void()> close, CRM& crm, QWidget* parent)
    : QWidget(parent)
    , m_call(std::move(call))
    , m_crm(crm)
{
    setObjectName(QStringLiteral("call-drawer"));
    setFixedWidth(ADrawer::drawerWidth);
    auto* holder = new QVBoxLayout(this);
    holder->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(14);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    auto* direction = new AChip(calls::direction(m_call).rawValue(), kit::color(Tint::Green), true, content);
    direction->setObjectName(QStringLiteral("call-direction"));
    chips->addWidget(direction);
    auto* status = new AChip(capitalized(m_call.status.value_or(QString())), kit::color(statusTint(m_call.status)),
                             false, content);
    status->setObjectName(QStringLiteral("call-status"));
    chips->addWidget(status);
    chips->addStretch(1);
    m_content->addLayout(chips);

    for (const calls::Field& field : calls::drawerFields(m_call))
        m_content->addWidget(new AField(field.label, field.value, content));

    // m_play and m_audioIssue stay null for a call without a recording. showPlayback uses both
    // unchecked, so it is connected and called only inside this block.
    if (m_call.recording_id) {
        auto* block = new QVBoxLayout;
        block->setSpacing(6);
        m_play = new QPushButton(content);
        m_play->setObjectName(QStringLiteral("call-play"));
        m_play->setFont(appFont(14, QFont::DemiBold));
        m_play->setIconSize(QSize(16, 16));
        kit::makeProminent(m_play);
        // A click sends the same request whether the button reads Play or Stop; its text changes
        // only when the player reports a new state.
        connect(m_play, &QPushButton::clicked, this,
                [this] { playRecording(&m_crm.recordings(), m_call.recording_id.value_or(QString())); });
        block->addWidget(m_play, 0, Qt::AlignLeft);
        m_audioIssue = kit::label(QString(), appFont(11.5), kit::color(Tint::Orange), content);
        m_audioIssue->setObjectName(QStringLiteral("call-audio-issue"));
        m_audioIssue->setWordWrap(true);
        block->addWidget(m_audioIssue);
        m_content->addLayout(block);
        connect(&crm.recordings(), &RecordingPlayer::playingRecordingChanged, this, &CallDrawer::showPlayback);
        connect(&crm.recordings(), &RecordingPlayer::audioIssueChanged, this, &CallDrawer::showPlayback);
        // The recording may already be playing when the drawer opens, and no signal would announce
        // that, so the first state is read directly.
        showPlayback();
    }

    m_content->addSpacing(4);
    m_content->addWidget(kit::label(QStringLiteral("Transcript"), appFont(14, QFont::DemiBold), kit::ink, content));
    // This first call appends the section below the heading. Later calls replace it where it
    // stands, so this position fixes its place in the drawer.
    showTranscript();

    // The caller's name is looked up once here and does not follow later changes to the client's
    // data.
    holder->addWidget(new ADrawer(LiveHub::callerName(m_call, ClientData::of(crm)), std::move(close), content, this));

    // The transcript state is worked out from these three values together, so a change in one of
    // them rebuilds the section.
    connect(&crm.details(), &DetailLoader::selectedCallIDChanged, this, &CallDrawer::showTranscript);
    connect(&crm.details(), &DetailLoader::callDetailChanged, this, &CallDrawer::showTranscript);
    connect(&crm.details(), &DetailLoader::detailIssueChanged, this, &CallDrawer::showTranscript);
    // A QCoro task runs at once up to its first suspension, so the loader may emit during this
    // call; connected earlier, the drawer misses none of it.
    openCall(&crm.details(), m_call.id);
}

void CallDrawer::showPlayback()
{
    // The player serves every call, so something playing is not enough: its id must be this call's
    // for the button to read Stop.
    const bool playing = m_crm.recordings().playingRecording()
                         && m_call.recording_id == *m_crm.recordings().playingRecording();
    m_play->setText(playing ? QStringLiteral("Stop recording") : QStringLiteral("Play recording"));
    m_play->setIcon(IconRegistry::standard().icon(
        playing ? QStringLiteral("stop.circle.fill") : QStringLiteral("play.circle.fill"), 16, Qt::white));
    m_audioIssue->setText(m_crm.recordings().audioIssue());
    m_audioIssue->setVisible(!m_crm.recordings().audioIssue().isEmpty());
}

// Works out the state afresh and rebuilds the whole section, whatever it showed before. Text
// selected in a bubble is lost with the old widgets.
void CallDrawer::showTranscript()
{
    const calls::Transcript state = calls::transcript(m_call, m_crm.details().selectedCallID(),
                                                      m_crm.details().callDetail(), m_crm.details().detailIssue());
    // Created without a parent; m_content gives it one when it is added or swapped in below.
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("call-transcript"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    switch (state.kind) {
    case calls::Transcript::segments:
        for (const CRMSegment& segment : state.lines)
            column->addWidget(bubble(segment, section));
        break;
    case calls::Transcript::note: {
        QLabel* note = kit::label(state.text, appFont(12.5), kit::color(Tint::Secondary), section);
        note->setWordWrap(true);
        column->addWidget(note);
        break;
    }
    case calls::Transcript::failed: {
        QLabel* issue = kit::label(state.text, appFont(11.5), kit::color(Tint::Orange), section);
        issue->setWordWrap(true);
        column->addWidget(issue);
        break;
    }
    case calls::Transcript::loading:
        column->addWidget(new ASkeleton(4, section));
        break;
    }
    if (m_transcript) {
        // replaceWidget hands back the old layout item, which the caller must delete, and leaves
        // the old widget alive, hence the second delete. The swap comes first because deleting the
        // widget would drop it from the layout and lose its position.
        delete m_content->replaceWidget(m_transcript, section);
        delete m_transcript;
    } else {
        m_content->addWidget(section);
    }
    m_transcript = section;
}

} // namespace quorvane
