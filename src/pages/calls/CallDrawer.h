#pragma once

#include "account/CRMRecords.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class CRM;

// One call in detail over the Calls page: who, when, which number, how long, consent, the recording's
// play button and the transcript. Header and rows show the page's copy of the call; the transcript and
// playback state are the client's, so a recording keeps playing after the drawer closes.
class CallDrawer final : public QWidget {
    Q_OBJECT
public:
    // Asks the client once for the call's detail and transcript.
    CallDrawer(CRMCall call, std::function<void()> close, CRM& crm, QWidget* parent = nullptr);

    const CRMCall& call() const { return m_call; }

private:
    void showTranscript();
    void showPlayback();

    CRMCall m_call;
    CRM& m_crm;
    QWidget* m_transcript = nullptr;
    QVBoxLayout* m_content = nullptr;
    QPushButton* m_play = nullptr;
    QLabel* m_audioIssue = nullptr;
};

} // namespace quorvane
