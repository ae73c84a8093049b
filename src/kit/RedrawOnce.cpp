/*
 * Folds repeated requests into one queued call, using a flag that the first request sets and the
 * call clears.
 */
#include "kit/RedrawOnce.h"

namespace quorvane {

RedrawOnce::RedrawOnce(QObject* owner, std::function<void()> redraw)
    : m_owner(owner)
    , m_redraw(std::move(redraw))
{
}

void RedrawOnce::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        m_owner,
        [this] {
            // Cleared before the redraw, so a request made during it queues another.
            m_pending = false;
            m_redraw();
        },
        Qt::QueuedConnection);
}

} // namespace quorvane
