/*
 * Builds the call sheet's widgets once, then keeps them in step with the calls model by copying
 * its state into them. A change of the detail rebuilds the transcript cards and then refreshes the
 * rest; the other model signals refresh only the texts, the visibility of the parts and the play
 * button. Clicks go to the model and come back as its change signals, so no click handler updates
 * a widget itself. Without a selection the body is hidden, and without a detail the recording and
 * transcript inside it are.
 */
#include "testwindow/CallsDetailView.h"

#include "hub/Formatters.h"
#include "kit/AEmpty.h"
#include "kit/CRMNotice.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/RoundedBox.h"
#include "kit/SkeletonRows.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"
#include "testwindow/CallsModel.h"
#include "testwindow/CallsWorkspaceRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

// Serves both as the sheet's margin and in the width showTranscript measures with, so the two stay
// equal.
constexpr int padding = 28;
// Bounds of the transcript's height; the lower one is also its height when there are no segments.
constexpr int minTranscript = 140;
constexpr int maxTranscript = 320;
const QString warning = QStringLiteral("exclamationmark.triangle");

QColor secondary() { return kit::color(Tint::Secondary); }

// One transcript segment on its tinted card: the receptionist's stronger than the caller's.
class SegmentBlock final : public RoundedBox {
public:
    // The speaker is compared exactly: any value but "tevo" gets the faint 0.02 tint, an unknown
    // speaker included.
    SegmentBlock(const CRMSegment& segment, QWidget* parent)
        : RoundedBox({kit::faded(kit::blue, segment.speaker == u"tevo" ? 0.08 : 0.02), 8, Qt::transparent, 0}, parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        QLabel* speaker = kit::label(callsWorkspace::speakerLabel(segment.speaker), appFont(13, QFont::Bold), kit::ink,
                                     this);
        speaker->setObjectName(QStringLiteral("segment-speaker"));
        top->addWidget(speaker);
        top->addStretch(1);
        top->addWidget(kit::label(crmDateText(segment.starts_at), appFont(10), secondary(), this));
        column->addLayout(top);
        QLabel* text = kit::label(segment.text, appFont(13), kit::ink, this);
        text->setObjectName(QStringLiteral("segment-text"));
        // Wrapping makes the label's height depend on its width, which showTranscript relies on
        // when it asks the column for its height.
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(text);
    }
};

// A label and its value on one line, as the sheet lists the call's length and outcome.
QLabel* labelledValue(const QString& label, QHBoxLayout* row, QWidget* parent)
{
    row->addWidget(kit::label(label, appFont(13), kit::ink, parent));
    // Starts empty: showCall fills it once a call is selected.
    QLabel* value = kit::label(QString(), appFont(13), secondary(), parent);
    row->addWidget(value);
    return value;
}

} // namespace

CallsDetailView::CallsDetailView(CallsModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    m_title = kit::label(QString(), appFont(17, QFont::Bold), kit::ink, this);
    m_title->setObjectName(QStringLiteral("call-detail-title"));
    header->addWidget(m_title);
    header->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("call-detail-done"));
    // The selection goes first: that stops the audio, disowns a detail or recording still on its
    // way and hides the body through showCall, all before the presenter hears of the dismissal.
    connect(done, &QPushButton::clicked, this, [this] {
        m_model.clearSelection();
        Q_EMIT dismissed();
    });
    header->addWidget(done);
    column->addLayout(header);

    // Everything under the header sits in one widget, so showCall can hide it at once while the
    // title and Done stay.
    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(18);
    m_name = kit::label(QString(), appFont(13, QFont::Bold), kit::ink, m_body);
    m_name->setObjectName(QStringLiteral("call-detail-name"));
    body->addWidget(m_name);
    auto* numberRow = new QHBoxLayout;
    m_number = kit::label(QString(), appFont(13), kit::ink, m_body);
    m_number->setObjectName(QStringLiteral("call-detail-number"));
    numberRow->addWidget(m_number);
    numberRow->addStretch(1);
    m_time = kit::label(QString(), appFont(13), kit::ink, m_body);
    m_time->setObjectName(QStringLiteral("call-detail-time"));
    numberRow->addWidget(m_time);
    body->addLayout(numberRow);
    auto* values = new QHBoxLayout;
    values->setSpacing(10);
    m_duration = labelledValue(QStringLiteral("Duration"), values, m_body);
    m_duration->setObjectName(QStringLiteral("call-detail-duration"));
    values->addSpacing(26);
    m_outcome = labelledValue(QStringLiteral("Outcome"), values, m_body);
    m_outcome->setObjectName(QStringLiteral("call-detail-outcome"));
    values->addStretch(1);
    body->addLayout(values);
    // The skeleton and the notice after it belong to the body, not to m_detail, because they are
    // needed while there is no detail to show.
    m_loading = new SkeletonRows(m_body);
    body->addWidget(m_loading);
    m_detailIssue = new CRMNotice(QString(), warning, m_body);
    m_detailIssue->setObjectName(QStringLiteral("call-detail-issue"));
    body->addWidget(m_detailIssue);

    m_detail = new QWidget(m_body);
    auto* detail = new QVBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(18);
    m_recording = new QWidget(m_detail);
    auto* recording = new QVBoxLayout(m_recording);
    recording->setContentsMargins(0, 0, 0, 0);
    recording->setSpacing(6);
    m_play = new QPushButton(m_recording);
    m_play->setObjectName(QStringLiteral("call-detail-play"));
    kit::makeProminent(m_play);
    // The task is not awaited: the coroutine runs on by itself and its outcome arrives through the
    // audio and playing signals. The model decides whether a click plays or stops.
    connect(m_play, &QPushButton::clicked, this, [this] { m_model.playSelectedRecording(); });
    recording->addWidget(m_play, 0, Qt::AlignLeft);
    m_recordingNote = kit::label(QString(), appFont(10), secondary(), m_recording);
    recording->addWidget(m_recordingNote);
    detail->addWidget(m_recording);
    m_noRecording = kit::label(QString(), appFont(13), secondary(), m_detail);
    m_noRecording->setObjectName(QStringLiteral("call-detail-no-recording"));
    detail->addWidget(m_noRecording);
    m_audioIssue = new CRMNotice(QString(), warning, m_detail);
    m_audioIssue->setObjectName(QStringLiteral("call-detail-audio-issue"));
    detail->addWidget(m_audioIssue);
    detail->addWidget(kit::rule(m_detail));
    detail->addWidget(kit::label(QStringLiteral("Transcript"), appFont(13, QFont::Bold), kit::ink, m_detail));
    m_noTranscript = new AEmpty(QStringLiteral("text.quote"), QStringLiteral("Transcript unavailable"),
                                QStringLiteral("No finalized transcript has been ingested for this call."), {}, {},
                                m_detail);
    m_noTranscript->setObjectName(QStringLiteral("call-detail-no-transcript"));
    detail->addWidget(m_noTranscript);
    m_transcript = new QScrollArea(m_detail);
    m_transcript->setObjectName(QStringLiteral("call-detail-transcript"));
    // Lets the content follow the viewport's width, so that the cards wrap to it instead of
    // keeping the width of their size hint.
    m_transcript->setWidgetResizable(true);
    m_transcript->setFrameShape(QFrame::NoFrame);
    m_transcript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_transcript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Neither the viewport nor its content fills its background, so the canvas painted by
    // paintEvent shows between the cards.
    m_transcript->viewport()->setAutoFillBackground(false);
    detail->addWidget(m_transcript);
    body->addWidget(m_detail);
    column->addWidget(m_body);
    column->addStretch(1);

    // Opening a call emits several of these in a row and showCall runs for each, so it reads the
    // whole state anew and does not assume which part changed.
    for (const auto signal :
         {&CallsModel::isSampleChanged, &CallsModel::selectedChanged, &CallsModel::customersChanged,
          &CallsModel::detailBusyChanged, &CallsModel::detailIssueChanged, &CallsModel::audioIssueChanged,
          &CallsModel::playingIDChanged, &CallsModel::audioBusyChanged})
        connect(&model, signal, this, &CallsDetailView::showCall);
    // Only a new detail rebuilds the cards. Doing so on every signal would throw away the reader's
    // text selection and scroll position, for example when playback starts.
    connect(&model, &CallsModel::detailChanged, this, [this] {
        showTranscript();
        showCall();
    });
    // Signals report later changes only; a call already selected when the view is built is shown
    // by these two calls.
    showTranscript();
    showCall();
}

void CallsDetailView::showCall()
{
    const bool sample = m_model.isSample();
    m_title->setText(callsWorkspace::detailTitle(sample));
    const auto& call = m_model.selected();
    m_body->setVisible(call.has_value());
    // The labels keep their old texts here, unseen inside the hidden body, and are all set again
    // for the next call.
    if (!call)
        return;
    // Name and number come from the customer list, which may arrive after the call was opened;
    // customersChanged then brings them up to date.
    m_name->setText(m_model.name(*call));
    m_number->setText(m_model.number(*call));
    m_time->setText(crmDateText(call->created_at));
    m_duration->setText(durationText(call->durationSeconds()));
    m_outcome->setText(callsWorkspace::outcomeText(*call));
    // The model stays busy until the transcript is answered too, so the skeleton stands for both
    // requests.
    m_loading->setVisible(m_model.detailBusy());
    m_detailIssue->setText(m_model.detailIssue());
    m_detailIssue->setVisible(!m_model.detailIssue().isEmpty());

    // A failed detail leaves only the notice above; a failed transcript alone leaves the notice
    // and the detail together.
    m_detail->setVisible(m_model.detail().has_value());
    const bool recorded = call->recording_id.has_value();
    m_recording->setVisible(recorded);
    m_noRecording->setVisible(!recorded);
    if (recorded) {
        // Any playing recording is this call's: the model stops audio before it changes the
        // selection, so the identifiers need no comparison.
        const bool playing = m_model.playingID().has_value();
        // Disabled during a fetch, so a second click cannot start another one.
        m_play->setEnabled(!m_model.audioBusy());
        m_play->setText(kit::buttonText(callsWorkspace::playTitle(m_model.audioBusy(), playing, sample)));
        m_play->setIcon(IconRegistry::standard().icon(
            playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"), 14, Qt::white));
        m_recordingNote->setText(callsWorkspace::recordingNote(sample));
    } else {
        m_noRecording->setText(callsWorkspace::noRecordingText(*call));
    }
    m_audioIssue->setText(m_model.audioIssue());
    m_audioIssue->setVisible(!m_model.audioIssue().isEmpty());
}

void CallsDetailView::showTranscript()
{
    // No detail, a detail without a transcript and an empty transcript all end as an empty list.
    // In the first case the empty notice stays unseen, as its parent m_detail is hidden.
    const auto& detail = m_model.detail();
    const QList<CRMSegment> segments = detail ? detail->transcript.value_or(QList<CRMSegment>()) : QList<CRMSegment>();
    m_noTranscript->setVisible(segments.isEmpty());

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 14, 0);
    column->setSpacing(16);
    for (const CRMSegment& segment : segments)
        column->addWidget(new SegmentBlock(segment, content));
    column->addStretch(1);
    // The scroll area takes ownership, deletes the previous content with its cards and starts
    // again at the top.
    m_transcript->setWidget(content);
    // As tall as the segments within the sheet's bounds; present, and empty, without any.
    const int width = sheetWidth - 2 * padding - m_transcript->verticalScrollBar()->sizeHint().width();
    // The width is 790 - 2 * 28 = 734 less the scroll bar. A column 200 high there gives 200, and
    // one of 500 gives 320 and scrolls. Without segments nothing wraps, the layout answers -1 and
    // the clamp makes it 140.
    m_transcript->setFixedHeight(std::clamp(column->heightForWidth(width), minTranscript, maxTranscript));
}

void CallsDetailView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), kit::canvas); }

} // namespace quorvane
