#pragma once

#include "kit/PageView.h"
#include "testwindow/NoticeClearer.h"
#include "testwindow/SmoothChatView.h"
#include "testwindow/WorkspaceController.h"
#include "testwindow/WorkspacePalette.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class Browser;
class CallsModel;
class CRM;
class Store;
class TenantStore;

// The root view of the test workspace window: the sidebar, the connection bar, the page header, the
// notices, the locked line and the current page, the chat dock below, and the palette, provider panel
// and storage alerts as sheets. Draws only; what it does lives in its controller.
class WorkspaceView final : public QWidget {
    Q_OBJECT
public:
    WorkspaceView(Store& store, CRM& crm, TenantStore& tenant, Browser& browser, CallsModel& calls,
                  QWidget* parent = nullptr, std::chrono::milliseconds noticeDelay = NoticeClearer::standardDelay);

    WorkspaceController& controller() { return m_controller; }
    // The view in the page area now: the page, or the placeholder while the account store switches.
    QWidget* page() const { return m_page.view; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    void showPage();
    void showHeader();
    void showNotices();
    void showDock();
    void showPalette();
    void showBrowser();
    void showErrors();
    // Puts the cursor into the field; nothing when there is none.
    static void focus(QWidget* field, Qt::FocusReason reason);

    WorkspaceController m_controller;
    Browser& m_browser;
    CallsModel& m_calls;
    QString m_command; // the palette's text, kept between openings
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_ask = nullptr;
    QWidget* m_accountBanner = nullptr;
    QLabel* m_accountNotice = nullptr;
    QWidget* m_localBanner = nullptr;
    QLabel* m_localNotice = nullptr;
    QLabel* m_locked = nullptr;
    QVBoxLayout* m_pageArea = nullptr;
    PageView m_page; // a placeholder and no fields while the account store switches
    QString m_pageKey;
    QWidget* m_dockArea = nullptr;
    QPointer<SmoothChatView> m_dock;
    QPointer<WorkspacePalette> m_palette;
    QPointer<QDialog> m_browserSheet;
    QPointer<QMessageBox> m_accountAlert;
    QPointer<QMessageBox> m_localAlert;
    bool m_shown = false;
};

} // namespace quorvane
