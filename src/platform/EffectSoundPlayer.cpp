/*
 * Resolves a sound's name to a file and plays it through the media module, whose player is made
 * for the first name with a file and then kept.
 */
#include "platform/EffectSoundPlayer.h"

#include "platform/Module.h"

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
    if (!m_sounds) {
        try {
            m_sounds = MediaModule::get().sounds();
        } catch (const ModuleError&) {
            // m_sounds stays null, so the next play() asks for the module again.
            return;
        }
    }
    m_sounds->play(path);
}

bool EffectSoundPlayer::isPlaying() const { return m_sounds && m_sounds->isPlaying(); }

} // namespace quorvane
