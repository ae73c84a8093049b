/*
 * Drives the detail block, the sidebar's sources, the activity panel and the glance rail as real
 * widgets, by finding their buttons and clicking them. Each test makes its own ShellWorld, whose
 * hub, client data and store the views share: a click writes to the hub or the store, and the test
 * reads the result there or in the view. Controls are found by object name or by visible text, so
 * those names and texts are part of what the tests rely on. Several tests also hand the view to
 * shoot() with a name for the picture.
 */
#include "../shell/ShellWorld.h"

#include "kit/Picture.h"
#include "kit/RoundedBox.h"
#include "pages/activity/ActivityFeed.h"
#include "pages/inline/DetailBlock.h"
#include "pages/inline/GlanceRail.h"
#include "pages/sources/SidebarConnections.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// isVisibleTo() asks whether the button would be visible if the view were, so this works for views
// that were never shown. The text must match exactly; null means no such button.
QAbstractButton* buttonWithText(QWidget& view, const QString& text)
{
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
        if (button->text() == text && button->isVisibleTo(&view))
            return button;
    return nullptr;
}

// Compares whole label texts, so part of a longer text doesn't count. A label that exists but is
// hidden inside the view counts as not shown.
bool shows(QWidget& view, const QString& text)
{
    for (QLabel* label : view.findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(&view))
            return true;
    return false;
}

// The id is always "local-1", which also forms the row's object name "activity-local-1". A second
// event in the same feed needs another id.
FeedEvent localEvent(const QString& title, const QString& page)
{
    return FeedEvent{u"local-1"_s, u"key.fill"_s, Tint::Teal, title, QString(), Instant::now(), page, true};
}

} // namespace

// The detail rows, the sidebar's sources, the glance rail and the activity panel, driven by their controls.
class InlineViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void detailToggleOpensAndClosesItsOwnLine()
    {
        ShellWorld world;
        const Uuid line = Uuid::create();
        DetailBlock block(line, u"due"_s, world.hub, world.crm(), world.store);
        // A second block with its own line id but the same hub shows that opening one line leaves
        // the others closed.
        DetailBlock other(Uuid::create(), u"calls"_s, world.hub, world.crm(), world.store);
        block.resize(340, 200);
        auto* toggle = block.findChild<QAbstractButton*>(u"detail-due"_s);
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), u"Show details here (0)"_s);
        toggle->click();
        QVERIFY(world.hub.expanded().contains(line));
        QCOMPARE(world.hub.expanded().size(), 1);
        QVERIFY(shows(block, u"Nothing to show right now."_s));
        QVERIFY(!shows(other, u"Nothing to show right now."_s));
        shoot(block, u"detail-empty"_s);
        // The toggle is looked up by name again, so the test doesn't rely on the button surviving
        // the click that opened the panel.
        block.findChild<QAbstractButton*>(u"detail-due"_s)->click();
        QVERIFY(world.hub.expanded().isEmpty());
        QVERIFY(!shows(block, u"Nothing to show right now."_s));
        QCOMPARE(block.findChild<QAbstractButton*>(u"detail-due"_s)->text(), u"Show details here (0)"_s);
    }

    // On screen, a click's panel comes down from the top edge fading in and ends whole; closed, its
    // picture leaves and nothing of it is left. Another line's change draws the panel without motion.
    void detailPanelMovesOnlyForItsOwnClick()
    {
        ShellWorld world;
        const Uuid line = Uuid::create();
        DetailBlock block(line, u"due"_s, world.hub, world.crm(), world.store);
        block.resize(340, 200);
        // The motion needs a block that is really on screen, so the window is shown and waited for
        // before the click.
        block.show();
        QVERIFY(QTest::qWaitForWindowExposed(&block));
        block.findChild<QAbstractButton*>(u"detail-due"_s)->click();
        // Looks the panel up anew each time, because closing removes it and a kept pointer would
        // be left dangling.
        const auto panel = [&] { return block.findChild<RoundedBox*>(); };
        QVERIFY(panel() && panel()->graphicsEffect());
        // The graphics effect is there during the fade and gone at its end, so its absence marks
        // the panel as settled and its position as final.
        QTRY_VERIFY(!panel()->graphicsEffect());
        // QRect::bottom() is the last row inside the button, so +7 leaves a gap of 6 pixels: with
        // a bottom of 29, the panel starts at 36 and rows 30 to 35 are free.
        QCOMPARE(panel()->y(), block.findChild<QAbstractButton*>(u"detail-due"_s)->geometry().bottom() + 7);
        world.hub.setExpanded(world.hub.expanded() + LiveHub::Expanded{Uuid::create()});
        QVERIFY(!panel()->graphicsEffect());
        // On closing, the panel itself is gone at once and a single Picture stands in for it until
        // the motion ends.
        block.findChild<QAbstractButton*>(u"detail-due"_s)->click();
        QVERIFY(!panel());
        QCOMPARE(block.findChildren<Picture*>().size(), 1);
        QTRY_VERIFY(block.findChildren<Picture*>().isEmpty());
    }

    void detailRowsFollowTheListsAndOpenTheirRecord()
    {
        ShellWorld world;
        world.signIn();
        const Uuid line = Uuid::create();
        // The line is opened before its block is made, so the block has to take its open state
        // from the hub when it is built.
        world.hub.setExpanded({line});
        DetailBlock block(line, u"calls"_s, world.hub, world.crm(), world.store);
        block.resize(360, 600);
        QVERIFY(!world.crm().refresher().snapshot().calls.isEmpty());
        const QString first = world.crm().refresher().snapshot().calls.first().id;
        // Dividers stand between rows, one fewer than the rows, and calls are limited to ten: 12
        // calls would give 9 dividers.
        QCOMPARE(block.findChildren<QWidget*>(u"detail-divider"_s).size(),
                 std::min<qsizetype>(world.crm().refresher().snapshot().calls.size(), 10) - 1);
        shoot(block, u"detail-calls"_s);
        for (const QString& kind : {u"due"_s, u"prospects"_s, u"bookings-upcoming"_s}) {
            DetailBlock shot(line, kind, world.hub, world.crm(), world.store);
            shot.resize(360, 600);
            shoot(shot, u"detail-"_s + kind);
        }
        const QList<QAbstractButton*> rows = block.findChildren<QAbstractButton*>(u"detail-row"_s);
        QVERIFY(!rows.isEmpty());
        // The click does two things: it changes the page and leaves "call:" plus the id in the
        // hub, telling that page which record to open.
        rows.first()->click();
        QCOMPARE(world.store.page(), u"Calls"_s);
        QCOMPARE(world.hub.pendingOpen(), u"call:"_s + first);
    }

    // Row names are "conn-" plus the source's name, spaces included, as in "conn-Google Ads".
    void connectionRowsShowTheirPage_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("page");
        QTest::newRow("telegram") << u"conn-Telegram"_s << u"Settings"_s;
        QTest::newRow("website") << u"conn-Website"_s << u"Leads"_s;
        QTest::newRow("google ads") << u"conn-Google Ads"_s << u"Lead Sources"_s;
    }
    void connectionRowsShowTheirPage()
    {
        QFETCH(QString, row);
        QFETCH(QString, page);
        ShellWorld world;
        TelegramGroup telegram;
        SidebarConnections list(world.crm(), world.hub, telegram, world.store);
        list.resize(230, list.sizeHint().height());
        shoot(list, u"connections"_s);
        auto* button = list.findChild<QAbstractButton*>(row);
        QVERIFY(button);
        button->click();
        QCOMPARE(world.store.page(), page);
    }

    // Qt tooltips can read their text as rich text, so the address must be escaped: its "&lang=en"
    // has to become "&amp;lang=en" or it could be taken for an entity. The source is saved before
    // the list is built, so the row is there from the start.
    void savedSourceAddressIsATooltipNotMarkup()
    {
        ShellWorld world;
        TelegramGroup telegram;
        const QString address = u"https://shop.example/login?next=home&lang=en"_s;
        QCOMPARE(await(world.hub.addSource(u"Mitchell"_s, address, u"owner"_s, u"secret"_s)), std::nullopt);
        SidebarConnections list(world.crm(), world.hub, telegram, world.store);
        auto* row = list.findChild<QAbstractButton*>(u"conn-Mitchell"_s);
        QVERIFY(row);
        QCOMPARE(row->toolTip(), address.toHtmlEscaped());
    }

    void connectionRowsAreMadeAgainOnlyWhenTheyChange()
    {
        ShellWorld world;
        TelegramGroup telegram;
        SidebarConnections list(world.crm(), world.hub, telegram, world.store);
        // A QPointer turns null when its object is deleted, which is how the test can tell a kept
        // row from a replaced one.
        const QPointer<QAbstractButton> website = list.findChild<QAbstractButton*>(u"conn-Website"_s);
        QVERIFY(website);
        // A poll that changes nothing shown keeps the rows standing.
        Q_EMIT telegram.phaseChanged();
        Q_EMIT telegram.linksChanged();
        // Deletions asked for with deleteLater() wait for the event loop. Running them here makes
        // sure that a replaced row would really be gone before the check; without this step the
        // old button could still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(list.findChild<QAbstractButton*>(u"conn-Website"_s), website.data());
        QVERIFY(website);
        QCOMPARE(await(world.hub.addSource(u"Mitchell"_s, u"https://shop.example/"_s, u"owner"_s, u"secret"_s)),
                 std::nullopt);
        QVERIFY(list.findChild<QAbstractButton*>(u"conn-Mitchell"_s));
        // The new source changes the list, so the earlier Website button must now be deleted too,
        // although its own content is the same.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!website);
    }

    void activityFeedShowsEventsOnlyWhileSignedIn()
    {
        ShellWorld world;
        // Posted while signed out: the event is kept by the hub but the panel says "Nothing yet".
        // After signing in the same event appears without being posted again.
        world.hub.postLocal(localEvent(u"Login saved for Mitchell"_s, u"Lead Sources"_s));
        ActivityFeed feed(world.crm(), world.hub, world.store);
        feed.setOpen(true);
        QSignalSpy done(&feed, &ActivityFeed::eventOpened);
        feed.resize(340, 500);
        QVERIFY(shows(feed, u"Nothing yet"_s));
        QCOMPARE(feed.findChild<QLabel*>(u"activity-live"_s)->text(), u"offline"_s);
        shoot(feed, u"activity-signed-out"_s);

        world.signIn();
        QCOMPARE(feed.findChild<QLabel*>(u"activity-live"_s)->text(), u"live"_s);
        QVERIFY(!shows(feed, u"Nothing yet"_s));
        FeedEvent detailed = localEvent(
            u"Contact recorded for Samantha Okafor-Lindqvist after her brake inspection and tyre rotation"_s,
            u"Possible Customers"_s);
        // A different id keeps this event apart from the first one, whose row is clicked below.
        detailed.id = u"local-2"_s;
        detailed.detail = u"Snoozed for 30 days"_s;
        detailed.isNew = false;
        world.hub.postLocal(detailed);
        // The panel is shown and pending events are run so that the new row is laid out before the
        // picture is taken.
        feed.show();
        QCoreApplication::processEvents();
        shoot(feed, u"activity-events"_s);
        auto* row = feed.findChild<QAbstractButton*>(u"activity-local-1"_s);
        QVERIFY(row);
        // The row opens the page named in its event and reports it once through eventOpened, which
        // the spy has been counting since before the click.
        row->click();
        QCOMPARE(world.store.page(), u"Lead Sources"_s);
        QCOMPARE(done.size(), 1);
    }

    void glanceRailLinksShowTheirPages()
    {
        ShellWorld world;
        world.signIn();
        TelegramGroup telegram;
        GlanceRail rail(world.crm(), world.hub, telegram, world.store);
        rail.resize(300, 900);
        shoot(rail, u"glance"_s);
        // The Telegram object is new and has not heard back yet, so the rail shows its checking
        // line.
        QVERIFY(shows(rail, u"Checking…"_s));
        // Each link is looked up just before its click, and the page is compared before the next
        // one, so a link that does nothing can't pass on the result of the one before.
        buttonWithText(rail, u"Calls today"_s)->click();
        QCOMPARE(world.store.page(), u"Calls"_s);
        buttonWithText(rail, u"Open Settings"_s)->click();
        QCOMPARE(world.store.page(), u"Settings"_s);
        buttonWithText(rail, u"Ready to contact"_s)->click();
        QCOMPARE(world.store.page(), u"Possible Customers"_s);
    }
};

QUORVANE_TEST_MAIN(InlineViewsTest)
#include "account/Refresher.h"
#include "tst_inlineviews.moc"
