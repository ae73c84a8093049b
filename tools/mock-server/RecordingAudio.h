#pragma once

#include <QByteArray>

namespace quorvane::mock {

// Stand-in call recordings: a RIFF WAVE file of mono 16-bit PCM at 8 kHz holding a soft tone that
// fades in and out, so any audio player decodes it and a test can read its length from the header.
class RecordingAudio {
public:
    static constexpr int sampleRate = 8000;

    static QByteArray wav(double seconds, double hertz);
};

} // namespace quorvane::mock
