/*
 * Plays recordings through one playback object, fetched from the media module at the first play
 * and kept for later ones, and passes its two callbacks on as signals.
 */
#include "platform/MediaAudioPlayer.h"

#include "platform/Module.h"

namespace quorvane {

MediaAudioPlayer::MediaAudioPlayer() = default;

MediaAudioPlayer::~MediaAudioPlayer() = default;

void MediaAudioPlayer::play(const QByteArray& bytes)
{
    if (!m_playback) {
        try {
            m_playback = MediaModule::get().playback(
                [this] { Q_EMIT finished(); }, [this](const QString& description) { Q_EMIT failed(description); });
        } catch (const ModuleError& error) {
            Q_EMIT failed(QString::fromLocal8Bit(error.what()));
            return;
        }
    }
    m_playback->play(bytes);
}

void MediaAudioPlayer::stop()
{
    // Null until a play has obtained the playback; stopping before that does not load the module.
    if (m_playback)
        m_playback->stop();
}

} // namespace quorvane
