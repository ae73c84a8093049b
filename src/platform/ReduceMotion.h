#pragma once

#include <QObject>

class QDBusPendingCallWatcher;
class QDBusVariant;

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

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    ReduceMotion() = default;
    void answered(QDBusPendingCallWatcher* watcher);
    bool m_enabled = false;
    bool m_following = false;
};

} // namespace quorvane
