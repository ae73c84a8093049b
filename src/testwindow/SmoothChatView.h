#pragma once

#include "core/Uuid.h"
#include "kit/RoundedBox.h"

#include <QStringList>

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

    // The list is built lazily: the newest messages get their bubbles with the view, and this many older
    // ones come above them whenever the list is scrolled to its top. A long chat opens at once at its end.
    static constexpr qsizetype batchBubbles = 12;

    // Asks the assistant and empties the field, also when the assistant drops the question.
    void send(const QString& text);
    // Where the window's chat command puts the cursor.
    QLineEdit* input() const { return m_input; }

private:
    void showMessages();
    // Keeps the list as far from its end as the reader left it, and brings older bubbles at its top.
    void followScroll();
    void showEnd();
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
    // How far above its end the list stands; 0 keeps the end in sight as the list grows.
    int m_fromEnd = 0;
};

} // namespace quorvane
