#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class CRM;
class SignInSheet;

// Which account the application is connected to, with the account actions. Everything shown is read
// from the client and every action is one call into it; the card only redraws when the client changes.
class AccountCard final : public QWidget {
    Q_OBJECT
public:
    explicit AccountCard(CRM& crm, QWidget* parent = nullptr);

    // The line above "Sign in…" while no sign-in stands.
    static QString signedOutText(const QString& message);
    // The sign-in sheet while it is presented.
    SignInSheet* sheet() const { return m_sheet; }

private:
    void rebuild();
    QWidget* signedInBlock();
    QWidget* signedOutBlock();
    void openSheet();

    QPointer<CRM> m_crm;
    QVBoxLayout* m_column;
    QWidget* m_block = nullptr;
    // The company name the block shows: of the snapshot, only it is shown here.
    QString m_company;
    QPointer<SignInSheet> m_sheet;
};

} // namespace quorvane
