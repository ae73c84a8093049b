/*
 * Keeps one QSoundEffect per file path, made on the first play and reused afterwards, and tells
 * whether one of them is sounding.
 */
#include "platform/SoundEffects.h"

#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

namespace quorvane {

SoundEffects::SoundEffects() = default;

SoundEffects::~SoundEffects() = default;

void SoundEffects::play(const QString& path)
{
    // operator[] inserts an empty pointer for a new path, which the test below then fills.
    std::unique_ptr<QSoundEffect>& effect = m_effects[path];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(path));
    }
    // A sound still loading starts once it is loaded.
    effect->play();
}

bool SoundEffects::isPlaying() const
{
    return std::any_of(m_effects.begin(), m_effects.end(), [](const auto& entry) { return entry.second->isPlaying(); });
}

} // namespace quorvane
