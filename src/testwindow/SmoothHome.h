#pragma once

#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class CRM;
class SmoothAssistant;
class Store;

// The workspace window's home page: the full chat beside the "Activity" panel of the assistant's
// newest events, each opening its page.
class SmoothHome final : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownEvents = 15;

    SmoothHome(SmoothAssistant& assistant, CRM& crm, Store& store, QWidget* parent = nullptr);

private:
    void showActivity();
    void showTimes();

    SmoothAssistant& m_assistant;
    Store& m_store;
    QVBoxLayout* m_events;
    QTimer m_clock; // keeps the relative times current
};

} // namespace quorvane
