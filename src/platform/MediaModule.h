#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace quorvane {

// What plays and measures sound. Qt Multimedia and the media backend it pulls in are a large part of
// what the program would link, and nothing plays at start, so they live in a module of their own,
// loaded the first time a recording or a sound plays or a recording is measured.
class MediaModule {
public:
    // Plays one recording held in memory at a time.
    class Playback {
    public:
        virtual ~Playback() = default;
        // Starts the bytes from their beginning, ending whatever played before.
        virtual void play(const QByteArray& bytes) = 0;
        virtual void stop() = 0;
    };
    // Short sounds from files, each loaded once and kept.
    class Sounds {
    public:
        virtual ~Sounds() = default;
        virtual void play(const QString& path) = 0;
        virtual bool isPlaying() const = 0;
    };

    // The module, loaded on the first call. Throws ModuleError when it cannot be loaded.
    static MediaModule& get();

    // `finished` hears that a recording played to its end; `failed` hears the backend's sentence for
    // bytes it cannot play, at most once per play(), possibly before play() returns.
    virtual std::unique_ptr<Playback> playback(std::function<void()> finished,
                                               std::function<void(const QString&)> failed) = 0;
    virtual std::unique_ptr<Sounds> sounds() = 0;
    // Seconds, as the backend reads them from a recording it loads and never starts. Throws
    // AudioDecodeError with the backend's text, or when it gives no answer within `limit`.
    virtual QCoro::Task<double> duration(QByteArray bytes, std::chrono::milliseconds limit) = 0;

protected:
    ~MediaModule() = default;
};

} // namespace quorvane
