/*
 * Runs the complete workspace window over a mock account and checks how its parts follow one
 * another: identity, shortcuts, palette, sidebar, pages, chat dock, alerts and notices. Tests act
 * through the store, the assistant, the notification bus or real clicks and keys, and then read
 * both the state and the widgets, since either could change without the other. Some effects come
 * at once and others after the event loop has run; plain checks mark the first kind and QTRY
 * checks the second.
 */
#include "WorkspaceWorld.h"

#include "kit/PageFade.h"
#include "kit/Picture.h"
#include "platform/NotificationBus.h"
#include "platform/ReduceMotion.h"
#include "support/TestMain.h"
#include "testwindow/SmoothAssistant.h"
#include "testwindow/WorkspacePalette.h"
#include "testwindow/WorkspaceView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;
using namespace std::chrono_literals;

namespace {

// A shown workspace window over a world of its own; notices clear after 300 ms.
struct ViewWorld : WorkspaceWorld {
    // The base class is constructed before this member and destroyed after it, so the store, the
    // CRM and the rest that the view is given exist for its whole life.
    WorkspaceView view{store, crm(), tenant, browser, calls, nullptr, 300ms};

    ViewWorld()
    {
        view.resize(1540, 980);
        view.show();
    }
    SmoothAssistant& assistant() { return view.controller().assistant(); }
    // The palette shown; a closed one may linger until it is deleted.
    WorkspacePalette* palette()
    {
        // Skips palettes that are closed but not yet deleted, which findChild alone could return.
        // The result is null when none is visible.
        for (auto* palette : view.findChildren<WorkspacePalette*>())
            if (palette->isVisible())
                return palette;
        return nullptr;
    }
    // Texts of the palette's entries in child order, without its close button. A palette must be
    // open, because the pointer is not checked.
    QStringList paletteButtons()
    {
        QStringList names;
        for (auto* button : palette()->findChildren<QAbstractButton*>())
            if (button->objectName().startsWith(u"palette-") && button->objectName() != u"palette-close")
                names.append(button->text());
        return names;
    }
    QString title() { return view.findChild<QLabel*>(QStringLiteral("page-title"))->text(); }
    // A dock that does not exist and one that is hidden both count as not shown.
    bool dockShown()
    {
        auto* dock = view.findChild<QWidget*>(QStringLiteral("chat-dock"));
        return dock && dock->isVisible();
    }
};

// Sends the command over the process-wide bus, so it reaches the window by signal and needs no
// keyboard focus.
void post(Shortcut shortcut) { Q_EMIT NotificationBus::instance().tevoShortcut(shortcut); }

// The control holding the keyboard focus, and the chat view it is in (none outside a chat).
QString focused()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return {};
    // Climbs from the focused control to the nearest ancestor whose name starts with "chat-". An
    // input in the dock gives "chat-dock/chat-input"; a field outside a chat gives just its own
    // name, and no focus gives an empty string.
    for (QWidget* widget = focus->parentWidget(); widget; widget = widget->parentWidget())
        if (widget->objectName().startsWith(u"chat-"))
            return widget->objectName() + u'/' + focus->objectName();
    return focus->objectName();
}

} // namespace

class TestWorkspaceView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test and each data row. With motion reduced, changes stand at
    // once and can be checked without waiting; the one test about motion sets its own value, which
    // is undone here for the next.
    void init() { ReduceMotion::instance().set(true); }

    void identityFollowsTheSignIn()
    {
        ViewWorld world;
        // Turned on before the sign-in so that the check further down can show it off again under
        // the new identity.
        world.crm().setClickToCall(true);
        const QString local = u"local:"_qs + world.store.workspace().business.id.text();
        QCOMPARE(world.view.controller().activeIdentity(), local);
        QCOMPARE(world.tenant.identity(), local);
        QCOMPARE(world.assistant().identity(), local);

        world.signIn();
        // The spaces, the line break and the capitals are there on purpose: the identity uses the
        // trimmed, lower-case address, so different spellings of one address lead to the same
        // local data.
        world.crm().session().setEmail(u" Owner@Mock.Quorvane.TEST\n"_qs);
        // A signed-in identity is "client:", the API root, "|" and the address. The controller,
        // the tenant and the assistant must all hold the same one, or one account's data could
        // appear beside another's chat.
        const QString client = u"client:"_qs + world.crm().apiURL(u"/"_qs).toString() + u"|owner@mock.quorvane.test"_qs;
        QCOMPARE(world.view.controller().activeIdentity(), client);
        QCOMPARE(world.tenant.identity(), client);
        QCOMPARE(world.assistant().identity(), client);
        QVERIFY(!world.crm().clickToCall());
        QCOMPARE(world.view.findChild<QLabel*>(u"page-subtitle"_qs)->text(), u"Your private Quorvane workspace"_qs);
        // The sign-in's refresh reached the new identity's feed.
        QTRY_VERIFY(std::ranges::any_of(world.assistant().activity(),
                                        [](const ActivityEvent& event) { return event.id.startsWith(u"sync:"); }));

        // A changed address is enough to switch the identity, with no sign-out between.
        world.crm().session().setEmail(u"second@example.com"_qs);
        QVERIFY(world.tenant.identity().endsWith(u"|second@example.com"));
        QCOMPARE(world.assistant().identity(), world.tenant.identity());
    }

    void activationRefreshes()
    {
        ViewWorld world;
        world.signIn();
        // The customers request stands for a refresh. The count is taken after the sign-in, whose
        // own requests are then part of the starting value.
        const auto refreshes = [&] { return world.crm().requestLog().count(u"GET /customers"_qs); };
        const qsizetype before = refreshes();
        // Emits the application's signal by hand, as if the user had come back to it, because a
        // test cannot depend on the desktop to activate it.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(world.mock.settle());
        QVERIFY(refreshes() > before);
    }

    void shortcuts()
    {
        ViewWorld world;
        WorkspaceController& controller = world.view.controller();
        // The dock can only be seen away from the home page, so the toggle is tried on Calls.
        world.store.setPage(u"Calls"_qs);
        post(Shortcut::toggleChat);
        QVERIFY(world.dockShown());
        post(Shortcut::toggleChat);
        QVERIFY(!world.assistant().dock());
        QVERIFY(!world.dockShown());

        world.store.setPage(u"Tevo"_qs);
        QSignalSpy focus(&controller, &WorkspaceController::chatFocusRequested);
        post(Shortcut::focusChat);
        QVERIFY(world.assistant().dock());
        QVERIFY(!world.dockShown()); // never on the home page
        // The focus request comes after the command has returned: none is counted here and one
        // once the event loop has run. By then the view it is meant for can be in place.
        QCOMPARE(focus.count(), 0);
        QTRY_COMPARE(focus.count(), 1);

        // Signed out, the refresh has nothing to do and still reports.
        post(Shortcut::refresh);
        QTRY_COMPARE(world.store.notice(), u"Refresh finished. Check Data status for availability."_qs);
        QCOMPARE(world.view.findChild<QLabel*>(u"bar-title"_qs)->text(), u"Data status · Offline"_qs);

        QSignalSpy search(&controller, &WorkspaceController::searchFocusRequested);
        // The search request is sent at once and the page stays as it is, unlike adding a service,
        // which changes the page first and asks for focus later.
        post(Shortcut::focusSearch);
        QCOMPARE(search.count(), 1);
        QCOMPARE(world.store.page(), u"Tevo"_qs);

        QSignalSpy add(&controller, &WorkspaceController::addFocusRequested);
        post(Shortcut::addService);
        QCOMPARE(world.store.page(), u"Products & Services"_qs);
        QCOMPARE(add.count(), 0);
        QTRY_COMPARE(add.count(), 1);

        post(Shortcut::commandPalette);
        QVERIFY(world.palette() && world.palette()->isVisible());
    }

    // Each focus command puts the cursor into the field of what the window shows.
    void focusCommandsReachTheFieldShown_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<QString>("field");
        QTest::newRow("search in the records") << u"Leads"_qs << Shortcut::focusSearch << u"records-search"_qs;
        // On this page the search command goes to the same field as adding a service, since there
        // are no records to search.
        QTest::newRow("search in the catalogue")
            << u"Products & Services"_qs << Shortcut::focusSearch << u"quick-name"_qs;
        QTest::newRow("add service from elsewhere") << u"Stats"_qs << Shortcut::addService << u"quick-name"_qs;
        // The chat input has the same name in both forms. The part before the slash tells the dock
        // from the full chat on the home page.
        QTest::newRow("chat on a page") << u"Calls"_qs << Shortcut::focusChat << u"chat-dock/chat-input"_qs;
        QTest::newRow("chat on the home page") << u"Tevo"_qs << Shortcut::focusChat << u"chat-full/chat-input"_qs;
    }
    void focusCommandsReachTheFieldShown()
    {
        QFETCH(QString, page);
        QFETCH(Shortcut, shortcut);
        QFETCH(QString, field);
        ViewWorld world;
        world.signIn();
        world.store.setPage(page);
        // focusWidget() is null while no window of the application is active, so activation is
        // awaited before the command is sent.
        QVERIFY(QTest::qWaitForWindowActive(&world.view));
        post(shortcut);
        QTRY_COMPARE(focused(), field);
    }

    void paletteFiltersAndAsks()
    {
        ViewWorld world;
        world.view.findChild<QAbstractButton*>(u"bar-palette"_qs)->click();
        QVERIFY(world.palette());
        // With no text typed, all nine entries are listed.
        QCOMPARE(world.paletteButtons().size(), 9);
        auto* field = world.palette()->findChild<QLineEdit*>(u"palette-field"_qs);
        // Matching ignores case: "cAl" finds Calendar and Calls.
        QTest::keyClicks(field, u"cAl"_qs);
        QCOMPARE(world.paletteButtons(), (QStringList{u"Calendar"_qs, u"Calls"_qs}));

        // Abandoned text is still there at the next opening.
        world.palette()->findChild<QAbstractButton*>(u"palette-close"_qs)->click();
        QVERIFY(!world.assistant().palette());
        QVERIFY(!world.palette());
        world.assistant().setPalette(true);
        // Looked up again, because the palette that opens now need not be the widget that was
        // closed.
        field = world.palette()->findChild<QLineEdit*>(u"palette-field"_qs);
        QCOMPARE(field->text(), u"cAl"_qs);

        // Typed after the text that was kept, so the field now holds "cAlzzz", which matches no
        // entry. Return then sends it to the chat as a question.
        QTest::keyClicks(field, u"zzz"_qs);
        QVERIFY(world.paletteButtons().isEmpty());
        const qsizetype before = world.assistant().messages().size(); // the chat an earlier test saved
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!world.assistant().palette());
        QVERIFY(world.assistant().dock());
        // The question is read from the position just past the old messages. value() gives a
        // default message if nothing was added, so the comparison fails without going out of
        // range.
        QCOMPARE(world.assistant().messages().value(before).text, u"cAlzzz"_qs);
        world.assistant().setPalette(true);
        QVERIFY(world.palette());
        // Text that was asked is gone at the next opening, in contrast to text that was abandoned.
        QCOMPARE(world.palette()->findChild<QLineEdit*>(u"palette-field"_qs)->text(), QString());
    }

    void sidebarResetsSearchAndFilterAndThePaletteDoesNot()
    {
        ViewWorld world;
        world.store.setSearch(u"brake"_qs);
        world.store.setFilter(u"Shop customers"_qs);
        world.assistant().setPalette(true);
        // A choice in the palette changes the page and closes the palette but leaves the search
        // and the filter, so a narrowed list stays narrowed.
        world.palette()->findChild<QAbstractButton*>(u"palette-Leads"_qs)->click();
        QCOMPARE(world.store.page(), u"Leads"_qs);
        QCOMPARE(world.store.search(), u"brake"_qs);
        QCOMPARE(world.store.filter(), u"Shop customers"_qs);
        QVERIFY(!world.assistant().palette());

        // A click in the sidebar starts afresh: the search is emptied and the filter goes back to
        // "All". The highlight has to cover the clicked row exactly, without waiting.
        auto* row = world.view.findChild<QAbstractButton*>(u"nav-Possible Customers"_qs);
        row->click();
        QCOMPARE(world.store.page(), u"Possible Customers"_qs);
        QCOMPARE(world.view.findChild<QWidget*>(u"nav-highlight"_qs)->geometry(), row->geometry());
        QCOMPARE(world.store.search(), QString());
        QCOMPARE(world.store.filter(), u"All"_qs);
    }

    void pageSwitch_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("view");
        QTest::newRow("Possible Customers") << u"Possible Customers"_qs << u"smooth-home"_qs;
        // Page names are matched exactly. Another case, a trailing space or an unknown name shows
        // the home view, where "Lead Sources" without the space has a page of its own.
        QTest::newRow("TEVO") << u"TEVO"_qs << u"smooth-home"_qs;
        QTest::newRow("calls") << u"calls"_qs << u"smooth-home"_qs;
        QTest::newRow("Dashboard") << u"Dashboard"_qs << u"smooth-home"_qs;
        QTest::newRow("padded") << u"Lead Sources "_qs << u"smooth-home"_qs;
        QTest::newRow("Lead Sources") << u"Lead Sources"_qs << u"smooth-sources"_qs;
        QTest::newRow("Products & Services") << u"Products & Services"_qs << u"quick-name"_qs;
        QTest::newRow("Settings") << u"Settings"_qs << u"settings-tabs"_qs;
        QTest::newRow("Calls") << u"Calls"_qs << u"calls-workspace-page"_qs;
        QTest::newRow("Leads") << u"Leads"_qs << u"records-page"_qs;
        QTest::newRow("Calendar") << u"Calendar"_qs << u"smooth-calendar"_qs;
        QTest::newRow("Stats") << u"Stats"_qs << u"smooth-stats"_qs;
    }
    void pageSwitch()
    {
        QFETCH(QString, page);
        QFETCH(QString, view);
        ViewWorld world;
        // The dock is opened while the home page hides it and must appear with the switch.
        world.assistant().setDock(true);
        QWidget* before = world.view.page();
        world.store.setPage(page);
        QWidget* shown = world.view.page();
        QVERIFY(shown != before);
        // The name may belong to the page itself or to something inside it, since some pages are
        // known here only by a part such as "settings-tabs".
        QVERIFY(shown->objectName() == view || shown->findChild<QWidget*>(view));
        // The title repeats the name as given, even where the home view stands in for it. The dock
        // and the ask button are shown for those names too, so hiding them goes by the page name
        // and not by the view.
        QCOMPARE(world.title(), page);
        QVERIFY(world.view.findChild<QWidget*>(u"ask-tevo"_qs)->isVisible());
        QVERIFY(world.dockShown());
        auto* row = world.view.findChild<QWidget*>(u"nav-"_qs + page);
        // Names such as "Dashboard" may have no row in the sidebar, so a row is checked only where
        // there is one.
        if (row)
            QVERIFY(row->isVisible());
    }

    // Page and dock changes move unless motion is reduced: the new page fades in from 6 below over the
    // old one's picture and the dock comes up from the bottom edge; under reduce motion both stand at
    // once. Either way they end in place.
    void pageAndDockMoveUnlessMotionIsReduced_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }
    void pageAndDockMoveUnlessMotionIsReduced()
    {
        QFETCH(bool, reduce);
        // Set before the window is built, replacing the value from init().
        ReduceMotion::instance().set(reduce);
        ViewWorld world;
        QVERIFY(QTest::qWaitForWindowExposed(&world.view));
        world.store.setPage(u"Stats"_qs);
        QWidget* area = world.view.page()->parentWidget();
        QCOMPARE(PageFade::running(*area) != nullptr, !reduce);
        const QPoint pageAt = world.view.page()->pos();
        // A second switch in the middle of the first fade must neither leave two fades behind nor
        // shift the page: it ends at the position noted during the first one.
        world.store.setPage(u"Calendar"_qs); // while the fade to Stats runs
        QCOMPARE(PageFade::running(*area) != nullptr, !reduce);
        QTRY_VERIFY(!PageFade::running(*area));
        QCOMPARE(world.view.page()->pos(), pageAt);

        world.assistant().setDock(true);
        auto* dock = world.view.findChild<QWidget*>(u"chat-dock"_qs);
        QVERIFY(dock);
        // The dock carries a graphics effect while it moves and none once it stands, which makes
        // the effect a sign of the motion.
        QCOMPARE(dock->graphicsEffect() != nullptr, !reduce);
        const auto inPlace = [&] {
            // QRect::bottom() is the last row inside the rectangle, so "less than the parent's
            // height" means the dock is fully within it. A dock 100 high at y 0 has its bottom at
            // 99.
            return !dock->graphicsEffect() && dock->geometry().bottom() < dock->parentWidget()->height();
        };
        QTRY_VERIFY(inPlace());
        world.assistant().setDock(false);
        // When the dock closes with motion, one picture takes its place for the way out and is
        // then removed. With motion reduced there is none.
        QCOMPARE(world.view.findChildren<Picture*>().size(), reduce ? 0 : 1);
        QTRY_VERIFY(world.view.findChildren<Picture*>().isEmpty());
        QVERIFY(!world.dockShown());
    }

    void homePageHidesTheDockAndTheAskButton()
    {
        ViewWorld world;
        world.assistant().setDock(true);
        QCOMPARE(world.title(), u"Tevo"_qs);
        QCOMPARE(world.view.page()->objectName(), u"smooth-home"_qs);
        QVERIFY(!world.dockShown());
        QVERIFY(!world.view.findChild<QWidget*>(u"ask-tevo"_qs)->isVisible());
    }

    void escapeClosesDockAndPalette()
    {
        ViewWorld world;
        world.store.setPage(u"Stats"_qs);
        world.assistant().setDock(true);
        world.assistant().setPalette(true);
        QVERIFY(world.palette());
        // One Escape in the palette's field closes the palette and the dock together.
        QTest::keyClick(world.palette()->findChild<QLineEdit*>(u"palette-field"_qs), Qt::Key_Escape);
        QVERIFY(!world.assistant().palette());
        QVERIFY(!world.assistant().dock());

        world.assistant().setDock(true);
        QVERIFY(!world.palette());
        // The second Escape goes to the window itself with no palette open, so the window is made
        // active first and must handle the key on its own.
        world.view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&world.view));
        QTest::keyClick(&world.view, Qt::Key_Escape);
        QVERIFY(!world.assistant().dock());
    }

    void storageErrorsWaitInAlerts()
    {
        ViewWorld world;
        world.tenant.setError(u"Could not open this account's local data. Existing files are preserved."_qs);
        QMessageBox* alert = nullptr;
        // The alert appears after the error is set, not within the call. The assignment inside the
        // condition leaves the box that was found in the variable for the checks that follow.
        QTRY_VERIFY((alert = world.view.findChild<QMessageBox*>()) && alert->isVisible());
        QCOMPARE(alert->text(), u"Account needs attention"_qs);
        QCOMPARE(alert->informativeText(), *world.tenant.error());
        // Confirming the alert clears the error at its source. The error stays until then, so it
        // is not lost if nobody is looking.
        alert->button(QMessageBox::Ok)->click();
        QCOMPARE(world.tenant.error(), std::nullopt);

        world.store.setError(u"Storage is locked; no changes were saved."_qs);
        // The text is part of the condition because the first alert may still be a child of the
        // window and would otherwise be taken for the second.
        QTRY_VERIFY((alert = world.view.findChild<QMessageBox*>()) && alert->isVisible()
                    && alert->text() == u"Quorvane needs attention");
        alert->button(QMessageBox::Ok)->click();
        QCOMPARE(world.store.error(), std::nullopt);
    }

    // The dock shows the chat of the identity signed in now, also while it stays open across the change.
    void openDockFollowsTheIdentity()
    {
        ViewWorld world;
        world.store.setPage(u"Stats"_qs);
        world.assistant().setDock(true);
        // Puts a message into the local identity's chat, which the sign-in must then take off the
        // screen.
        world.assistant().ask(u"hello"_qs, world.crm(), nullptr, true);
        QTRY_VERIFY(!world.assistant().thinking());
        auto* dock = world.view.findChild<QWidget*>(u"chat-dock"_qs);
        const auto bubbles = [&] {
            QStringList texts;
            for (auto* bubble : dock->findChildren<QWidget*>(u"chat-bubble"_qs))
                if (bubble->isVisible())
                    for (auto* label : bubble->findChildren<QLabel*>())
                        texts.append(label->text());
            return texts;
        };
        QVERIFY(bubbles().contains(u"hello"_qs));
        world.signIn();
        // The dock stays the same widget across the sign-in and changes only its content. The old
        // message is gone and the greeting stands there at once.
        QCOMPARE(world.view.findChild<QWidget*>(u"chat-dock"_qs), dock);
        QVERIFY(!bubbles().contains(u"hello"_qs));
        QVERIFY(dock->findChild<QWidget*>(u"chat-greeting"_qs)->isVisible());
        world.assistant().ask(u"after"_qs, world.crm(), nullptr, true);
        QTRY_VERIFY(!world.assistant().thinking());
        QVERIFY(bubbles().contains(u"after"_qs) && !bubbles().contains(u"hello"_qs));
    }

    // The dock's messages take the most room their form allows; the records page's rows scroll with the
    // window's page instead of in a box of their own.
    void dockAndRecordsTakeTheirRoom()
    {
        ViewWorld world;
        world.signIn();
        world.assistant().setDock(true);
        world.store.setPage(u"Leads"_qs);
        const auto messagesHeight = [&] {
            auto* messages = world.view.findChild<QWidget*>(u"chat-messages"_qs);
            return messages ? messages->height() : 0;
        };
        // 220 is the greatest height the docked messages reach. The height is awaited because
        // layout settles after the dock opens; a missing widget counts as 0.
        QTRY_COMPARE(messagesHeight(), 220);
        QListView* list = nullptr;
        // More than four rows are needed for the list to be long enough to make the outer page
        // scroll.
        QTRY_VERIFY((list = world.view.findChild<QListView*>(u"records-list"_qs)) && list->isVisible()
                    && list->model()->rowCount() > 4);
        const int rows = list->model()->rowCount();
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        // The last row ends on the list's last pixel line, so the list is exactly as tall as its
        // rows: with a height of 300 the bottom is 299. Together with a scroll range of 0 this
        // leaves the scrolling to the window's page.
        QCOMPARE(list->visualRect(list->model()->index(rows - 1, 0)).bottom(), list->height() - 1);
        QVERIFY(world.view.findChild<QScrollArea*>(u"workspace-scroll"_qs)->verticalScrollBar()->maximum() > 0);
    }

    void noticesShowAndClear()
    {
        ViewWorld world;
        auto* banner = world.view.findChild<QWidget*>(u"local-notice"_qs);
        QVERIFY(!banner->isVisible());
        world.store.setNotice(u"Saved."_qs);
        QVERIFY(banner->isVisible());
        QCOMPARE(world.view.findChild<QLabel*>(u"local-notice-text"_qs)->text(), u"Saved."_qs);
        // After the window's 300 ms the store's own notice is emptied, not just the banner hidden,
        // so the old text cannot come back with a later update.
        QTRY_VERIFY(world.store.notice().isEmpty());
        QVERIFY(!banner->isVisible());

        world.tenant.setNotice(u"Preferences saved."_qs);
        QVERIFY(world.view.findChild<QWidget*>(u"account-notice"_qs)->isVisible());
        // The account's notice has a banner of its own, and dismissing it empties the notice in
        // the tenant.
        world.view.findChild<QAbstractButton*>(u"account-notice-dismiss"_qs)->click();
        QCOMPARE(world.tenant.notice(), QString());
    }
};

QUORVANE_TEST_MAIN(TestWorkspaceView)
#include "account/AccountSession.h"
#include "tst_workspaceview.moc"
