#pragma once

#include "platform/MediaModule.h"

#include <QObject>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace quorvane {

// Qt Multimedia over a buffer of the bytes: the media module's player of recordings.
class MediaPlayback final : public MediaModule::Playback {
public:
    MediaPlayback(std::function<void()> finished, std::function<void(const QString&)> failed);
    ~MediaPlayback() override;

    void play(const QByteArray& bytes) override;
    void stop() override;

private:
    // Silences the player and lets it go. It goes later, not now: this may run inside one of its own
    // signals (a receiver of failed() that plays the next recording), and the backend reads it on return.
    void release();

    std::function<void()> m_finished;
    std::function<void(const QString&)> m_failed;
    QObject m_receiver; // of the player's signals
    std::unique_ptr<QAudioOutput> m_output;
    QMediaPlayer* m_player = nullptr;
};

} // namespace quorvane
