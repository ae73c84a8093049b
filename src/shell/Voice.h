#pragma once

#include <QObject>
#include <QString>

namespace quorvane {

// The assistant's spoken-reply and dictation state. Nothing speaks or listens in this version; the
// holder fixes the state texts and the one reaction to finished speech.
class Voice final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString captured READ captured WRITE setCaptured NOTIFY capturedChanged)
    Q_PROPERTY(QString issue READ issue WRITE setIssue NOTIFY issueChanged)
public:
    explicit Voice(QObject* parent = nullptr);

    QString state() const { return m_state; }
    void setState(const QString& state);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);
    QString captured() const { return m_captured; }
    void setCaptured(const QString& captured);
    QString issue() const { return m_issue; }
    void setIssue(const QString& issue);

    bool tapInstalled() const { return m_tapInstalled; }
    int generation() const { return m_generation; }

    // An utterance finished. Callable from any thread: the state becomes "Idle" on the holder's thread.
    void speechFinished();

Q_SIGNALS:
    void stateChanged();
    void subtitleChanged();
    void capturedChanged();
    void issueChanged();

private:
    QString m_state = QStringLiteral("Idle");
    QString m_subtitle;
    QString m_captured;
    QString m_issue;
    bool m_tapInstalled = false;
    int m_generation = 0;
};

} // namespace quorvane
