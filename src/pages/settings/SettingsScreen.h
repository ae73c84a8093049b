#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quorvane {

struct PageContext;
class CRM;
class PhaseSettingsView;
class TenantStore;

// The Settings page: the Telegram card's place, the preferences panel, and while the server has sent
// them, its reminder rules read-only.
class SettingsScreen final : public QWidget {
    Q_OBJECT
public:
    SettingsScreen(const PageContext& context, QWidget* parent = nullptr);

    // Where the Telegram group card goes, above the preferences.
    QVBoxLayout* telegramSlot() const { return m_telegramSlot; }
    PhaseSettingsView* preferences() const { return m_preferences; }

private:
    void showServerCard();

    CRM& m_crm;
    QVBoxLayout* m_telegramSlot;
    PhaseSettingsView* m_preferences;
    QVBoxLayout* m_serverSlot;
    QWidget* m_serverCard = nullptr;
};

} // namespace quorvane
