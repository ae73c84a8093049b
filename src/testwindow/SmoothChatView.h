#pragma once

#include "core/Uuid.h"
#include "kit/RoundedBox.h"

#include <QStringList>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quorvane {

class CRM;
class SmoothAssistant;
struct SmoothMessage;
class Store;
class TevoCat;

// The test window's chat: the cat and its state, the messages with the reply being revealed, the
// suggestion chips (full form only), the question field and the local-only caption. The compact form
// sits in the dock with its own close button.
class SmoothChatView final : public RoundedBox {
    Q_OBJECT
public:
    static QStringList defaultChips();

    SmoothChatView(SmoothAssistant& assistant, CRM& crm, Store& store, bool compact, QWidget* parent = nullptr);

    // The newest messages get their bubbles with the view; the older ones come in slices of this many
    // per turn of the event loop afterwards, so a long chat opens at once at its end.
    static constexpr qsizetype firstBubbles = 24;
    static constexpr qsizetype sliceBubbles = 8;

    // Asks the assistant and empties the field, also when the assistant drops the question.
    void send(const QString& text);

private:
    void showMessages();
    void showOlder();
    void addBubble(const SmoothMessage& message, int at);
    void showThinking();
    void showSendState();

    SmoothAssistant& m_assistant;
    CRM& m_crm;
    Store& m_store;
    TevoCat* m_cat;
    QLabel* m_subtitle;
    QScrollArea* m_scroll;
    QVBoxLayout* m_list;
    QWidget* m_greeting;
    QLabel* m_pending;
    QLineEdit* m_input;
    QPushButton* m_send;
    // The messages from m_first up to m_shown have a bubble; m_lastShown is the id of the last of them.
    qsizetype m_first = 0;
    qsizetype m_shown = 0;
    Uuid m_lastShown;
    QTimer m_older;
};

} // namespace quorvane
