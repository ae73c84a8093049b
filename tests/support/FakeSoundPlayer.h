#pragma once

#include "platform/SoundPlayer.h"

#include <QStringList>

namespace quorvane::test {

// A player that plays nothing and remembers each name it was asked to play, in order.
class FakeSoundPlayer final : public SoundPlayer {
public:
    QStringList played;

    void play(const QString& name) override { played.append(name); }
};

} // namespace quorvane::test
