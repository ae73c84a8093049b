#pragma once

#include <QDBusMessage>
#include <QObject>

class QDBusPendingCallWatcher;

namespace quorvane {

// The app-wide reduce-motion flag. Off until the desktop says otherwise: followDesktop() asks the
// settings portal for GNOME's animation switch without waiting for the answer and follows its changes;
// where no portal answers the flag stays off. Tests set it directly.
class ReduceMotion final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE set NOTIFY changed)
public:
    static ReduceMotion& instance();

    bool enabled() const { return m_enabled; }
    void set(bool reduce);
    void followDesktop();

Q_SIGNALS:
    void changed(bool reduce);

public Q_SLOTS:
    // The portal's SettingChanged signal, taken whole: Qt D-Bus does not hand a variant argument to a
    // slot parameter.
    void settingChanged(const QDBusMessage& message);

private:
    ReduceMotion() = default;
    void answered(QDBusPendingCallWatcher* watcher);
    bool m_enabled = false;
    bool m_following = false;
};

} // namespace quorvane
