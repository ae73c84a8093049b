#pragma once

#include <QObject>
#include <QSettings>
#include <QThreadPool>
#include <QVariant>

#include <atomic>
#include <memory>

namespace quorvane {

// A settings suite: the user's own, or the separate self-test suite. Subsystems keep their keys and
// defaults in typed accessors of their own over this class; `changed` is what their observers watch.
// A change is read back at once and written to the file on a thread of the suite's own: a write waits
// for the disk, which the window's thread must not.
class Settings final : public QObject {
    Q_OBJECT
public:
    // QSettings("Quorvane", "Tevo"). Both suites are files of mode 600 in a folder of mode 700.
    static std::unique_ptr<Settings> standard();
    // The self-test suite "com.quorvane.desktop.smoke", emptied on every opening.
    static std::unique_ptr<Settings> selfTest();
    // A suite in its own INI file, for tests.
    static std::unique_ptr<Settings> atPath(const QString& file);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    QStringList keys() const;
    // Writes what changed now, on the calling thread.
    void sync();
    QString fileName() const;
    // Waits until the changes made so far are in the file.
    void waitForSaved();

Q_SIGNALS:
    void changed(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Settings(std::unique_ptr<QSettings> store);
    void saveAway();

    std::unique_ptr<QSettings> m_store;
    // A save is waiting to start: changes made meanwhile are written by it.
    std::atomic<bool> m_saveWaiting = false;
    // Last: the saves under way end before what they use goes.
    QThreadPool m_saver;
};

} // namespace quorvane
