#include "platform/AudioPlayer.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>

namespace quorvane {

namespace {

class MediaAudioPlayer final : public AudioPlayer {
public:
    ~MediaAudioPlayer() override { release(); }

    void play(const QByteArray& bytes) override
    {
        release();
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(bytes);
        m_buffer->open(QIODevice::ReadOnly);
        // A media player per recording: the backend delivers the errors of a recording some time
        // after them, and from the player that had it they would land on the next recording.
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(&m_output);
        connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
            if (error == QMediaPlayer::NoError)
                return;
            // The backend follows its first sentence with more general ones; the first says why.
            m_player->disconnect(this);
            Q_EMIT failed(text);
        });
        connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                Q_EMIT finished();
        });
        // Qt 6.4's GStreamer backend ignores a device given without an address: it stays at NoMedia
        // and reports nothing. Any address will do; the stream's type is found from its bytes.
        m_player->setSourceDevice(m_buffer.get(), QUrl(QStringLiteral("recording")));
        m_player->play();
    }

    void stop() override { release(); }

private:
    // The player lets go of the buffer before the buffer goes, and reports nothing more.
    void release()
    {
        if (m_player) {
            m_player->disconnect(this);
            m_player->stop();
            m_player->setSourceDevice(nullptr);
            m_player.reset();
        }
        m_buffer.reset();
    }

    QAudioOutput m_output;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::system()
{
    return std::make_unique<MediaAudioPlayer>();
}

} // namespace quorvane
