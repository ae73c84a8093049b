#include "platform/AudioDuration.h"

#include "platform/MediaModule.h"
#include "platform/Module.h"

#include <QtEndian>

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
    MediaModule* media = nullptr;
    try {
        media = &MediaModule::get();
    } catch (const ModuleError& error) {
        throw AudioDecodeError(error.what());
    }
    // Made first and awaited after: g++ 12 destroys temporaries of a co_await operand twice.
    QCoro::Task<double> measured = media->duration(std::move(bytes), limit);
    co_return co_await std::move(measured);
}

} // namespace quorvane
