#pragma once

#include <QObject>
#include <QString>

namespace quorvane {

// Notifications between parts that do not know each other: menus, the "/" key monitor and the
// self-tests post; the root views and the chat dock observe. Delivery is synchronous on the main thread.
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
    // A self-test step note ("tevo7.qa.step").
    void qaStep(const QString& step);

private:
    NotificationBus() = default;
};

} // namespace quorvane
