#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace quorvane {

// Turns a bare "/" typed outside a text editor into the chat shortcut, and lets Ctrl+K reach the
// command palette from editors that would otherwise take it as "delete to end of line".
class KeyMonitor final : public QObject {
    Q_OBJECT
public:
    enum class FocusKind { none, textEditor, webView, other };

    explicit KeyMonitor(QObject* parent = nullptr);

    // What kind of control holds the focus; a web page's inner widgets count as its web view.
    static FocusKind focusKind(const QWidget* focus);
    // True when the key is the chat shortcut: exactly "/", no Ctrl, Alt or Super (Shift is fine), typed
    // where it would not be text. A web page gets its "/" so its own search and fields keep working.
    static bool isChatKey(const QString& text, Qt::KeyboardModifiers modifiers, FocusKind focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quorvane
