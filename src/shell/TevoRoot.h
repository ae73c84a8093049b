#pragma once

#include "core/Instant.h"
#include "core/workspace/Navigation.h"
#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "kit/PageView.h"
#include "kit/Presence.h"
#include "kit/RedrawOnce.h"
#include "platform/DesktopUrlOpener.h"
#include "shell/RootController.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quorvane {

class ActivityFeed;
class ChatPanel;
class CommandPalette;
class SlidingPicture;
class SignInSheet;
class StatusStrip;
class ToastView;

// The main window's root view: the page sidebar, the status strip over the current page with the
// floating activity panel, the side chat, the toast and palette overlays and the two sheets. Draws
// only; what it does lives in its controller.
class TevoRoot final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 240;
    static constexpr int chatWidth = 340;

    TevoRoot(Store& store, CRM& crm, TenantStore& tenant, Settings& settings, SoundPlayer& sound, Keychain& keychain,
             QWidget* parent = nullptr);

    // The count beside a sidebar row; 0 shows no pill.
    static int badge(Page page, const ClientData& crm, const LiveHub::Prospects& prospects, Instant now);
    // The line under the title: the company (or host) while signed in, else "Not signed in".
    static QString subtitle(const ClientData& crm);

    RootController& controller() { return m_controller; }
    // The page view shown now; replaced on every page switch.
    QWidget* screen() const { return m_screen.view; }
    // The side chat's slide and the activity panel's fade, for what looks on.
    Presence& sideChat() { return m_sideChat; }
    Presence& activity() { return m_activityShown; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSidebar();
    // The main window's page table: every page's view, made afresh.
    PageView makeScreen(Page page);
    void showPage(bool animated);
    // The marker glides to the current row, or jumps there when `glides` is false.
    void updateSidebar(bool glides = true);
    void openChat();
    void focusChat();
    void focusSearch();
    // Counts the rows' pills away from the main thread (a large shop's dates are many) and shows them.
    static QCoro::Task<> recount(QPointer<TevoRoot> root);
    void buildSideChat();
    void updateChat();
    void buildActivity();
    void updateActivity();
    void updatePalette();
    void openSignIn();
    void openAddSheet();
    void placeOverlays();
    void placeSideChat();
    QRect chatRoom() const;

    RootController m_controller;
    DesktopUrlOpener m_urls; // where the Telegram card opens the bot's private chat
    QLabel* m_subtitle = nullptr;
    QList<QWidget*> m_rows;
    QList<int> m_badges;       // by row, from the lists as the last count found them
    int m_countGeneration = 0; // a count started earlier than the last is not shown
    QWidget* m_pill = nullptr;
    QPointer<QObject> m_glide; // the pill's running move, if any
    StatusStrip* m_strip = nullptr;
    QWidget* m_pageArea = nullptr;
    PageView m_screen;
    QWidget* m_activity = nullptr;  // built when first opened
    ActivityFeed* m_feed = nullptr; // in the activity panel
    QWidget* m_chatSpace = nullptr; // what the side chat takes from the page, at once
    QWidget* m_chatRule = nullptr;
    // Built ahead, hidden, after the first frame and after each closing: every opening shows a new panel.
    ChatPanel* m_chat = nullptr;
    // The side chat while it slides, a picture; the open panel stands in place beneath it.
    QPointer<SlidingPicture> m_chatSlide;
    Presence m_sideChat{motion::easeOut(0.2), motion::easeOut(0.2)};
    Presence m_activityShown{motion::easeOut(0.18), motion::easeOut(0.18)};
    ToastView* m_toast = nullptr;
    QPointer<CommandPalette> m_palette;
    QPointer<SignInSheet> m_signInSheet;
    bool m_shown = false;
    bool m_painted = false;
    RedrawOnce m_sidebarLater{this, [this] { recount(this); }};
};

} // namespace quorvane
