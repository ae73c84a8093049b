#pragma once

#include <QWidget>

class QVBoxLayout;
class QLabel;
class QProgressBar;

namespace quorvane {

class CRM;
class LiveHub;
class Store;

// The activity side panel: what the hub's feed holds, newest first. A click on an event shows its page
// and closes the panel.
class ActivityFeed final : public QWidget {
    Q_OBJECT
public:
    ActivityFeed(CRM& crm, LiveHub& hub, Store& store, QWidget* parent = nullptr);

private:
    void redrawHeader();
    void redrawBody();
    QWidget* eventList();

    CRM& m_crm;
    LiveHub& m_hub;
    Store& m_store;
    QLabel* m_live;
    QProgressBar* m_busy;
    QVBoxLayout* m_body;
};

} // namespace quorvane
