#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

namespace quorvane {

// The media backend could not read a recording; what() is the backend's own sentence.
class AudioDecodeError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long a recording held in memory lasts, found without playing a sound of it: a RIFF WAVE file is
// read from its header, anything else is loaded into a media player that is never started.
class AudioDuration {
public:
    AudioDuration() = delete;

    // Seconds. Throws AudioDecodeError with the backend's text when it refuses the bytes, or when it
    // has given no answer within `limit`.
    static QCoro::Task<double> of(QByteArray bytes, std::chrono::milliseconds limit = std::chrono::seconds(10));
};

} // namespace quorvane
