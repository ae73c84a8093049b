#pragma once

#include "platform/MediaModule.h"
#include "platform/ResourceLocator.h"
#include "platform/SoundPlayer.h"

#include <QString>

#include <memory>

namespace quorvane {

// The system's player of short sounds: the WAV files the resource locator finds, played by the media
// module, which loads with the first sound. Only the application makes one, so nothing else plays.
class EffectSoundPlayer final : public SoundPlayer {
public:
    explicit EffectSoundPlayer(ResourceLocator resources);
    ~EffectSoundPlayer() override;

    // Plays nothing when the media module cannot be loaded, as for a name with no sound behind it.
    void play(const QString& name) override;
    // A sound is playing now.
    bool isPlaying() const;

private:
    ResourceLocator m_resources;
    std::unique_ptr<MediaModule::Sounds> m_sounds;
};

} // namespace quorvane
