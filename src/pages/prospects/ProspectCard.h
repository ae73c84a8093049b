#pragma once

#include "hub/HubRecords.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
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

    // Shows another prospect in this card, its buttons acting on it from now on. The grid moves cards
    // between rows as it scrolls: changing the texts of a card costs a fraction of building one.
    void setProspect(Prospect p, bool checked, std::function<void()> toggle, std::function<void()> open,
                     std::function<void()> draft);

    // A card waiting hidden for a later row answers to no prospect's name, so a search for a row's tick
    // finds only the card that shows it.
    void setIdle();

    const Prospect& prospect() const { return m_p; }
    bool checked() const { return m_checked; }
    void setChecked(bool checked);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Reason {
        QLabel* mark = nullptr;
        QLabel* text = nullptr;
    };

    void showReasons();
    void showQueued();
    void showTick();

    Prospect m_p;
    bool m_checked = false;
    std::function<void()> m_toggle;
    std::function<void()> m_open;
    std::function<void()> m_draft;
    LiveHub& m_hub;
    QToolButton* m_tick = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_vehicle = nullptr;
    QLabel* m_score = nullptr;
    AChip* m_service = nullptr;
    AChip* m_state = nullptr;
    AChip* m_queued = nullptr;
    QWidget* m_patterns = nullptr;
    QList<Reason> m_reasons;
    QLabel* m_blocked = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_contacted = nullptr;
};

} // namespace quorvane
