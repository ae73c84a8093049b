#pragma once

#include "platform/AudioPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace quorvane {

// The system's player: Qt Multimedia over a buffer of the bytes. Only the application makes one, so
// nothing else links Qt Multimedia.
class MediaAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    MediaAudioPlayer();
    ~MediaAudioPlayer() override;

    void play(const QByteArray& bytes) override;
    void stop() override;

private:
    // Silences the player and lets it go. It goes later, not now: this may run inside one of its own
    // signals (a receiver of failed() that plays the next recording), and the backend reads it on return.
    void release();

    std::unique_ptr<QAudioOutput> m_output;
    QMediaPlayer* m_player = nullptr;
};

} // namespace quorvane
