#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace quorvane {

// Plays one recording held in memory at a time; the application hands the system's player
// (MediaAudioPlayer) to whoever plays, tests a fake. Failures can arrive after play() returned (the bytes
// are decoded while they play), so they come as a signal rather than a return value.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    // Starts the bytes from their beginning, ending whatever played before.
    virtual void play(const QByteArray& bytes) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // The recording played to its end.
    void finished();
    // The bytes could not be played; the description is the media backend's own. At most once per
    // play(), possibly before play() returns; nothing is reported for bytes after stop() or the next play().
    void failed(const QString& description);

protected:
    AudioPlayer() = default;
};

} // namespace quorvane
