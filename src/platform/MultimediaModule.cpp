#include "platform/MultimediaModule.h"

#include "platform/AudioDuration.h"
#include "platform/MediaPlayback.h"
#include "platform/SoundEffects.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QFuture>
#include <QMediaPlayer>
#include <QPromise>
#include <QTimer>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace quorvane {

std::unique_ptr<MediaModule::Playback> MultimediaModule::playback(std::function<void()> finished,
                                                                  std::function<void(const QString&)> failed)
{
    return std::make_unique<MediaPlayback>(std::move(finished), std::move(failed));
}

std::unique_ptr<MediaModule::Sounds> MultimediaModule::sounds() { return std::make_unique<SoundEffects>(); }

QCoro::Task<double> MultimediaModule::duration(QByteArray bytes, std::chrono::milliseconds limit)
{
    // The backend needs an output to link the decoded stream to before it reports a length; muted
    // and never started, the player only loads the stream and makes no sound.
    auto* player = new QMediaPlayer;
    auto* output = new QAudioOutput(player);
    output->setMuted(true);
    player->setAudioOutput(output);
    auto* buffer = new QBuffer(player);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto promise = std::make_shared<QPromise<double>>();
    QFuture<double> answer = promise->future();
    promise->start();
    const auto settle = [promise](auto&& outcome) {
        if (promise->future().isFinished())
            return;
        outcome(*promise);
        promise->finish();
    };
    QObject::connect(player, &QMediaPlayer::durationChanged, player, [settle](qint64 ms) {
        if (ms > 0)
            settle([ms](QPromise<double>& p) { p.addResult(double(ms) / 1000.0); });
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [settle](QMediaPlayer::Error error, const QString& text) {
                         if (error != QMediaPlayer::NoError)
                             settle([text](QPromise<double>& p) {
                                 p.setException(std::make_exception_ptr(AudioDecodeError(text.toStdString())));
                             });
                     });
    QTimer::singleShot(limit, player, [settle] {
        settle([](QPromise<double>& p) {
            p.setException(
                std::make_exception_ptr(AudioDecodeError("The audio backend did not read the recording in time.")));
        });
    });
    // Qt 6.4's GStreamer backend ignores a device given without an address; any address will do.
    player->setSourceDevice(buffer, QUrl(QStringLiteral("recording")));

    std::exception_ptr failure;
    double seconds = 0;
    try {
        seconds = co_await answer;
    } catch (...) {
        failure = std::current_exception();
    }
    // Emptied before it goes, and later: the backend reads freed memory when a player is destroyed
    // with a stream loaded, and this may run inside one of the player's own signals.
    player->disconnect();
    player->setSourceDevice(nullptr);
    player->setAudioOutput(nullptr);
    player->deleteLater();
    if (failure)
        std::rethrow_exception(failure);
    co_return seconds;
}

} // namespace quorvane

quorvane::MediaModule* quorvane_media_module()
{
    static quorvane::MultimediaModule module;
    return &module;
}
