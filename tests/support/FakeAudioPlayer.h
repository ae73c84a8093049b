#pragma once

#include "platform/AudioPlayer.h"

#include <QList>
#include <QTimer>

namespace quorvane::test {

// A player that plays nothing and remembers what it was asked. With `failure` set, every play is
// refused a moment later, the way a media backend reports bytes it cannot decode, or at once, inside
// play(), with `failsAtOnce`, the way a backend refuses a stream it cannot even open.
class FakeAudioPlayer final : public AudioPlayer {
public:
    QList<QByteArray> played;
    int stops = 0;
    bool playing = false;
    QString failure;
    bool failsAtOnce = false;

    void play(const QByteArray& bytes) override
    {
        played.append(bytes);
        playing = true;
        if (failure.isEmpty())
            return;
        const auto refuse = [this] {
            playing = false;
            Q_EMIT failed(failure);
        };
        if (failsAtOnce)
            refuse();
        else
            QTimer::singleShot(0, this, refuse);
    }

    void stop() override
    {
        ++stops;
        playing = false;
    }

    void finish()
    {
        playing = false;
        Q_EMIT finished();
    }
};

} // namespace quorvane::test
