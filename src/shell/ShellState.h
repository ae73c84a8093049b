#pragma once

#include "core/Instant.h"
#include "platform/Publish.h"

#include <QObject>

namespace quorvane {

// The main window's own state, by which its views steer one another: whether the side chat, the command
// palette and the activity panel are open, when the owner last looked at the activity, and the requests
// to put the cursor into the chat or the page's search field.
class ShellState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool chatOpen READ chatOpen WRITE setChatOpen NOTIFY chatOpenChanged)
    Q_PROPERTY(bool palette READ palette WRITE setPalette NOTIFY paletteChanged)
    Q_PROPERTY(bool activityOpen READ activityOpen WRITE setActivityOpen NOTIFY activityOpenChanged)
    Q_PROPERTY(Instant activitySeen READ activitySeen WRITE setActivitySeen NOTIFY activitySeenChanged)

public:
    explicit ShellState(QObject* parent = nullptr)
        : QObject(parent)
        , m_activitySeen(Instant::now())
    {
    }

    bool chatOpen() const { return m_chatOpen; }
    void setChatOpen(bool value) { publish(this, m_chatOpen, value, &ShellState::chatOpenChanged); }
    bool palette() const { return m_palette; }
    void setPalette(bool value) { publish(this, m_palette, value, &ShellState::paletteChanged); }
    bool activityOpen() const { return m_activityOpen; }
    void setActivityOpen(bool value) { publish(this, m_activityOpen, value, &ShellState::activityOpenChanged); }
    Instant activitySeen() const { return m_activitySeen; }
    void setActivitySeen(Instant value) { publish(this, m_activitySeen, value, &ShellState::activitySeenChanged); }

    // Every request is one: the chat shown or the page takes the focus each time, whatever it did before.
    void requestChatFocus() { Q_EMIT chatFocusRequested(); }
    void requestSearchFocus() { Q_EMIT searchFocusRequested(); }

Q_SIGNALS:
    void chatOpenChanged();
    void paletteChanged();
    void activityOpenChanged();
    void activitySeenChanged();
    void chatFocusRequested();
    void searchFocusRequested();

private:
    bool m_chatOpen = true;
    bool m_palette = false;
    bool m_activityOpen = false;
    Instant m_activitySeen;
};

} // namespace quorvane
