#include "platform/EffectSoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

namespace quorvane {

EffectSoundPlayer::EffectSoundPlayer(ResourceLocator resources)
    : m_resources(std::move(resources))
{
}

EffectSoundPlayer::~EffectSoundPlayer() = default;

void EffectSoundPlayer::play(const QString& name)
{
    const QString path = m_resources.sound(name);
    if (path.isEmpty())
        return;
    std::unique_ptr<QSoundEffect>& effect = m_effects[path];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(path));
    }
    // A sound still loading starts once it is loaded.
    effect->play();
}

bool EffectSoundPlayer::isPlaying() const
{
    return std::any_of(m_effects.begin(), m_effects.end(), [](const auto& entry) { return entry.second->isPlaying(); });
}

} // namespace quorvane
