#include "shell/Voice.h"

#include "platform/Publish.h"

#include <QMetaObject>

namespace quorvane {

Voice::Voice(QObject* parent)
    : QObject(parent)
{
}

void Voice::setState(const QString& state) { publish(this, m_state, state, &Voice::stateChanged); }

void Voice::setSubtitle(const QString& subtitle) { publish(this, m_subtitle, subtitle, &Voice::subtitleChanged); }

void Voice::setCaptured(const QString& captured) { publish(this, m_captured, captured, &Voice::capturedChanged); }

void Voice::setIssue(const QString& issue) { publish(this, m_issue, issue, &Voice::issueChanged); }

void Voice::speechFinished()
{
    // Queued even on the holder's own thread, like a synthesizer callback; dropped if the holder is gone.
    QMetaObject::invokeMethod(
        this, [this] { setState(QStringLiteral("Idle")); }, Qt::QueuedConnection);
}

} // namespace quorvane
