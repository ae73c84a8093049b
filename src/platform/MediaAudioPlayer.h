#pragma once

#include "platform/AudioPlayer.h"
#include "platform/MediaModule.h"

#include <memory>

namespace quorvane {

// The system's player: Qt Multimedia over a buffer of the bytes, in the media module, which loads
// with the first recording played. Only the application makes one, so nothing else plays.
class MediaAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    MediaAudioPlayer();
    ~MediaAudioPlayer() override;

    // A media module that cannot be loaded fails the play with the loader's text.
    void play(const QByteArray& bytes) override;
    void stop() override;

private:
    std::unique_ptr<MediaModule::Playback> m_playback;
};

} // namespace quorvane
