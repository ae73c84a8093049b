#include "platform/AudioPlayer.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>

namespace quorvane {

namespace {

class MediaAudioPlayer final : public AudioPlayer {
public:
    MediaAudioPlayer()
    {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
            if (error != QMediaPlayer::NoError)
                Q_EMIT failed(text);
        });
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                Q_EMIT finished();
        });
    }

    ~MediaAudioPlayer() override { release(); }

    void play(const QByteArray& bytes) override
    {
        release();
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(bytes);
        m_buffer->open(QIODevice::ReadOnly);
        // Qt 6.4's GStreamer backend ignores a device given without an address: it stays at NoMedia
        // and reports nothing. Any address will do; the stream's type is found from its bytes.
        m_player.setSourceDevice(m_buffer.get(), QUrl(QStringLiteral("recording")));
        m_player.play();
    }

    void stop() override { release(); }

private:
    // The player lets go of the buffer before the buffer goes.
    void release()
    {
        m_player.stop();
        m_player.setSourceDevice(nullptr);
        m_buffer.reset();
    }

    QAudioOutput m_output;
    QMediaPlayer m_player;
    std::unique_ptr<QBuffer> m_buffer;
};

} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::system()
{
    return std::make_unique<MediaAudioPlayer>();
}

} // namespace quorvane
