/*
 * Shows the state of the account and turns clicks into calls on the client. Changes of the
 * session, the base URL or the company name lead to rebuild(), which discards the current block
 * and makes a signed-in or signed-out one from what the client reports at that moment. The footer
 * below the block is made once and stays. The client is held by a QPointer that is tested before
 * use, so the card may outlive it.
 */
#include "kit/AccountCard.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "kit/ACard.h"
#include "kit/AField.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/SignInSheet.h"
#include "platform/Font.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Takes the pointer by value: the coroutine keeps its own copy and does not depend on the card
// still existing while it is suspended.
QCoro::Task<> refresh(QPointer<CRM> crm)
{
    if (crm)
        co_await crm->refresher().refresh();
}

// Touches neither the card nor the button that started it, so the block may be replaced while the
// sign-out is under way.
QCoro::Task<> signOut(QPointer<CRM> crm)
{
    if (crm)
        co_await crm->session().signOut();
}

} // namespace

AccountCard::AccountCard(CRM& crm, QWidget* parent)
    : QWidget(parent)
    , m_crm(&crm)
{
    auto* body = new QWidget(this);
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    QLabel* footer = kit::label(
        QStringLiteral(
            "Session and (optionally) password are stored only in the system keychain. No AI keys are stored in this app."),
        appFont(11.5), kit::color(Tint::Secondary), body);
    footer->setWordWrap(true);
    // The footer goes in first; rebuild() inserts the block at index 0, above it.
    m_column->addWidget(footer);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ACard(QStringLiteral("Quorvane account"),
                               QStringLiteral("Your business data comes from your Quorvane client login."), 20, body,
                               this));

    for (auto change : {&AccountSession::phaseChanged, &AccountSession::emailChanged, &AccountSession::messageChanged,
                        &AccountSession::keepSignedInChanged})
        connect(&crm.session(), change, this, &AccountCard::rebuild);
    connect(&crm, &CRM::baseURLChanged, this, &AccountCard::rebuild);
    // A new snapshot rebuilds the block only if the company name differs from the one on show.
    // Other changes leave the check box and the buttons, and with them the keyboard focus, alone.
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, [this] {
        if (m_crm && m_crm->refresher().snapshot().companyName != m_company)
            rebuild();
    });
    rebuild();
}

QString AccountCard::signedOutText(const QString& message)
{
    return message.isEmpty() ? QStringLiteral("Not signed in.") : message;
}

void AccountCard::rebuild()
{
    if (!m_crm)
        return;
    // A button of the old block may be the one whose click led here.
    if (m_block) {
        // deleteLater() keeps the old block alive until control is back in the event loop, so a
        // signal being sent by one of its buttons can finish. Hiding it first makes the layout
        // skip it, so the two blocks never take up space together.
        m_block->hide();
        m_block->deleteLater();
    }
    // Recorded on every rebuild, signed in or not, so that the snapshot handler compares with the
    // name this block was built from.
    m_company = m_crm->refresher().snapshot().companyName;
    // Every phase other than signedIn gets the block with the "Sign in…" button.
    m_block = m_crm->session().phase() == CRMPhase::signedIn ? signedInBlock() : signedOutBlock();
    // The blocks are created without a parent; inserting one into the layout makes it a child of
    // the card's body.
    m_column->insertWidget(0, m_block);
}

QWidget* AccountCard::signedInBlock()
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // An AField with an empty value hides itself, so a missing company name leaves no gap here.
    column->addWidget(new AField(QStringLiteral("Business"), m_crm->refresher().snapshot().companyName, block));
    column->addWidget(new AField(QStringLiteral("Signed in as"), m_crm->session().email(), block));
    column->addWidget(new AField(QStringLiteral("Server"), m_crm->host(), block));

    auto* keep = new QCheckBox(QStringLiteral("Keep me signed in on this computer"), block);
    keep->setObjectName(QStringLiteral("account-keep"));
    keep->setChecked(m_crm->session().keepSignedIn());
    // Connected after setChecked(), so that showing the stored choice is not written back to the
    // session as a change.
    connect(keep, &QCheckBox::toggled, this, [this](bool on) {
        if (m_crm)
            m_crm->session().setKeepSignedIn(on);
    });
    column->addWidget(keep);

    auto* row = new QHBoxLayout;
    auto* refreshNow = new QPushButton(QStringLiteral("Refresh now"), block);
    refreshNow->setObjectName(QStringLiteral("account-refresh"));
    refreshNow->setFlat(true);
    connect(refreshNow, &QPushButton::clicked, this, [this] { refresh(m_crm); });
    auto* out = new QPushButton(QStringLiteral("Sign out"), block);
    out->setObjectName(QStringLiteral("account-signout"));
    out->setFlat(true);
    QPalette red = out->palette();
    red.setColor(QPalette::ButtonText, kit::color(Tint::Red));
    out->setPalette(red);
    connect(out, &QPushButton::clicked, this, [this] { signOut(m_crm); });
    row->addWidget(refreshNow);
    row->addWidget(out);
    row->addStretch(1);
    column->addLayout(row);
    return block;
}

QWidget* AccountCard::signedOutBlock()
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    QLabel* text = kit::label(signedOutText(m_crm->session().message()), appFont(13), kit::color(Tint::Secondary),
                              block);
    text->setObjectName(QStringLiteral("account-status"));
    text->setWordWrap(true);
    column->addWidget(text);
    auto* signIn = new QPushButton(QStringLiteral("Sign in…"), block);
    signIn->setObjectName(QStringLiteral("account-signin"));
    kit::makeProminent(signIn);
    connect(signIn, &QPushButton::clicked, this, &AccountCard::openSheet);
    column->addWidget(signIn, 0, Qt::AlignLeft);
    return block;
}

void AccountCard::openSheet()
{
    // One sheet at a time. Closing deletes the sheet through WA_DeleteOnClose, which clears the
    // QPointer, and the button works again.
    if (m_sheet || !m_crm)
        return;
    // The sheet's parent is the card, not the block, so a rebuild during sign-in does not delete
    // it.
    m_sheet = new SignInSheet(*m_crm, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

} // namespace quorvane
