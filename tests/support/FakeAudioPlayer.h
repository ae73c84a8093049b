#pragma once

#include "platform/AudioPlayer.h"

#include <QList>
#include <QTimer>

namespace quorvane::test {

// A player that plays nothing and remembers what it was asked. With `failure` set, every play is
// refused a moment later, the way a media backend reports bytes it cannot decode.
class FakeAudioPlayer final : public AudioPlayer {
public:
    QList<QByteArray> played;
    int stops = 0;
    bool playing = false;
    QString failure;

    void play(const QByteArray& bytes) override
    {
        played.append(bytes);
        playing = true;
        if (!failure.isEmpty())
            QTimer::singleShot(0, this, [this] {
                playing = false;
                Q_EMIT failed(failure);
            });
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
