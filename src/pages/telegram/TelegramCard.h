#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class CRM;
class LiveHub;
class TelegramGroup;
class UrlOpener;
struct TGLink;

// The Settings page's card for the shop's Telegram group: the link state, each linked chat with its
// approval, the request for a connect command and the command itself. It never sends anything to
// Telegram; the server's bot does the work. Holds no state: it redraws from the mirror and the
// client's sign-in phase whenever either changes.
class TelegramCard final : public QWidget {
    Q_OBJECT
public:
    // "Open private chat" hands its address to `urls`.
    TelegramCard(TelegramGroup& telegram, LiveHub& hub, CRM& crm, UrlOpener& urls, QWidget* parent = nullptr);

private:
    void redraw();
    QWidget* statusRow();
    QWidget* linkRow(const TGLink& link);
    QWidget* offer();

    TelegramGroup& m_telegram;
    LiveHub& m_hub;
    CRM& m_crm;
    UrlOpener& m_urls;
    QVBoxLayout* m_content;
};

} // namespace quorvane
