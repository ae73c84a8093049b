#pragma once

#include "account/CRMPhase.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quorvane {

class CRM;

// The sheet that connects the application with the shop's client login. It keeps no account state:
// the e-mail and the keep-signed-in switch are the client's own, the password lives here only until it
// is handed to the client. Present it with open(); it closes itself once the client reports a sign-in.
class SignInSheet final : public QDialog {
    Q_OBJECT
public:
    explicit SignInSheet(CRM& crm, QWidget* parent = nullptr);

    // "Sign in" is offered for texts as typed: an e-mail of spaces still counts.
    static bool canSignIn(const QString& email, const QString& password, CRMPhase phase);
    // The client's last sentence shows until a sign-in stands.
    static bool showsMessage(const QString& message, CRMPhase phase);
    // The address named in the header, from the account server's default address.
    static QString loginAddress();

private:
    void go();
    void update();
    void phaseChanged();

    QPointer<CRM> m_crm;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QLabel* m_message;
    QProgressBar* m_progress;
    QPushButton* m_submit;
};

} // namespace quorvane
