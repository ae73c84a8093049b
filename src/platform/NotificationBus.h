#pragma once

#include <QObject>
#include <QString>

namespace quorvane {

// The commands of the Go menu and the "/" key, which whichever root view the window shows acts on.
enum class Shortcut {
    commandPalette, // Ctrl+K
    toggleChat,     // Ctrl+J
    refresh,        // Ctrl+R
    addService,     // Ctrl+N
    focusSearch,    // Ctrl+F
    focusChat,      // a bare "/" typed outside a text editor
};

// Notifications between parts that do not know each other: menus, the "/" key monitor and the
// self-tests post; the root views observe. Delivery is synchronous on the main thread.
class NotificationBus final : public QObject {
    Q_OBJECT
public:
    static NotificationBus& instance();

Q_SIGNALS:
    void tevoShortcut(Shortcut shortcut);

private:
    NotificationBus() = default;
};

} // namespace quorvane
