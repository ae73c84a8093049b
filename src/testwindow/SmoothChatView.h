#pragma once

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

    // Asks the assistant and empties the field, also when the assistant drops the question.
    void send(const QString& text);

private:
    void showMessages();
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
    qsizetype m_shown = 0; // messages with a bubble
};

} // namespace quorvane
