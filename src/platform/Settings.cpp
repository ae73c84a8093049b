#include "platform/Settings.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

// The suite holds the e-mail and the server address: its file is the owner's alone, mode 600 in its
// organisation's folder of mode 700, as the data folders are. QSettings rewrites the file through a
// new one that takes the old file's mode, so the mode set here before the first write holds. A
// failure leaves the suite as QSettings makes it.
std::unique_ptr<QSettings> keptPrivate(std::unique_ptr<QSettings> store)
{
    const QString file = store->fileName();
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return store;
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    // Created before QSettings first writes it, so that it never exists with the umask's mode.
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC,
                                  S_IRUSR | S_IWUSR);
    if (descriptor >= 0) {
        ::fchmod(descriptor, S_IRUSR | S_IWUSR);
        ::close(descriptor);
    }
    return store;
}

} // namespace

Settings::Settings(std::unique_ptr<QSettings> store)
    : m_store(std::move(store))
{
    // Saves run one after another, in the order asked.
    m_saver.setMaxThreadCount(1);
    // QSettings writes its changes in a turn of the thread it lives on; here they are written away.
    m_store->installEventFilter(this);
}

bool Settings::eventFilter(QObject* watched, QEvent* event)
{
    return watched == m_store.get() && event->type() == QEvent::UpdateRequest;
}

void Settings::saveAway()
{
    if (m_saveWaiting.exchange(true))
        return;
    // Objects of one process on one file share what they hold, changes not yet written included: a
    // second one on the worker writes this one's changes.
    m_saver.start([this, file = m_store->fileName(), format = m_store->format()] {
        m_saveWaiting = false;
        QSettings(file, format).sync();
    });
}

void Settings::waitForSaved() { m_saver.waitForDone(); }

std::unique_ptr<Settings> Settings::standard()
{
    return std::unique_ptr<Settings>(
        new Settings(keptPrivate(std::make_unique<QSettings>(QStringLiteral("Quorvane"), QStringLiteral("Tevo")))));
}

std::unique_ptr<Settings> Settings::selfTest()
{
    auto store = keptPrivate(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                         QStringLiteral("Quorvane"),
                                                         QStringLiteral("com.quorvane.desktop.smoke")));
    store->clear();
    store->sync();
    return std::unique_ptr<Settings>(new Settings(std::move(store)));
}
std::unique_ptr<Settings> Settings::atPath(const QString& file)
{
    return std::unique_ptr<Settings>(new Settings(std::make_unique<QSettings>(file, QSettings::IniFormat)));
}

QVariant Settings::value(const QString& key, const QVariant& fallback) const { return m_store->value(key, fallback); }

bool Settings::contains(const QString& key) const { return m_store->contains(key); }

void Settings::setValue(const QString& key, const QVariant& value)
{
    if (m_store->contains(key) && m_store->value(key) == value)
        return;
    m_store->setValue(key, value);
    saveAway();
    Q_EMIT changed(key);
}

void Settings::remove(const QString& key)
{
    if (!m_store->contains(key))
        return;
    m_store->remove(key);
    saveAway();
    Q_EMIT changed(key);
}

QStringList Settings::keys() const { return m_store->allKeys(); }

void Settings::sync() { m_store->sync(); }

QString Settings::fileName() const { return m_store->fileName(); }

} // namespace quorvane
