#pragma once

#include "account/CRMPhase.h"
#include "core/Instant.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace quorvane {

class AChip;
class CRM;
class CatPortrait;
class ChatPanel;
class LiveHub;
class Store;
class TelegramGroup;
class TenantStore;

// The assistant's home: portrait, name, a one-line status and two state chips over the full chat.
// It keeps nothing of its own; every text is read from the shared objects when they change.
class HomeScreen final : public QWidget {
    Q_OBJECT
public:
    HomeScreen(Store& store, CRM& crm, LiveHub& hub, TenantStore& tenant, TelegramGroup& telegram,
               QWidget* parent = nullptr);

    // The status line: the last automation pass wins over the last refresh.
    static QString status(CRMPhase phase, const std::optional<Instant>& lastAutoCheck,
                          const std::optional<Instant>& lastRefresh);
    static constexpr int railWidth = 301;
    // The chat keeps at least this much beside the rail; a narrower page drops the rail and its rule.
    static constexpr int chatMinimumWidth = 600;
    static bool showsRail(int pageWidth) { return pageWidth >= chatMinimumWidth + railWidth; }
    // The Telegram chip's text while linked: the first active link's name, empty without one.
    static QString telegramChip(const TelegramGroup& telegram);

    // The full chat beside the rail.
    ChatPanel* chat() const { return m_chat; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateStatus();
    void updateChips();

    CRM& m_crm;
    LiveHub& m_hub;
    TenantStore& m_tenant;
    TelegramGroup& m_telegram;
    QLabel* m_name;
    QLabel* m_status;
    QHBoxLayout* m_chips;
    QWidget* m_rail;
    ChatPanel* m_chat;
    QTimer m_clock;
};

} // namespace quorvane
