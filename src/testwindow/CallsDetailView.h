#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace quorvane {

class AEmpty;
class CRMNotice;
class CallsModel;
class SkeletonRows;

// The sheet over the calls page: the selected call's caller, time, length and outcome, its recording
// behind one play/stop button, and its transcript. It holds nothing of its own and follows the model.
class CallsDetailView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 790;

    explicit CallsDetailView(CallsModel& model, QWidget* parent = nullptr);

Q_SIGNALS:
    // "Done" cleared the selection; whoever presents the view closes it.
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showCall();
    void showTranscript();

    CallsModel& m_model;
    QLabel* m_title;
    QWidget* m_body;
    QLabel* m_name;
    QLabel* m_number;
    QLabel* m_time;
    QLabel* m_duration;
    QLabel* m_outcome;
    SkeletonRows* m_loading;
    CRMNotice* m_detailIssue;
    QWidget* m_detail;
    QWidget* m_recording;
    QPushButton* m_play;
    QLabel* m_recordingNote;
    QLabel* m_noRecording;
    CRMNotice* m_audioIssue;
    AEmpty* m_noTranscript;
    QScrollArea* m_transcript;
};

} // namespace quorvane
