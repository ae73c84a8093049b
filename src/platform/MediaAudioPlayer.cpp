#include "platform/MediaAudioPlayer.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>

namespace quorvane {

MediaAudioPlayer::MediaAudioPlayer()
    : m_output(std::make_unique<QAudioOutput>())
{
}

MediaAudioPlayer::~MediaAudioPlayer() { release(); }

void MediaAudioPlayer::play(const QByteArray& bytes)
{
    release();
    // A media player per recording: the backend delivers the errors of a recording some time after
    // them, and from the player that had it they would land on the next recording.
    m_player = new QMediaPlayer;
    m_player->setAudioOutput(m_output.get());
    // The buffer belongs to its player, so it lasts as long as the player may read it.
    auto* buffer = new QBuffer(m_player);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (error == QMediaPlayer::NoError)
            return;
        // The backend follows its first sentence with more general ones; the first says why.
        m_player->disconnect(this);
        Q_EMIT failed(text);
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            Q_EMIT finished();
    });
    // Qt 6.4's GStreamer backend ignores a device given without an address: it stays at NoMedia and
    // reports nothing. Any address will do; the stream's type is found from its bytes.
    m_player->setSourceDevice(buffer, QUrl(QStringLiteral("recording")));
    m_player->play();
}

void MediaAudioPlayer::stop() { release(); }

void MediaAudioPlayer::release()
{
    if (!m_player)
        return;
    m_player->disconnect(this);
    m_player->stop();
    // Emptied before it goes: Qt 6.4's GStreamer player reads freed memory when it is destroyed with a
    // stream still loaded.
    m_player->setSourceDevice(nullptr);
    m_player->setAudioOutput(nullptr);
    m_player->deleteLater();
    m_player = nullptr;
}

} // namespace quorvane
