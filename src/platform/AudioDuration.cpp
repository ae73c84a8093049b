#include "platform/AudioDuration.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QFuture>
#include <QMediaPlayer>
#include <QPromise>
#include <QTimer>
#include <QtEndian>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <optional>

namespace quorvane {

namespace {

template <class T>
T little(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

// The duration a WAVE header declares, from its format and data chunks; nothing when the bytes are no
// WAVE file or its header leaves the duration open, which the media backend then judges.
std::optional<double> wave(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    quint32 byteRate = 0;
    // Chunks follow one another, each an id, a little-endian size and the body padded to even length.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = little<quint32>(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size())
            byteRate = little<quint32>(bytes, body + 8);
        if (id == "data") {
            if (byteRate == 0)
                return std::nullopt;
            // A file cut short lasts only as long as the samples it holds.
            const qint64 held = std::min<qint64>(size, bytes.size() - body);
            return double(held) / byteRate;
        }
        at = body + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<double> AudioDuration::of(QByteArray bytes, std::chrono::milliseconds limit)
{
    if (const std::optional<double> seconds = wave(bytes))
        co_return *seconds;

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
