#pragma once

#include <QObject>
#include <QString>

namespace quorvane {

// Notifications between parts that do not know each other: menus and the "/" key monitor post; the
// root views and the chat dock observe. Delivery is synchronous on the main thread.
class NotificationBus final : public QObject {
    Q_OBJECT
public:
    static NotificationBus& instance();

Q_SIGNALS:
    // A command shortcut carrying its letter ("k", "/", "r", …).
    void tevoShortcut(const QString& letter);
    void tevoFocusChat();
    void tevoSearch();
    void tevoAdd();

private:
    NotificationBus() = default;
};

} // namespace quorvane
