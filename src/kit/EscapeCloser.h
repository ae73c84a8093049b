#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace quorvane {

// Makes Esc anywhere in `owner`'s window call `close` while `owner` is shown. The key is the owner's
// alone then, so it never competes with a window-wide Escape shortcut (Qt would fire neither of two);
// hidden, the owner leaves Esc to the window.
class EscapeCloser final : public QObject {
    Q_OBJECT
public:
    EscapeCloser(QWidget* owner, std::function<void()> close);
    ~EscapeCloser() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isEscapeInWindow(QObject* watched, QEvent* event) const;

    QWidget* m_owner;
    std::function<void()> m_close;
};

} // namespace quorvane
