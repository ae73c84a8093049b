/*
 * Tests how keys and menu items turn into page changes and shortcut posts. KeyMonitor is tried
 * first as a plain rule on text, modifiers and focus, then as an event filter on the application,
 * where it sees a key before the focused widget does. MainMenu either sets the page in the Store
 * or hands it to a callback, and its commands arrive as posts on NotificationBus. That bus is
 * shared by the whole process, so the spies start after the setup and count just the keys under
 * test.
 */
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "platform/NotificationBus.h"
#include "shell/KeyMonitor.h"
#include "shell/MainMenu.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace quorvane;
using Focus = KeyMonitor::FocusKind;

Q_DECLARE_METATYPE(quorvane::KeyMonitor::FocusKind)

// The "/" key, the Go menu's pages and commands, and Ctrl+K from inside an editor.
class MenusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chatKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<bool>("posts");
        // Only the bare slash depends on where the focus is: it belongs to the user's text in an
        // editor or a web view, and to the chat elsewhere.
        const struct {
            const char* name;
            Focus focus;
            bool bareSlashPosts;
        } places[] = {
            {"no focus", Focus::none, true},
            {"line edit", Focus::textEditor, false},
            {"web view", Focus::webView, false},
            {"button", Focus::other, true},
        };
        for (const auto& place : places) {
            // Names a row after its key and place, as in "Ctrl+/, button", so a failure tells
            // which of the combinations broke.
            const auto row = [&](const char* key) -> QTestData& { return QTest::addRow("%s, %s", key, place.name); };
            row("/") << "/" << Qt::KeyboardModifiers() << place.focus << place.bareSlashPosts;
            row("?") << "?" << Qt::KeyboardModifiers(Qt::ShiftModifier) << place.focus << false;
            // Shift is allowed because some keyboard layouts need it to type a slash. What counts
            // is the text produced, which is why "?" with Shift is refused above.
            row("Shift+/") << "/" << Qt::KeyboardModifiers(Qt::ShiftModifier) << place.focus << place.bareSlashPosts;
            row("Ctrl+/") << "/" << Qt::KeyboardModifiers(Qt::ControlModifier) << place.focus << false;
            row("Alt+/") << "/" << Qt::KeyboardModifiers(Qt::AltModifier) << place.focus << false;
            row("Super+/") << "/" << Qt::KeyboardModifiers(Qt::MetaModifier) << place.focus << false;
        }
        // The text has to be exactly one slash: a key without text and a doubled slash both fail,
        // even with nothing focused.
        QTest::newRow("no text") << "" << Qt::KeyboardModifiers() << Focus::none << false;
        QTest::newRow("two characters") << "//" << Qt::KeyboardModifiers() << Focus::none << false;
    }

    void chatKey()
    {
        QFETCH(QString, text);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Focus, focus);
        QFETCH(bool, posts);
        QCOMPARE(KeyMonitor::isChatKey(text, modifiers, focus), posts);
    }

    void slashInTheWindow()
    {
        KeyMonitor monitor;
        // Installed on the application rather than on the window, so that keys sent to any widget
        // pass through it.
        qApp->installEventFilter(&monitor);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* button = new QPushButton(QStringLiteral("b"), &window);
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        // Keyboard focus takes effect only in an active window, and the filter's answer depends on
        // the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy posted(&NotificationBus::instance(), &NotificationBus::tevoShortcut);

        field->setFocus();
        QTest::keyClick(field, Qt::Key_Slash);
        QCOMPARE(field->text(), QStringLiteral("/"));
        QCOMPARE(posted.count(), 0);

        button->setFocus();
        QTest::keyClick(button, Qt::Key_Slash);
        QCOMPARE(posted.count(), 1);
        QCOMPARE(posted.at(0).at(0).value<Shortcut>(), Shortcut::focusChat);
        // Still a single slash: the second press went to the chat and left no character in the
        // field.
        QCOMPARE(field->text(), QStringLiteral("/"));
        // The application outlives this test, and later tests must not have their keys filtered by
        // this monitor.
        qApp->removeEventFilter(&monitor);
    }

    void goMenuAndCommands()
    {
        Store store({});
        KeyMonitor monitor;
        qApp->installEventFilter(&monitor);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The menu has to sit in the window for its shortcuts to work while the field has the
        // focus.
        layout->setMenuBar(new MainMenu(&store, &window));
        auto* field = new QLineEdit(QStringLiteral("keep this"), &window);
        layout->addWidget(field);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        // With the cursor at the start, a Ctrl+K taken by the field would erase the whole text. At
        // the end it would erase nothing and the last check would prove little.
        field->setCursorPosition(0);

        // Goes to the eighth page first because the store starts on "Tevo", the third: Ctrl+3
        // alone would show no change.
        QTest::keyClick(field, Qt::Key_8, Qt::ControlModifier);
        QCOMPARE(store.page(), QStringLiteral("Products & Services"));
        QTest::keyClick(field, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(store.page(), QStringLiteral("Tevo"));

        QSignalSpy posted(&NotificationBus::instance(), &NotificationBus::tevoShortcut);
        // A line edit would take Ctrl+K as "delete to end of line"; here it reaches the palette.
        QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(posted.count(), 2);
        QCOMPARE(posted.at(0).at(0).value<Shortcut>(), Shortcut::commandPalette);
        QCOMPARE(posted.at(1).at(0).value<Shortcut>(), Shortcut::refresh);
        QCOMPARE(field->text(), QStringLiteral("keep this"));
        qApp->removeEventFilter(&monitor);
    }

    // The main window takes its pages from the menu itself, so that it knows they come unanimated.
    void goItemsHandThePageToTheRootView()
    {
        Store store({});
        QWidget window;
        QList<Page> taken;
        MainMenu menu(&store, &window, [&](Page page) { taken.append(page); });
        // Item names count from one, so "go-6" is the sixth page, Calls. The store stays on "Tevo"
        // because the callback takes the page in its place.
        menu.findChild<QAction*>(QStringLiteral("go-6"))->trigger();
        QCOMPARE(taken, QList<Page>{Page::calls});
        QCOMPARE(store.page(), QStringLiteral("Tevo"));
    }

    // A menu reads "&" as the mark of a mnemonic: the page names must show as they are written.
    void goItemsShowThePageNames()
    {
        QWidget window;
        // No store is passed, as this test reads the items and triggers none of them.
        MainMenu menu(nullptr, &window);
        QMenu* go = nullptr;
        for (QAction* item : menu.actions())
            if (item->text() == u"Go")
                go = item->menu();
        QVERIFY(go);
        for (int n = 0; n < int(navigation.size()); ++n) {
            auto* item = go->findChild<QAction*>(QStringLiteral("go-%1").arg(n + 1));
            QVERIFY(item);
            // Qt derives the icon text from the item's text with the mnemonic marks removed: "&&"
            // comes out as one "&", while a lone "&" would vanish and break the match.
            QCOMPARE(item->iconText(), navigation[n].name.toString());
            // Digit key codes follow one another, so n = 0 gives Ctrl+1 and n = 8 gives Ctrl+9. A
            // tenth page would run past the digits.
            QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + n)));
        }
    }

    void helpLineIsAHintOnly()
    {
        QWidget window;
        MainMenu menu(nullptr, &window);
        const QList<QAction*> menus = menu.actions();
        QCOMPARE(menus.last()->text(), QStringLiteral("Help"));
        // value(0) gives null for an empty menu, which the next check catches before the hint is
        // used.
        QAction* hint = menus.last()->menu()->actions().value(0);
        QVERIFY(hint && !hint->isEnabled());
        QCOMPARE(hint->text(), QStringLiteral("Ctrl+1–9 screens · Ctrl+K palette · Ctrl+J chat · Ctrl+R refresh · "
                                              "Ctrl+N service · Ctrl+F search · / chat · Esc close"));
    }
};

QUORVANE_TEST_MAIN(MenusTest)
#include "tst_menus.moc"
