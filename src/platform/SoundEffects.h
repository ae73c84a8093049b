#pragma once

#include "platform/MediaModule.h"

#include <map>
#include <memory>

class QSoundEffect;

namespace quorvane {

// Qt Multimedia's sound effect over WAV files: the media module's player of short sounds. Each sound is
// loaded once and kept, so a repeated sound starts without a delay.
class SoundEffects final : public MediaModule::Sounds {
public:
    SoundEffects();
    ~SoundEffects() override;

    void play(const QString& path) override;
    bool isPlaying() const override;

private:
    std::map<QString, std::unique_ptr<QSoundEffect>> m_effects; // by file path
};

} // namespace quorvane
