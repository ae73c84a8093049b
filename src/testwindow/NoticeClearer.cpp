/*
 * Restarts a single-shot timer for each differing, non-empty text and runs the given callback when
 * it fires.
 */
#include "testwindow/NoticeClearer.h"

#include <utility>

namespace quorvane {

NoticeClearer::NoticeClearer(std::function<void()> clear, std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent)
    , m_clear(std::move(clear))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_clear(); });
}

void NoticeClearer::follow(const QString& text)
{
    // The remembered text outlives the timeout, so a repeated notice isn't timed again until
    // another text intervenes.
    if (text == m_text)
        return;
    m_text = text;
    if (text.isEmpty())
        m_timer.stop();
    else
        m_timer.start();
}

} // namespace quorvane
