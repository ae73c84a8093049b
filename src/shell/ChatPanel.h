#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "hub/LiveHub.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace quorvane {

class CRM;
class CatPortrait;
class RoundedBox;
class Store;
class TenantStore;

// The conversation with the assistant: the hub's chat lines as bubbles with day separators, the typing
// bubble while a reply is revealed, ready-made questions and the input. Compact is the side drawer's
// form, with a header and its own dark background. Keeps nothing but the text being typed.
class ChatPanel final : public QWidget {
    Q_OBJECT
public:
    static inline const std::array<QString, 6> chips{
        QStringLiteral("Bookings today"),   QStringLiteral("Who's due for an oil change?"),
        QStringLiteral("Latest calls"),     QStringLiteral("New leads this week"),
        QStringLiteral("Draft a reminder"), QStringLiteral("How are we doing?"),
    };

    static QString greeting(const QString& name);
    static QString placeholder(const QString& name);
    // A separator goes before the first line and before a line on another day than the one before it,
    // days as the user's calendar counts them.
    static bool startsDay(const std::optional<Instant>& previous, Instant date);
    // The time after a caption: the short time alone today, else the abbreviated date and short time.
    static QString captionTime(Instant date, Instant now);

    ChatPanel(bool compact, LiveHub& hub, Store& store, CRM& crm, TenantStore& tenant, QWidget* parent = nullptr);

    // Where the window's chat commands put the cursor.
    QPlainTextEdit* input() const { return m_input; }

Q_SIGNALS:
    // The compact form's hide button was pressed.
    void hideRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One drawn line and what it was drawn from; redrawn only when either changes.
    struct Row {
        ChatLine line;
        bool divider = false;
        QWidget* widget = nullptr;
    };

    QWidget* bubble(const ChatLine& line, QLabel** text = nullptr);
    void syncLines();
    void syncTyping();
    void syncName();
    void send();
    void fitInput();
    void scrollToBottom(bool animated);
    // A row that leaves fades out.
    void fadeOut(QWidget& row);
    // The greeting's picture for its fade, made in a turn of its own once it is drawn: it goes as the
    // first lines come, in a turn that draws those.
    void keepGreetingStill();
    // Moves the list as the panel itself, not the owner, wants it.
    void steer(int value);

    bool m_compact;
    LiveHub& m_hub;
    Store& m_store;
    CRM& m_crm;
    TenantStore& m_tenant;

    CatPortrait* m_portrait = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_status = nullptr;
    QScrollArea* m_scroller;
    QVBoxLayout* m_lines;
    QWidget* m_greeting = nullptr;
    QPixmap m_greetingStill;
    QWidget* m_typingRow = nullptr;
    QLabel* m_typingText = nullptr;
    QList<Row> m_rows;
    qsizetype m_lineCount = 0;
    RoundedBox* m_inputFrame;
    QPlainTextEdit* m_input;
    QPushButton* m_send;
    bool m_shownOnce = false;
    bool m_following = false; // the list keeps its end in view as it grows
    bool m_steering = false;
    QPointer<QVariantAnimation> m_glide;   // the running move to the end, aimed anew as the list grows
    static constexpr qsizetype batch = 40; // lines drawn at first, and added each time the top is reached
    qsizetype m_earlier = 0;               // lines to add above the first one drawn
    // While earlier lines are added: the row first before them and its distance below the top of the view.
    QPointer<QWidget> m_anchor;
    int m_anchorOffset = 0;
};

} // namespace quorvane
