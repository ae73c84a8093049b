#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class CRM;
class PreferencesAutosave;
class SegmentedPicker;
class TenantStore;

// The one editor of the account's assistant preferences: a tab per group of settings (the chosen tab
// lives in the store), the account card on "Account", and "Undo settings change" over every tab. Edits
// save themselves through the autosave; a pending one is written when the panel is hidden.
class PhaseSettingsView final : public QWidget {
    Q_OBJECT
public:
    PhaseSettingsView(TenantStore& tenant, CRM& crm, QWidget* parent = nullptr);

    PreferencesAutosave& autosave() const { return *m_autosave; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTab();
    void showState();
    void placeUndo();

    TenantStore& m_tenant;
    CRM& m_crm;
    PreferencesAutosave* m_autosave;
    SegmentedPicker* m_tabs;
    QVBoxLayout* m_body;
    QWidget* m_account;
    QWidget* m_panel = nullptr;
    QWidget* m_saved = nullptr;
    QLabel* m_failure = nullptr;
    QPushButton* m_undo;
};

} // namespace quorvane
