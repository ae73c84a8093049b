#pragma once

#include <QObject>
#include <QSettings>
#include <QVariant>

#include <memory>

namespace quorvane {

// A settings suite: the user's own, or the separate self-test suite. Subsystems keep their keys and
// defaults in typed accessors of their own over this class; `changed` is what their observers watch.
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
    void sync();
    QString fileName() const;

Q_SIGNALS:
    void changed(const QString& key);

private:
    explicit Settings(std::unique_ptr<QSettings> store);
    std::unique_ptr<QSettings> m_store;
};

} // namespace quorvane
