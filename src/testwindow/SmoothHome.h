#pragma once

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class CRM;
class SmoothAssistant;
class SmoothChatView;
class Store;

// The workspace window's home page: the full chat beside the "Activity" panel of the assistant's
// newest events, each opening its page.
class SmoothHome final : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownEvents = 15;

    SmoothHome(SmoothAssistant& assistant, CRM& crm, Store& store, QWidget* parent = nullptr);

    // The full chat beside the activity.
    SmoothChatView* chat() const { return m_chat; }

private:
    // One event listed: its row and the divider under it.
    struct Listed {
        QString id;
        QWidget* row;
        QWidget* rule;
    };

    void showActivity();
    void showPlaceholder();
    void showTimes();

    SmoothAssistant& m_assistant;
    Store& m_store;
    SmoothChatView* m_chat;
    QVBoxLayout* m_events;
    // The events listed now, newest first; an event keeps its row while it stays listed, so a refresh
    // that brings one new event lays out one new row.
    QList<Listed> m_listed;
    QTimer m_clock; // keeps the relative times current
};

} // namespace quorvane
