/*
 * Checks that the reduce-motion flag is the inverse of the desktop's animation switch. A fake
 * portal on the session bus answers the first read, and hand-made SettingChanged signals then play
 * later changes on the desktop. The portal has to be on the bus before followDesktop() asks it,
 * and results are awaited because they arrive through the event loop.
 */
#include "platform/ReduceMotion.h"
#include "support/TestMain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

using namespace quorvane;

namespace {
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A settings portal on the test's private session bus, with animations switched off.
class FakePortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // Logged as group/key, so the test can show that one setting was asked for, and asked for
        // once.
        reads << group + u'/' + key;
        // The older portal wraps the value twice.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(animations)));
    }

public:
    bool animations = false;
    QStringList reads;
};

void announce(const QString& group, const QString& key, const QVariant& value)
{
    QDBusMessage signal = QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    // SettingChanged carries two strings and a variant, so the value is wrapped to give the
    // message that signature.
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection::sessionBus().send(signal);
}
} // namespace

class ReduceMotionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheDesktopAnimationSwitch()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus");
        FakePortal portal;
        QVERIFY(bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        ReduceMotion& flag = ReduceMotion::instance();
        QSignalSpy changes(&flag, &ReduceMotion::changed);
        flag.followDesktop();
        // The answer comes later; starting never waits for it.
        QVERIFY(!flag.enabled());
        QTRY_VERIFY(flag.enabled());
        QCOMPARE(portal.reads, QStringList{QStringLiteral("org.gnome.desktop.interface/enable-animations")});

        announce(QStringLiteral("org.gnome.desktop.wm.preferences"), QStringLiteral("enable-animations"), true);
        announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
                 QStringLiteral("yes"));
        announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), true);
        QTRY_VERIFY(!flag.enabled());
        // One change for the portal's false, which turned the flag on, and one for the switch to
        // true, which turned it off.
        QCOMPARE(changes.count(), 2);

        // Tests may still set the flag themselves.
        flag.set(true);
        // Setting the value it already has emits nothing: the count goes from 2 to 3, not to 4.
        flag.set(true);
        QCOMPARE(changes.count(), 3);
        // The instance is shared by the whole process, so the flag is put back to off.
        flag.set(false);
    }
};

QUORVANE_TEST_MAIN(ReduceMotionTest)
#include "tst_reducemotion.moc"
