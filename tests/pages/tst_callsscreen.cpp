/*
 * Drives the calls page with real mouse clicks and hub links and checks what its list, tabs,
 * drawer and empty panel show. For each test init builds a fresh world with the mock server, the
 * hub and the tenant; the test signs in to get a CRM, and page then builds and shows the screen
 * over it. A click travels from the screen to the loaders and back through the event loop, so
 * results that depend on a request are awaited with the QTRY macros, while plain checks mark what
 * has to be true at once.
 */
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/DetailLoader.h"
#include "account/RecordingPlayer.h"
#include "account/Refresher.h"
#include "kit/SegmentedPicker.h"
#include "pages/PageContext.h"
#include "pages/calls/CallDrawer.h"
#include "pages/calls/CallsListModel.h"
#include "pages/calls/CallsRules.h"
#include "pages/calls/CallsScreen.h"
#include "support/TestMain.h"

#include "CallsFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QPushButton>

using namespace quorvane;
using test::await;

namespace {

// isVisibleTo asks whether a label would show if its window did, so labels hidden on purpose are
// left out without the result depending on the window itself.
QStringList labelTexts(const QWidget* root, const QString& objectName)
{
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>(objectName)) {
        if (label->isVisibleTo(root->window()))
            texts.append(label->text());
    }
    return texts;
}

// The title of the page's empty-state panel; empty while the card shows rows or the placeholder.
QString panelTitle(const CallsScreen& screen)
{
    const QWidget* panel = screen.findChild<QWidget*>(QStringLiteral("calls-empty"));
    if (!panel)
        return {};
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    // The title is taken by position, as the second label among the panel's children. A label
    // added in front of it would change what this returns.
    return labels.size() > 1 ? labels.at(1)->text() : QString();
}

} // namespace

// The Calls page and its drawer over a native session on the mock server.
class CallsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CallsFixture> m_world;
    // Declared after the world so that it is destroyed first, since the page is built on the
    // world's hub, tenant and store.
    std::unique_ptr<CallsScreen> m_screen;

    test::CallsFixture& world() { return *m_world; }

    // Needs the CRM from signedIn, so signing in comes first. The page is given a size and shown
    // because the tests click on rows and buttons at their real positions. A second call would
    // replace the earlier page and leave references to it dangling.
    CallsScreen& page(CRM& crm)
    {
        m_screen = std::make_unique<CallsScreen>(PageContext{crm, world().hub, world().tenant, world().store});
        m_screen->resize(1180, 820);
        m_screen->show();
        return *m_screen;
    }

    // Looked up afresh each time, as a reopened drawer has a new button. The drawer must be open,
    // since its pointer is used unchecked.
    QPushButton* playButton() const { return m_screen->drawer()->findChild<QPushButton*>(QStringLiteral("call-play")); }

    // The featured call's drawer with its transcript loaded.
    CallDrawer& openFeatured(CallsScreen& screen)
    {
        const QString id = world().data().featuredCall().id;
        // The result is dereferenced without a test, so the featured call has to be in the
        // snapshot already, which it is after signing in.
        screen.select(
            *calls::linkedCall(QStringLiteral("call:") + id, world().mock.crm().refresher().snapshot().calls));
        // QVERIFY returns without a value and so can't be used in a function that returns a
        // reference. A failed wait therefore ends the whole run with qFatal.
        if (!QTest::qWaitFor([&] { return !labelTexts(screen.drawer(), QStringLiteral("transcript-text")).isEmpty(); }))
            qFatal("the transcript did not load");
        return *screen.drawer();
    }

private Q_SLOTS:
    void init() { m_world = std::make_unique<test::CallsFixture>(); }
    // The page goes before the world it refers to. Qt Test calls this after a failed test too, so
    // the next one starts clean.
    void cleanup()
    {
        m_screen.reset();
        m_world.reset();
    }

    void listsCallsByDirection()
    {
        CRM& crm = world().signedIn();
        CallsScreen& screen = page(crm);
        const calls::Counts counts = calls::counts(crm.refresher().snapshot().calls);
        // With an empty side the row checks below would prove little, and the loop over outgoing
        // rows would pass without looking at a single one.
        QVERIFY(counts.incoming > 0 && counts.outgoing > 0);
        auto* tabs = screen.findChild<SegmentedPicker*>(QStringLiteral("calls-tabs"));
        QCOMPARE(tabs->segment(0)->text(), calls::tabTitle(CallDirection::incoming, counts.incoming));
        QCOMPARE(tabs->segment(1)->text(), calls::tabTitle(CallDirection::outgoing, counts.outgoing));
        QCOMPARE(screen.model()->rowCount(), counts.incoming);
        QVERIFY(screen.list()->isVisible());

        QTest::mouseClick(tabs->segment(1), Qt::LeftButton);
        QCOMPARE(screen.tab(), CallDirection::outgoing);
        QCOMPARE(screen.model()->rowCount(), counts.outgoing);
        for (int row = 0; row < screen.model()->rowCount(); ++row)
            QCOMPARE(calls::direction(screen.model()->call(row)), CallDirection::outgoing);
    }

    void clickingARowOpensItsDrawerOnce()
    {
        CRM& crm = world().signedIn();
        CallsScreen& screen = page(crm);
        // The row's rectangle is in viewport coordinates, which is why the click goes to the
        // viewport and not to the list.
        const QRect first = screen.list()->visualRect(screen.model()->index(0));
        QTest::mouseClick(screen.list()->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(screen.drawer());
        QCOMPARE(screen.drawer()->call().id, screen.model()->call(0).id);
        QVERIFY(screen.model()->isSelected(0));
        // The drawer and the selected row are checked at once, but the loader learns of the call
        // and gets its detail later, so these two are awaited.
        QTRY_COMPARE(crm.details().selectedCallID(), std::optional<QString>(screen.model()->call(0).id));
        QTRY_VERIFY(crm.details().callDetail().has_value());
        const CallDrawer* drawer = screen.drawer();
        // From here the log holds only new requests. The detail has to have arrived before this
        // point, or its own request might be counted.
        world().mock.startLogHere();
        // The same row again keeps the drawer and asks for nothing.
        QTest::mouseClick(screen.list()->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(screen.drawer(), drawer);
        // Gives a request that was merely queued time to reach the log; checking right after the
        // click could miss it.
        QTest::qWait(50);
        QVERIFY(world().mock.newLog().isEmpty());
    }

    void playThenStop()
    {
        CRM& crm = world().signedIn();
        CallsScreen& screen = page(crm);
        openFeatured(screen);
        QCOMPARE(playButton()->text(), QStringLiteral("Play recording"));
        QTest::mouseClick(playButton(), Qt::LeftButton);
        QTRY_COMPARE(playButton()->text(), QStringLiteral("Stop recording"));
        QVERIFY(world().player->playing);
        QTest::mouseClick(playButton(), Qt::LeftButton);
        QTRY_COMPARE(playButton()->text(), QStringLiteral("Play recording"));
        // Exactly one stop shows that starting the recording did not stop the player as well.
        QCOMPARE(world().player->stops, 1);
    }

    void recordingPlaysOnAfterTheDrawerCloses()
    {
        CRM& crm = world().signedIn();
        CallsScreen& screen = page(crm);
        openFeatured(screen);
        QTest::mouseClick(playButton(), Qt::LeftButton);
        // The drawer closes while the recording may still be loading. Playback is awaited
        // afterwards, so it can't depend on the drawer being alive.
        screen.closeDrawer();
        QVERIFY(!screen.drawer());
        QTRY_VERIFY(crm.recordings().playingRecording().has_value());
        QCOMPARE(world().player->stops, 0);
        // Reopened, the drawer shows the recording that plays.
        openFeatured(screen);
        QCOMPARE(playButton()->text(), QStringLiteral("Stop recording"));
        // The end is reported directly, so the button has to change back without another turn of
        // the event loop.
        world().player->finish();
        QCOMPARE(playButton()->text(), QStringLiteral("Play recording"));
    }

    void audioFailureIsShown()
    {
        CRM& crm = world().signedIn();
        CallsScreen& screen = page(crm);
        openFeatured(screen);
        QTest::mouseClick(playButton(), Qt::LeftButton);
        // The first click leads to the player only after a while, and the failure can be set only
        // once the player exists.
        QTRY_VERIFY(world().player);
        world().player->failure = QStringLiteral("Could not decode the stream");
        QTest::mouseClick(playButton(), Qt::LeftButton); // stops
        QTest::mouseClick(playButton(), Qt::LeftButton); // plays, and fails
        QTRY_COMPARE(labelTexts(screen.drawer(), QStringLiteral("call-audio-issue")),
                     QStringList{QStringLiteral("Could not decode the stream")});
        // A failed start must leave the button ready for another try.
        QCOMPARE(playButton()->text(), QStringLiteral("Play recording"));
    }

    void drawerClosesWithTheSessionOrAccount_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("signed out") << true;
        QTest::newRow("another account") << false;
    }
    void drawerClosesWithTheSessionOrAccount()
    {
        QFETCH(bool, signOut);
        CRM& crm = world().signedIn();
        CallsScreen& screen = page(crm);
        openFeatured(screen);
        if (signOut)
            await(crm.session().signOut());
        else
            world().tenant.activate(QStringLiteral("client:other"), world().store.vault());
        // Neither check waits: the drawer and the selection have to be gone by the time the
        // sign-out or the change of account has returned.
        QVERIFY(!screen.drawer());
        QVERIFY(!screen.selected());
        // Only the sign-out has a fixed panel to expect, so the other row stops at the closed
        // drawer.
        if (signOut)
            QCOMPARE(panelTitle(screen), QStringLiteral("Sign in to see calls"));
    }

    void callLinkSwitchesTabAndOpensTheCall()
    {
        CRM& crm = world().signedIn();
        CallsScreen& screen = page(crm);
        const auto& outgoing = std::find_if(
            crm.refresher().snapshot().calls.begin(), crm.refresher().snapshot().calls.end(),
            [](const CRMCall& call) { return calls::direction(call) == CallDirection::outgoing; });
        QVERIFY(outgoing != crm.refresher().snapshot().calls.end());
        // The page takes only links to calls. One for a booking stays pending so that whoever
        // handles bookings can still pick it up.
        world().hub.setPendingOpen(QStringLiteral("booking:B1"));
        QCOMPARE(world().hub.pendingOpen(), std::optional<QString>(QStringLiteral("booking:B1")));
        // The page starts on the incoming tab, so opening this call has to switch the tab as well.
        world().hub.setPendingOpen(QStringLiteral("call:") + outgoing->id);
        QCOMPARE(world().hub.pendingOpen(), std::nullopt);
        QCOMPARE(screen.tab(), CallDirection::outgoing);
        QVERIFY(screen.drawer());
        QCOMPARE(screen.drawer()->call().id, outgoing->id);

        // A call not loaded is consumed without effect.
        world().hub.setPendingOpen(QStringLiteral("call:6F9619FF-8B86-D011-B42D-00C04FC964FF"));
        QCOMPARE(world().hub.pendingOpen(), std::nullopt);
        QCOMPARE(screen.tab(), CallDirection::outgoing);
        QCOMPARE(screen.drawer()->call().id, outgoing->id);
    }

    void linkWaitingBeforeThePageIsTakenOnShow()
    {
        CRM& crm = world().signedIn();
        // Set before the page exists, so no change signal will reach it. The page has to look for
        // a waiting link by itself.
        world().hub.setPendingOpen(QStringLiteral("call:") + world().data().featuredCall().id);
        CallsScreen& screen = page(crm);
        QVERIFY(screen.drawer());
        QCOMPARE(world().hub.pendingOpen(), std::nullopt);
    }

    void failedCallsRequestShowsThePanel()
    {
        CRM& crm = world().signedIn();
        CallsScreen& screen = page(crm);
        // The override comes after signing in, so the first load has already brought calls. Only
        // the refresh below fails, and the page has older rows to hide.
        world().mock.server.setOverride(
            "GET", QStringLiteral("/api/v1/client/calls"),
            test::MockAccount::canned(500, "application/json", R"({"error":"Database down"})"));
        await(crm.refresher().refresh());
        QVERIFY(crm.refresher().snapshot().issues.contains(QStringLiteral("calls")));
        // Shown once the hub derived from that refresh.
        QTRY_COMPARE(panelTitle(screen), QStringLiteral("Call history isn't available right now"));
        QVERIFY(!screen.list()->isVisible());
        // The counts stay.
        auto* tabs = screen.findChild<SegmentedPicker*>(QStringLiteral("calls-tabs"));
        // Compared with the title for zero: the calls from the earlier load still count although
        // their list is hidden.
        QVERIFY(tabs->segment(0)->text() != calls::tabTitle(CallDirection::incoming, 0));
    }

    void callSettingsLeadToTheCallOptions()
    {
        CRM& crm = world().signedIn();
        CallsScreen& screen = page(crm);
        // One click sets two things: the tab within the settings, held by the tenant, and the page
        // to show, held by the store.
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("calls-call-settings")), Qt::LeftButton);
        QCOMPARE(world().tenant.settingsTab(), QStringLiteral("Calls"));
        QCOMPARE(world().store.page(), QStringLiteral("Settings"));
    }
};

QUORVANE_TEST_MAIN(CallsScreenTest)
#include "tst_callsscreen.moc"
