#pragma once

#include "kit/RoundedBox.h"

class QLabel;
class QPushButton;

namespace quorvane {

class WorkspaceController;

// The card at the top of the page column: a status dot, what the account data looks like now, when it
// was refreshed, the account button and the palette button.
class ConnectionBar final : public RoundedBox {
    Q_OBJECT
public:
    explicit ConnectionBar(WorkspaceController& controller, QWidget* parent = nullptr);

private:
    void showState();

    WorkspaceController& m_controller;
    RoundedBox* m_dot;
    QLabel* m_title;
    QLabel* m_detail;
    QLabel* m_refreshed;
    QPushButton* m_account;
};

} // namespace quorvane
