#pragma once

#include "kit/Presence.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;

namespace quorvane {

class LiveHub;

// The wait after which a toast leaves. start() drops a wait still running, so its callback never comes.
class ToastTimer {
public:
    virtual ~ToastTimer() = default;
    virtual void start(std::chrono::milliseconds wait, std::function<void()> done) = 0;
    virtual void stop() = 0;
};

// The hub's toast as a pill at the bottom centre of its parent; each text stays 2.6 s from when it first
// showed, then the pill clears it unless another text took its place meanwhile. It comes up from the
// bottom edge and goes back down, fading, on a spring; every new text is centred again.
class ToastView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds shown{2600};

    // Without a timer the view waits on a monotonic QTimer.
    explicit ToastView(LiveHub& hub, std::unique_ptr<ToastTimer> timer = {}, QWidget* parent = nullptr);
    ~ToastView() override;

    static constexpr int below = 22; // the space under the pill

    Presence& presence() { return m_presence; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void place();

    LiveHub& m_hub;
    std::unique_ptr<ToastTimer> m_timer;
    QLabel* m_icon;
    QLabel* m_text;
    Presence m_presence;
};

} // namespace quorvane
