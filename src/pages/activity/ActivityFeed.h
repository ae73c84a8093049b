#pragma once

#include "kit/RedrawOnce.h"

#include <QWidget>

class QVBoxLayout;
class QLabel;
class QProgressBar;

namespace quorvane {

class CRM;
class LiveHub;
class Store;

// The activity side panel: what the hub's feed holds, newest first. A click on an event shows its page
// and closes the panel. Its rows are made only while the hub has the panel open.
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
    bool m_stale = true; // the rows wait for the panel to open
    RedrawOnce m_redrawLater{this, [this] { redrawBody(); }};
};

} // namespace quorvane
