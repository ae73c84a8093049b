#pragma once

#include "platform/ResourceLocator.h"
#include "platform/SoundPlayer.h"

#include <QString>

#include <map>
#include <memory>

class QSoundEffect;

namespace quorvane {

// The system's player of short sounds: Qt Multimedia's sound effect over the WAV files the resource
// locator finds. Each sound is loaded once and kept, so a repeated sound starts without a delay. Only
// the application makes one, so nothing else links Qt Multimedia.
class EffectSoundPlayer final : public SoundPlayer {
public:
    explicit EffectSoundPlayer(ResourceLocator resources);
    ~EffectSoundPlayer() override;

    void play(const QString& name) override;
    // A sound is playing now.
    bool isPlaying() const;

private:
    ResourceLocator m_resources;
    std::map<QString, std::unique_ptr<QSoundEffect>> m_effects; // by file path
};

} // namespace quorvane
