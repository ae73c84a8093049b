#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace quorvane {

class CRM;

// The refreshes a window asks for by itself: one a minute and one when the application becomes active.
// The client runs one refresh at a time and does nothing without a session; the windows differ in when
// they ask, which a Policy names.
class WindowRefresh final : public QObject {
    Q_OBJECT
public:
    struct Policy {
        // Asks only while the client is signed in.
        bool signedInOnly;
        // On activation, asks only when the last refresh is older than this many seconds; none: always.
        std::optional<double> activationGap;
    };

    static constexpr std::chrono::milliseconds interval{60'000};

    WindowRefresh(CRM& crm, Policy policy, QObject* parent = nullptr);

    // Starts the minute timer.
    void start() { m_timer.start(); }
    // The application became active.
    void activated();

private:
    void tick();

    CRM& m_crm;
    Policy m_policy;
    QTimer m_timer;
};

} // namespace quorvane
