/*
 * Collects an e-mail and password, hands them to the client's session and mirrors that session's
 * state in the widgets. The e-mail and the checkbox are bound both ways: edits are written to the
 * session, and its signals write back to the fields. Submitting starts a coroutine whose result is
 * not awaited here; progress, messages and success come back as session signals. Each of them
 * leads to update, which recomputes the button, message and progress bar from the session, and a
 * signed-in phase closes the dialog.
 */
#include "kit/SignInSheet.h"

#include "account/AccountHost.h"
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "kit/CatPortrait.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Holds only the client: the outcome lands in the client even when the sheet is gone.
QCoro::Task<> signIn(QPointer<CRM> crm, QString password)
{
    if (crm)
        co_await crm->session().signIn(std::move(password));
}

} // namespace

SignInSheet::SignInSheet(CRM& crm, QWidget* parent)
    : QDialog(parent)
    , m_crm(&crm)
{
    setWindowTitle(QStringLiteral("Sign in"));
    setModal(true);
    setFixedWidth(520);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new CatPortrait(64, false, this), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(kit::label(QStringLiteral("Connect Tevo to Quorvane"), appFont(17, QFont::Bold), kit::ink, this));
    // A long address may break after its slashes: the label wraps only between words otherwise.
    const QString address = loginAddress().replace(u'/', QStringLiteral("/\u200B"));
    QLabel* hint = kit::label(QStringLiteral("Use the same client login as %1.").arg(address), appFont(13),
                              kit::color(Tint::Secondary), this);
    hint->setWordWrap(true);
    titles->addWidget(hint);
    header->addLayout(titles, 1);
    column->addLayout(header);

    // Filled before the signals are connected, so the initial values are not written back to the
    // session.
    m_email = new QLineEdit(crm.session().email(), this);
    m_email->setObjectName(QStringLiteral("signin-email"));
    m_email->setPlaceholderText(QStringLiteral("Email"));
    column->addWidget(m_email);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("signin-password"));
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    column->addWidget(m_password);

    // Its own wrapping label: the sheet is 520 wide.
    auto* keep = new QCheckBox(this);
    keep->setObjectName(QStringLiteral("signin-keep"));
    keep->setChecked(crm.session().keepSignedIn());
    QHBoxLayout* keepRow = kit::wrappingCheckBox(
        keep,
        QStringLiteral(
            "Keep me signed in (password stays in system keychain; renews the 12-hour session automatically)"),
        appFont(12), kit::ink);
    column->addLayout(keepRow);

    m_message = kit::label(QString(), appFont(12), kit::color(Tint::Orange), this);
    m_message->setObjectName(QStringLiteral("signin-message"));
    m_message->setWordWrap(true);
    column->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    auto* notNow = new QPushButton(QStringLiteral("Not now"), this);
    // Dialog buttons are auto-default in Qt and take over Enter when focused; turning that off
    // leaves "Sign in" as the default.
    notNow->setAutoDefault(false);
    buttons->addWidget(notNow);
    buttons->addStretch(1);
    m_progress = new QProgressBar(this);
    // An empty range makes the bar a busy indicator with no percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(60, 6);
    buttons->addWidget(m_progress);
    m_submit = new QPushButton(QStringLiteral("Sign in"), this);
    m_submit->setObjectName(QStringLiteral("signin-submit"));
    kit::makeProminent(m_submit);
    m_submit->setDefault(true);
    buttons->addWidget(m_submit);
    column->addLayout(buttons);

    // Escape reaches QDialog::reject, which is what "Not now" does: close, start nothing.
    connect(notNow, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_submit, &QPushButton::clicked, this, &SignInSheet::go);
    // textEdited fires for typing but not for setText, so a value coming from the session is not
    // sent back to it.
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_crm && m_crm->session().email() != text)
            m_crm->session().setEmail(text);
    });
    connect(m_password, &QLineEdit::textChanged, this, &SignInSheet::update);
    // toggled also fires when the session's own change sets the box; the comparison ends that
    // round trip.
    connect(keep, &QCheckBox::toggled, this, [this](bool on) {
        if (m_crm && m_crm->session().keepSignedIn() != on)
            m_crm->session().setKeepSignedIn(on);
    });
    connect(&crm.session(), &AccountSession::emailChanged, this, [this] {
        // setText moves the cursor to the end, so writing an equal text back would disturb someone
        // typing in the middle of the address.
        if (m_email->text() != m_crm->session().email())
            m_email->setText(m_crm->session().email());
        // The button depends on the session's e-mail, so it is refreshed even when the field
        // already shows the right text.
        update();
    });
    connect(&crm.session(), &AccountSession::keepSignedInChanged, keep,
            [this, keep] { keep->setChecked(m_crm->session().keepSignedIn()); });
    connect(&crm.session(), &AccountSession::messageChanged, this, &SignInSheet::update);
    connect(&crm.session(), &AccountSession::phaseChanged, this, &SignInSheet::phaseChanged);
    update();
}

// Refusing while the phase is working keeps a second attempt from starting before the first one
// ends.
bool SignInSheet::canSignIn(const QString& email, const QString& password, CRMPhase phase)
{
    return !email.isEmpty() && !password.isEmpty() && phase != CRMPhase::working;
}

bool SignInSheet::showsMessage(const QString& message, CRMPhase phase)
{
    return !message.isEmpty() && phase != CRMPhase::signedIn;
}

QString SignInSheet::loginAddress()
{
    return QUrl(AccountHost::defaultBaseURL).host() + QStringLiteral("/client/login");
}

// The returned task is dropped on purpose of flow: the outcome arrives through phaseChanged and
// messageChanged.
void SignInSheet::go() { signIn(m_crm, m_password->text()); }

// Hides QWidget::update: inside this class the name means refreshing the widgets' state, not a
// repaint. It does nothing once the client is gone.
void SignInSheet::update()
{
    if (!m_crm)
        return;
    const CRMPhase phase = m_crm->session().phase();
    m_submit->setEnabled(canSignIn(m_crm->session().email(), m_password->text(), phase));
    m_message->setText(m_crm->session().message());
    m_message->setVisible(showsMessage(m_crm->session().message(), phase));
    m_progress->setVisible(phase == CRMPhase::working);
}

// Runs on a change of phase only, so a sheet opened while already signed in stays open.
void SignInSheet::phaseChanged()
{
    update();
    if (m_crm && m_crm->session().phase() == CRMPhase::signedIn) {
        // Clearing emits textChanged, which runs update again and disables the button, before the
        // dialog closes with an accepted result.
        m_password->clear();
        accept();
    }
}

} // namespace quorvane
