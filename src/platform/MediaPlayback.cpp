#include "platform/MediaPlayback.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>

namespace quorvane {

MediaPlayback::MediaPlayback(std::function<void()> finished, std::function<void(const QString&)> failed)
    : m_finished(std::move(finished))
    , m_failed(std::move(failed))
    , m_output(std::make_unique<QAudioOutput>())
{
}

MediaPlayback::~MediaPlayback() { release(); }

void MediaPlayback::play(const QByteArray& bytes)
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
    QObject::connect(m_player, &QMediaPlayer::errorOccurred, &m_receiver,
                     [this](QMediaPlayer::Error error, const QString& text) {
                         if (error == QMediaPlayer::NoError)
                             return;
                         // The backend follows its first sentence with more general ones; the first says why.
                         m_player->disconnect(&m_receiver);
                         m_failed(text);
                     });
    QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, &m_receiver,
                     [this](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia)
                             m_finished();
                     });
    // Qt 6.4's GStreamer backend ignores a device given without an address: it stays at NoMedia and
    // reports nothing. Any address will do; the stream's type is found from its bytes.
    m_player->setSourceDevice(buffer, QUrl(QStringLiteral("recording")));
    m_player->play();
}

void MediaPlayback::stop() { release(); }

void MediaPlayback::release()
{
    if (!m_player)
        return;
    m_player->disconnect(&m_receiver);
    m_player->stop();
    // Emptied before it goes: Qt 6.4's GStreamer player reads freed memory when it is destroyed with a
    // stream still loaded.
    m_player->setSourceDevice(nullptr);
    m_player->setAudioOutput(nullptr);
    m_player->deleteLater();
    m_player = nullptr;
}

} // namespace quorvane
