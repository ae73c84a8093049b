/*
 * Drives the sign-in dialog and the account card with simulated keys and clicks and checks them
 * against a mock account server. The widget tests take a client from the server that init made,
 * build a widget on it and find its controls by object name. Sign-in is asynchronous: a test may
 * read the working phase straight after submitting, but has to wait by signal, settle or polling
 * before it checks the end state.
 */
#include "account/AccountSession.h"
#include "account/MockAccount.h"
#include "kit/AccountCard.h"
#include "kit/SignInSheet.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace quorvane;
using Phase = CRMPhase;

namespace {

// The card shows this after a session has ended; a card that never had one says "Not signed in."
// instead, so the two texts tell the cases apart.
const QString signedOutSentence = QStringLiteral("Signed out. Records saved on this computer are unchanged.");

template <class T>
T* child(QWidget& parent, const char* name)
{
    auto* widget = parent.findChild<T*>(QLatin1String(name));
    // qFatal ends the whole run with the missing name, so callers use the pointer without a null
    // check.
    if (!widget)
        qFatal("no control named %s", name);
    return widget;
}

} // namespace

// The sign-in sheet and the account card against the mock account server.
class SignInTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;

private Q_SLOTS:
    void init() { m_mock = std::make_unique<test::MockAccount>(); }
    // The widgets are locals of the test functions and are gone by now, so the mock outlives
    // everything built on its client.
    void cleanup() { m_mock.reset(); }

    void submitEnabled_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both typed") << "a@b.c"
                                    << "x" << Phase::signedOut << true;
        QTest::newRow("no password") << "a@b.c"
                                     << "" << Phase::signedOut << false;
        QTest::newRow("no e-mail") << ""
                                   << "x" << Phase::signedOut << false;
        // Input is not trimmed: a field of blanks counts as filled. The notDeployed phase does not
        // block submitting either.
        QTest::newRow("spaces count") << "   "
                                      << " " << Phase::notDeployed << true;
        // Both fields are filled here, so only the phase can refuse; this keeps a second submit
        // from starting during the first.
        QTest::newRow("while working") << "a@b.c"
                                       << "x" << Phase::working << false;
    }

    void submitEnabled()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(Phase, phase);
        QFETCH(bool, enabled);
        QCOMPARE(SignInSheet::canSignIn(email, password, phase), enabled);
    }

    void headerNamesTheDefaultServer()
    {
        QCOMPARE(SignInSheet::loginAddress(), QStringLiteral("app.quorvane.com/client/login"));
    }

    void typingBindsTheEmailAndEnablesSubmit()
    {
        // With these arguments the e-mail field starts empty. The other tests use the defaults and
        // type only a password before submitting.
        CRM& crm = m_mock->client({}, false);
        SignInSheet sheet(crm);
        sheet.open();
        auto* email = child<QLineEdit>(sheet, "signin-email");
        auto* submit = child<QPushButton>(sheet, "signin-submit");
        QVERIFY(email->text().isEmpty());
        QTest::keyClicks(email, QStringLiteral("me@x.test"));
        // The address reaches the session as it is typed, before any submit.
        QCOMPARE(crm.session().email(), QStringLiteral("me@x.test"));
        QVERIFY(!submit->isEnabled());
        QTest::keyClicks(child<QLineEdit>(sheet, "signin-password"), QStringLiteral("p"));
        QVERIFY(submit->isEnabled());
        // Being the default button is what lets Return in a field submit the dialog.
        QVERIFY(submit->isDefault());
    }

    void mockLoginSignsInAndCloses()
    {
        CRM& crm = m_mock->client();
        SignInSheet sheet(crm);
        // The spy has to exist before the submit, or an early signal would be lost.
        QSignalSpy accepted(&sheet, &QDialog::accepted);
        sheet.open();
        auto* password = child<QLineEdit>(sheet, "signin-password");
        QTest::keyClicks(password, MockLogin::password());
        QTest::keyClick(password, Qt::Key_Return);
        // No wait comes between the key press and this check, so the phase must change within the
        // press itself.
        QCOMPARE(crm.session().phase(), Phase::working);
        QVERIFY(!child<QPushButton>(sheet, "signin-submit")->isEnabled());
        QVERIFY(child<QProgressBar>(sheet, "")->isVisibleTo(&sheet));
        QVERIFY(accepted.wait(5000));
        QCOMPARE(crm.session().phase(), Phase::signedIn);
        QVERIFY(password->text().isEmpty());
        QVERIFY(!sheet.isVisible());
        // The client's success sentence is not the sheet's to show.
        QVERIFY(!child<QLabel>(sheet, "signin-message")->isVisibleTo(&sheet));
    }

    void wrongPasswordKeepsSheetAndPassword()
    {
        CRM& crm = m_mock->client();
        SignInSheet sheet(crm);
        sheet.open();
        auto* password = child<QLineEdit>(sheet, "signin-password");
        QTest::keyClicks(password, QStringLiteral("wrong-one"));
        QTest::mouseClick(child<QPushButton>(sheet, "signin-submit"), Qt::LeftButton);
        // The answer must have arrived before the phase, the sheet and the message can be judged.
        QVERIFY(m_mock->settle());
        QCOMPARE(crm.session().phase(), Phase::signedOut);
        QVERIFY(sheet.isVisible());
        QCOMPARE(password->text(), QStringLiteral("wrong-one"));
        auto* message = child<QLabel>(sheet, "signin-message");
        QVERIFY(message->isVisibleTo(&sheet));
        // Without this check, two empty strings would satisfy the comparison below.
        QVERIFY(!crm.session().message().isEmpty());
        QCOMPARE(message->text(), crm.session().message());
        // Plain text shows any markup in a message literally instead of rendering it.
        QCOMPARE(message->textFormat(), Qt::PlainText);
    }

    void escapeClosesWithoutSignIn()
    {
        CRM& crm = m_mock->client();
        SignInSheet sheet(crm);
        QSignalSpy rejected(&sheet, &QDialog::rejected);
        sheet.open();
        QTest::keyClicks(child<QLineEdit>(sheet, "signin-password"), MockLogin::password());
        QTest::keyClick(&sheet, Qt::Key_Escape);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(crm.session().phase(), Phase::signedOut);
        // An empty log proves that typing a password and leaving sends no request.
        QVERIFY(crm.requestLog().isEmpty());
    }

    void cardFollowsThePhase()
    {
        CRM& crm = m_mock->client();
        AccountCard card(crm);
        card.show();
        QCOMPARE(child<QLabel>(card, "account-status")->text(), QStringLiteral("Not signed in."));

        // Signing in from the card's sheet switches the card at once.
        QTest::mouseClick(child<QPushButton>(card, "account-signin"), Qt::LeftButton);
        SignInSheet* sheet = card.sheet();
        QVERIFY(sheet);
        QTest::keyClicks(child<QLineEdit>(*sheet, "signin-password"), MockLogin::password());
        QTest::keyClick(child<QLineEdit>(*sheet, "signin-password"), Qt::Key_Return);
        // Asks the card again instead of using the local pointer, which may no longer be valid
        // once the sheet has closed.
        QTRY_VERIFY(!card.sheet());
        // Uses findChild because the button may not exist on the first tries, and child() would
        // end the run then.
        QTRY_VERIFY(card.findChild<QPushButton*>(QStringLiteral("account-signout")));
        QVERIFY(m_mock->settle());
        // Collected only after the server has settled, so the list holds the labels of the
        // signed-in card.
        const auto labels = card.findChildren<QLabel*>();
        const auto shows = [&](const QString& text) {
            return std::any_of(labels.begin(), labels.end(),
                               [&](QLabel* l) { return l->text() == text && l->isVisibleTo(&card); });
        };
        QVERIFY(shows(MockLogin::email()));
        QVERIFY(shows(QStringLiteral("127.0.0.1")));

        // The switch changes the setting only.
        child<QCheckBox>(card, "account-keep")->click();
        QCOMPARE(crm.session().phase(), Phase::signedIn);

        QTest::mouseClick(child<QPushButton>(card, "account-signout"), Qt::LeftButton);
        QTRY_COMPARE(crm.session().phase(), Phase::signedOut);
        QTRY_COMPARE(child<QLabel>(card, "account-status")->text(), signedOutSentence);
        QVERIFY(card.findChild<QPushButton*>(QStringLiteral("account-signin")));
    }

    void notNowLeavesTheCard()
    {
        CRM& crm = m_mock->client();
        AccountCard card(crm);
        card.show();
        QTest::mouseClick(child<QPushButton>(card, "account-signin"), Qt::LeftButton);
        QVERIFY(card.sheet());
        QTest::keyClick(card.sheet(), Qt::Key_Escape);
        // Polled, since the card may let go of its sheet only after the key press has returned.
        QTRY_VERIFY(!card.sheet());
        QCOMPARE(child<QLabel>(card, "account-status")->text(), QStringLiteral("Not signed in."));
        QCOMPARE(crm.session().phase(), Phase::signedOut);
    }
};

QUORVANE_TEST_MAIN(SignInTest)
#include "tst_signin.moc"
