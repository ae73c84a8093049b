/*
 * Runs the Lead Sources page against a fixture that supplies the client, hub, tenant and store.
 * Login tests fill the four fields, save, and then compare the fields, the issue label and the
 * hub's list of sources. The finder test puts search terms into a text box and reads back the
 * heading, the rows, the clipboard and the toast. Widgets are found by object name, so renaming
 * one in the page breaks the lookup here.
 */
#include "pages/PageContext.h"
#include "pages/sources/SourcesScreen.h"
#include "support/TestMain.h"

#include "CallsFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace quorvane;
using namespace Qt::StringLiterals;
using test::await;

namespace {

const QString addressText = QStringLiteral("Use the software's https:// sign-in address.");

} // namespace

// The Lead Sources page: the login form's save flow with a memory keychain, and the finder's copy.
class SourcesScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CallsFixture> m_world;
    // Declared after the world it is built on, so it is also destroyed first if `cleanup` does not
    // get to run.
    std::unique_ptr<SourcesScreen> m_screen;

    test::CallsFixture& world() { return *m_world; }

    // Looks the widget up again on each call and gives null when there is none, which the copy
    // test uses to show that a button is gone.
    QLineEdit* edit(const QString& name) const { return m_screen->findChild<QLineEdit*>(name); }
    QPushButton* button(const QString& name) const { return m_screen->findChild<QPushButton*>(name); }
    QLabel* issue() const { return m_screen->findChild<QLabel*>(QStringLiteral("source-issue")); }

    // Replaces all four texts, so a second call in one test leaves nothing of the first behind.
    void type(const QString& name, const QString& url, const QString& user, const QString& pass)
    {
        edit(QStringLiteral("source-name"))->setText(name);
        edit(QStringLiteral("source-url"))->setText(url);
        edit(QStringLiteral("source-user"))->setText(user);
        edit(QStringLiteral("source-pass"))->setText(pass);
    }
    // Reads the fields in the order `type` takes them, so index 3 is the password.
    QStringList typed() const
    {
        QStringList texts;
        for (const char* name : {"source-name", "source-url", "source-user", "source-pass"})
            texts.append(edit(QString::fromLatin1(name))->text());
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<test::CallsFixture>();
        // The hub gets its identity before the page is built on it.
        world().hub.activate(QStringLiteral("client:https://app.quorvane.com/api/v1/client/|owner@shop.test"), nullptr);
        m_screen = std::make_unique<SourcesScreen>(
            PageContext{world().mock.client(), world().hub, world().tenant, world().store});
        m_screen->resize(1180, 900);
        m_screen->show();
    }
    void cleanup()
    {
        // The page was given the world's hub, tenant and store, so it goes first.
        m_screen.reset();
        m_world.reset();
    }

    void saveNeedsAddressAndLogin()
    {
        QPushButton* save = button(QStringLiteral("source-save"));
        // An empty password keeps the button disabled, while the empty name two lines on does not:
        // the name is optional.
        type(QStringLiteral("Mitchell1"), QStringLiteral("https://m1.test"), QStringLiteral("owner"), QString());
        QVERIFY(!save->isEnabled());
        type(QString(), QStringLiteral("https://m1.test"), QStringLiteral("owner"), QStringLiteral("pw"));
        QVERIFY(save->isEnabled());
        QCOMPARE(edit(QStringLiteral("source-pass"))->echoMode(), QLineEdit::Password);
    }

    void refusedSaveKeepsTheFields()
    {
        type(QStringLiteral("Shop"), QStringLiteral("http://m1.test"), QStringLiteral(" owner "), QStringLiteral("pw"));
        // Waits for the save to finish, so the checks below see its outcome and not a state
        // halfway through.
        await(m_screen->save());
        QCOMPARE(issue()->text(), addressText);
        QVERIFY(issue()->isVisibleTo(m_screen.get()));
        // The spaces around the user name are still there: a refused save does not tidy up what
        // was typed.
        QCOMPARE(typed(), (QStringList{u"Shop"_s, u"http://m1.test"_s, u" owner "_s, u"pw"_s}));
        QVERIFY(world().hub.sources().isEmpty());
    }

    void keychainRefusal()
    {
        // The memory keychain now refuses saves with this status. The page must show its own
        // sentence in place of the status text.
        world().keychain.failSaves({-25308, QStringLiteral("interaction not allowed")});
        type(QStringLiteral("Shop"), QStringLiteral("https://m1.test"), QStringLiteral("owner"), QStringLiteral("pw"));
        await(m_screen->save());
        QCOMPARE(issue()->text(), QStringLiteral("System keychain could not save the password."));
        QCOMPARE(typed().at(3), QStringLiteral("pw"));
    }

    // Saved with the untrimmed texts; the name falls back to the host; the fields and the sentence go.
    void successClearsTheForm()
    {
        // Begins with a save that is refused for its http address, so the issue sentence is set
        // when the good save starts. Without it, the later check that the sentence is hidden would
        // prove nothing.
        type(QStringLiteral("Shop"), QStringLiteral("http://m1.test"), QStringLiteral("owner"), QStringLiteral("pw"));
        await(m_screen->save());
        type(QString(), QStringLiteral("https://Portal.M1.test/login"), QStringLiteral(" owner"), QStringLiteral("pw"));
        QPushButton* save = button(QStringLiteral("source-save"));
        save->click();
        QVERIFY(!save->isEnabled()); // one click saves once
        // The click does not wait for the save, so these checks keep the event loop running until
        // the source arrives and the fields empty.
        QTRY_COMPARE(world().hub.sources().size(), 1);
        QTRY_COMPARE(typed(), (QStringList{u""_s, u""_s, u""_s, u""_s}));
        const SourceConnection source = world().hub.sources().first();
        QCOMPARE(source.name, QStringLiteral("portal.m1.test"));
        QCOMPARE(source.username, QStringLiteral(" owner"));
        QVERIFY(!issue()->isVisibleTo(m_screen.get()));
        QCOMPARE(m_screen->findChildren<QWidget*>(QStringLiteral("source-row")).size(), 1);

        // The remove button carries the id of its source in its name, so the right row is hit
        // however many there are.
        button(QStringLiteral("source-remove-") + source.id.text())->click();
        QTRY_VERIFY(world().hub.sources().isEmpty());
        QTRY_COMPARE(m_screen->findChildren<QWidget*>(QStringLiteral("source-row")).size(), 0);
    }

    void copyNegatives()
    {
        m_screen->setTab(QStringLiteral("New"));
        auto* terms = m_screen->findChild<QPlainTextEdit*>(QStringLiteral("negatives-terms"));
        QStringList lines;
        // Each line is a term and two numbers parted by tabs. All 40 terms contain "free", so they
        // give 40 findings but one negative to copy.
        for (int i = 0; i < 40; ++i)
            lines.append(QStringLiteral("free brake check %1\t3\t1.20").arg(i));
        terms->setPlainText(lines.join(u'\n'));
        // Finds the label anew on each call, so the test does not rely on one label outliving a
        // change of the text.
        const auto heading = [&] { return m_screen->findChild<QLabel*>(QStringLiteral("negatives-heading"))->text(); };
        QCOMPARE(heading(), QStringLiteral("40 search terms look wasted. Suggested negatives:"));
        // The list stops at 30 rows while the heading still counts all 40.
        QCOMPARE(m_screen->findChildren<QWidget*>(QStringLiteral("negatives-row")).size(), 30);
        button(QStringLiteral("negatives-copy"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-free"));
        QCOMPARE(world().hub.toast(), std::optional<QString>(QStringLiteral("Copied 1 negative keywords")));

        // Blank text and no text differ: spaces show the findings area with the "none found"
        // heading and no copy button, while an emptied box hides the area.
        terms->setPlainText(QStringLiteral("   "));
        QCOMPARE(heading(), QStringLiteral("No wasted searches found."));
        QVERIFY(!button(QStringLiteral("negatives-copy")));
        terms->clear();
        QVERIFY(!m_screen->findChild<QWidget*>(QStringLiteral("negatives-findings"))->isVisibleTo(m_screen.get()));
        // The other tab keeps what was typed there.
        m_screen->setTab(QStringLiteral("Existing"));
        m_screen->setTab(QStringLiteral("New"));
        QCOMPARE(m_screen->tab(), QStringLiteral("New"));
    }
};

QUORVANE_TEST_MAIN(SourcesScreenTest)
#include "tst_sourcesscreen.moc"
