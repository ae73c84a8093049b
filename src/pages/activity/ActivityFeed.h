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
// and asks the window to close the panel. Its rows are made only while the panel is open.
class ActivityFeed final : public QWidget {
    Q_OBJECT
public:
    ActivityFeed(CRM& crm, LiveHub& hub, Store& store, QWidget* parent = nullptr);

    // Whether the window shows the panel; closed at first.
    void setOpen(bool open);

Q_SIGNALS:
    // An event's page is shown: the panel is done.
    void eventOpened();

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
    bool m_open = false;
    bool m_stale = true; // the rows wait for the panel to open
    RedrawOnce m_redrawLater{this, [this] { redrawBody(); }};
};

} // namespace quorvane
