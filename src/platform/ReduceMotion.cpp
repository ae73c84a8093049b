/*
 * Keeps the flag as the opposite of the desktop's animation switch: animations off means reduce
 * motion on. followDesktop() subscribes to changes and sends one asynchronous read; the answer
 * comes to answered() and later changes to settingChanged(). Both unwrap the value and hand it to
 * set(), which alone changes the flag and emits.
 */
#include "platform/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace quorvane {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// The portal wraps its value in one or two variants depending on its version.
QVariant unwrapped(QVariant value)
{
    // Peels until no wrapper is left; a value that came bare is returned unchanged.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}
} // namespace

ReduceMotion& ReduceMotion::instance()
{
    static ReduceMotion flag;
    return flag;
}

void ReduceMotion::set(bool reduce)
{
    if (m_enabled == reduce)
        return;
    m_enabled = reduce;
    Q_EMIT changed(reduce);
}

void ReduceMotion::followDesktop()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus m_following stays false, so a later call can try again; once it is
    // true, further calls add no second subscription.
    if (m_following || !bus.isConnected())
        return;
    m_following = true;
    // Subscribed before the read is sent, so a change made while the answer is under way is still
    // heard.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << interfaceGroup << animationsKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ReduceMotion::answered);
}

void ReduceMotion::answered(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    // No portal, or one without the key: motion stays as it is.
    if (reply.isError())
        return;
    const QVariant value = unwrapped(reply.argumentAt(0));
    // Another type is ignored: toBool() could turn it into false, which would switch reduce motion
    // on.
    if (value.metaType() == QMetaType::fromType<bool>())
        set(!value.toBool());
}

void ReduceMotion::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal carries group, key and value, and comes for other settings too.
    if (arguments.size() != 3 || arguments.at(0).toString() != interfaceGroup
        || arguments.at(1).toString() != animationsKey)
        return;
    const QVariant inner = unwrapped(arguments.at(2));
    if (inner.metaType() == QMetaType::fromType<bool>())
        set(!inner.toBool());
}

} // namespace quorvane
