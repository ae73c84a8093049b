#include "platform/Settings.h"

namespace quorvane {

Settings::Settings(std::unique_ptr<QSettings> store)
    : m_store(std::move(store))
{
}

std::unique_ptr<Settings> Settings::standard()
{
    return std::unique_ptr<Settings>(
        new Settings(std::make_unique<QSettings>(QStringLiteral("Quorvane"), QStringLiteral("Tevo"))));
}

std::unique_ptr<Settings> Settings::selfTest()
{
    auto store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvane"),
                                             QStringLiteral("com.quorvane.desktop.smoke"));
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
    Q_EMIT changed(key);
}

void Settings::remove(const QString& key)
{
    if (!m_store->contains(key))
        return;
    m_store->remove(key);
    Q_EMIT changed(key);
}

QStringList Settings::keys() const { return m_store->allKeys(); }

void Settings::sync() { m_store->sync(); }

QString Settings::fileName() const { return m_store->fileName(); }

} // namespace quorvane
