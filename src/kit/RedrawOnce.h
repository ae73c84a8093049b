#pragma once

#include <QObject>

#include <functional>

namespace quorvane {

// Runs a page's redraw once, on the next turn of the event loop, however often it is asked for before
// then: a refresh replaces several of the client's lists at once, and the page is derived again once for
// all of them. Nothing runs after the owner is gone.
class RedrawOnce {
public:
    RedrawOnce(QObject* owner, std::function<void()> redraw);

    void request();

private:
    QObject* m_owner;
    std::function<void()> m_redraw;
    bool m_pending = false;
};

} // namespace quorvane
