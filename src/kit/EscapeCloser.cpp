/*
 * Works through two event filters: one stays on the owner and follows its showing and hiding, the
 * other sits on the application only while the owner is shown. The second sees Esc before
 * whichever widget has the focus, and swallows it.
 */
#include "kit/EscapeCloser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quorvane {

EscapeCloser::EscapeCloser(QWidget* owner, std::function<void()> close)
    : QObject(owner)
    , m_owner(owner)
    , m_close(std::move(close))
{
    owner->installEventFilter(this);
    // An owner already on screen sends no Show event now, so the application filter is installed
    // here.
    if (owner->isVisible())
        qApp->installEventFilter(this);
}

EscapeCloser::~EscapeCloser() { qApp->removeEventFilter(this); }

bool EscapeCloser::isEscapeInWindow(QObject* watched, QEvent* event) const
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    // Qt delivers a key to the native window object first; that is no QWidget, so it passes, and
    // the key is caught once it reaches a widget.
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == m_owner->window() && m_owner->isVisible();
}

bool EscapeCloser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && event->type() == QEvent::Show)
        qApp->installEventFilter(this);
    else if (watched == m_owner && event->type() == QEvent::Hide)
        qApp->removeEventFilter(this);
    if (!isEscapeInWindow(watched, event))
        return false;
    // Accepting the override keeps window shortcuts out; the key press that follows closes.
    event->accept();
    if (event->type() == QEvent::KeyPress && m_close)
        m_close();
    // Both the override and the press stop here, even when there is no callback.
    return true;
}

} // namespace quorvane
