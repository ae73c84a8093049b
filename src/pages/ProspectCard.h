#pragma once

#include "hub/HubRecords.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace quorvane {

class AChip;
class CRM;
class LiveHub;

// One possible customer in the Possible Customers grid: who, the vehicle, the score, the state chips,
// the first six patterns behind the score and the actions. Ticking, opening and drafting belong to the
// page; a contact mark and a snooze go straight to the hub.
class ProspectCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 250;
    static constexpr int shownReasons = 6;

    ProspectCard(Prospect p, bool checked, std::function<void()> toggle, std::function<void()> open,
                 std::function<void()> draft, LiveHub& hub, CRM& crm, QWidget* parent = nullptr);

    const Prospect& prospect() const { return m_p; }
    bool checked() const { return m_checked; }
    void setChecked(bool checked);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showQueued();

    Prospect m_p;
    bool m_checked = false;
    LiveHub& m_hub;
    QToolButton* m_tick = nullptr;
    AChip* m_queued = nullptr;
};

} // namespace quorvane
