/*
 * Builds a complete WAVE file in memory: a 44-byte header, then a faded sine tone written sample
 * by sample through one little-endian helper.
 */
#include "mock-server/RecordingAudio.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvane::mock {

namespace {

template <class T>
void append(QByteArray& out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

} // namespace

QByteArray RecordingAudio::wav(double seconds, double hertz)
{
    const quint32 frames = quint32(std::lround(std::max(seconds, 0.0) * sampleRate));
    // Two bytes per mono sample: one second gives 8000 frames, 16000 data bytes and a RIFF size of
    // 16036, the file less its first 8 bytes.
    const quint32 dataSize = frames * 2;
    QByteArray out;
    out.reserve(qsizetype(44 + dataSize));
    out.append("RIFF", 4);
    append<quint32>(out, 36 + dataSize);
    out.append("WAVEfmt ", 8);
    append<quint32>(out, 16);
    append<quint16>(out, 1); // PCM
    append<quint16>(out, 1); // mono
    append<quint32>(out, sampleRate);
    append<quint32>(out, sampleRate * 2);
    append<quint16>(out, 2);
    append<quint16>(out, 16);
    out.append("data", 4);
    append<quint32>(out, dataSize);

    // 30 ms fades keep the start and end free of clicks.
    const double fadeFrames = 0.03 * sampleRate;
    for (quint32 i = 0; i < frames; ++i) {
        // The smallest value wins: sample 120 of a long tone gets 120 / 240 = 0.5. As i stays
        // below frames, the unsigned subtraction cannot wrap.
        const double edge = std::min({1.0, double(i) / fadeFrames, double(frames - 1 - i) / fadeFrames});
        const double value = std::sin(2.0 * std::numbers::pi * hertz * double(i) / sampleRate) * 3000.0 * edge;
        append<qint16>(out, qint16(value));
    }
    return out;
}

} // namespace quorvane::mock
