/*
 * Filters the events of the objects it is installed on, in two stages. At ShortcutOverride it
 * holds Ctrl+K back from a text editor; at KeyPress it swallows a chat key and posts focusChat on
 * the notification bus. Both stages judge the place of typing through focusKind.
 */
#include "shell/KeyMonitor.h"

#include "platform/NotificationBus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quorvane {

KeyMonitor::KeyMonitor(QObject* parent)
    : QObject(parent)
{
}

KeyMonitor::FocusKind KeyMonitor::focusKind(const QWidget* focus)
{
    if (!focus)
        return FocusKind::none;
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus)
        || qobject_cast<const QPlainTextEdit*>(focus))
        return FocusKind::textEditor;
    // Focus inside a web page may sit on an inner child, so the parents are searched too. Matching
    // by class name needs no web engine header here.
    for (const QWidget* widget = focus; widget; widget = widget->parentWidget())
        if (widget->inherits("QWebEngineView"))
            return FocusKind::webView;
    return FocusKind::other;
}

bool KeyMonitor::isChatKey(const QString& text, Qt::KeyboardModifiers modifiers, FocusKind focus)
{
    if (text != u"/")
        return false;
    // Shift and the keypad flag are not in the mask, so "/" typed as Shift+7 on a German layout
    // counts.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return focus != FocusKind::textEditor && focus != FocusKind::webView;
}

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Left unaccepted, the override lets the menu's Ctrl+K run instead of the editor's own key.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must match exactly, so Ctrl+Shift+K still reaches the editor.
        if (key->key() == Qt::Key_K && key->modifiers() == Qt::ControlModifier
            && focusKind(qobject_cast<QWidget*>(watched)) == FocusKind::textEditor)
            return true;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Every key press passes the window and its ancestors too; look at it once, at the focus.
    auto* widget = static_cast<QWidget*>(watched);
    // With nothing focused, the first widget to receive the key handles it, and returning true
    // stops it there.
    if (widget != QApplication::focusWidget() && QApplication::focusWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isChatKey(key->text(), key->modifiers(), focusKind(QApplication::focusWidget())))
        return false;
    Q_EMIT NotificationBus::instance().tevoShortcut(Shortcut::focusChat);
    return true;
}

} // namespace quorvane
