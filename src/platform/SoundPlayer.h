#pragma once

#include <QString>

namespace quorvane {

// Plays a short sound by its system name ("Tink") and returns at once. A name with no sound behind it
// plays nothing. The application hands the system's player (EffectSoundPlayer) to whoever plays, tests
// a fake.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& name) = 0;

protected:
    SoundPlayer() = default;
};

} // namespace quorvane
