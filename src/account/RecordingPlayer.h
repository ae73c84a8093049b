#pragma once

#include "core/OptionalText.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

class AudioPlayer;
class CRM;

// Fetches a call's recording and plays it from memory, one at a time. The call drawer shows which one
// plays and why the last one could not; the end of a session stops it.
class RecordingPlayer final : public QObject {
    Q_OBJECT

public:
private:
    Q_PROPERTY(OptionalText playingRecording READ playingRecording NOTIFY playingRecordingChanged)
    Q_PROPERTY(QString audioIssue READ audioIssue NOTIFY audioIssueChanged)

public:
    // `makePlayer` is called on the first playback. Throws std::invalid_argument without one.
    RecordingPlayer(CRM& client, std::function<std::unique_ptr<AudioPlayer>()> makePlayer);
    ~RecordingPlayer() override;

    // The recording whose playback was last started and not toggled off.
    const OptionalText& playingRecording() const { return m_playingRecording; }
    // The sentence of the last failure to play; empty when none.
    const QString& audioIssue() const { return m_audioIssue; }
    void setAudioIssue(QString value);

    // A recording's bytes; fails unless the server answers with a non-empty audio body.
    QCoro::Task<QByteArray> fetchRecording(QString id);
    // Plays the recording, or stops it when it is the one last started.
    QCoro::Task<> playRecording(QString id);

Q_SIGNALS:
    void playingRecordingChanged();
    void audioIssueChanged();

private:
    AudioPlayer& player();
    // The session ended: what plays stops; the player is kept for the next one.
    void stop();
    void setPlaying(OptionalText value);

    CRM& m_client;
    std::function<std::unique_ptr<AudioPlayer>()> m_makePlayer;
    std::unique_ptr<AudioPlayer> m_player;
    OptionalText m_playingRecording;
    QString m_audioIssue;
};

} // namespace quorvane
