/*
 * Drives a calendar screen in a visible window over a mock account and checks what it selects,
 * draws and requests. Each test builds its own Page, prepares any links, bookings or canned
 * answers the screen must find, and then calls show(), which creates the screen. Actions go in as
 * key presses, mouse clicks, self-test steps or direct calls, and results are read back from the
 * screen's state, the client's request log and the booking snapshot. Bookings are turned into
 * books by a keeper shared through the client and tenant, so some checks wait for its signal
 * instead of reading at once.
 */
#include "../account/MockAccount.h"
#include "CalendarFixture.h"

#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "hub/LiveHub.h"
#include "pages/PageContext.h"
#include "pages/calendar/AgendaList.h"
#include "pages/calendar/BookingDrawer.h"
#include "pages/calendar/CalendarAgenda.h"
#include "pages/calendar/CalendarBookKeeper.h"
#include "pages/calendar/CalendarGridPanel.h"
#include "pages/calendar/CalendarMonthGrid.h"
#include "pages/calendar/CalendarScreen.h"
#include "pages/calendar/CalendarTiles.h"
#include "pages/calendar/CalendarWeekGrid.h"
#include "pages/calendar/WeekColumns.h"
#include "platform/MemoryKeychain.h"
#include "selftest/StepDriver.h"
#include "support/FakeSoundPlayer.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::StringLiterals;

namespace {

// Wednesday 16 December 2026, noon in Toronto.
const auto wednesdayNoon = Clock::TimePoint(std::chrono::seconds(1797440400));

} // namespace

// The page over a website session of the mock account, in a window of its own.
class TestCalendarScreen : public QObject {
    Q_OBJECT

    struct Page {
        // Member order matters from here on, since members are built top to bottom and destroyed
        // bottom to top. The clock comes first, so the time is fixed before the account, the hub
        // and the screen exist.
        ManualClock clock{wednesdayNoon};
        MockAccount mock{{0, QDate(2026, 12, 16), 200}};
        // Has to precede settings, whose file path lies inside this folder.
        QTemporaryDir folder;
        std::unique_ptr<Settings> settings = Settings::atPath(folder.filePath(u"hub.ini"_s));
        test::FakeSoundPlayer sound;
        MemoryKeychain keychain;
        // Built from the settings, sound player and keychain above, so these have to be
        // constructed earlier and outlive it.
        LiveHub hub{*settings, sound, keychain};
        TenantStore tenant;
        Store store{QStringList{}};
        // A reference obtained from the mock, which therefore has to stay alive as long as the
        // client is used.
        CRM& crm = mock.restored(mock.websiteToken());
        // Declared after the hub, stores and client so that it is destroyed before them. The
        // screen is its child and goes with it, while the objects it was given still exist.
        QWidget window;
        // Both pointers are null until show() and belong to the window afterwards. A test that
        // deletes the screen itself leaves this pointer dangling until it assigns a new one.
        QLineEdit* field = nullptr;
        CalendarScreen* screen = nullptr;

        // The page, shown once the test has set up what it finds on show.
        CalendarScreen& show()
        {
            auto* column = new QVBoxLayout(&window);
            field = new QLineEdit(&window);
            column->addWidget(field);
            screen = new CalendarScreen({crm, hub, tenant, store}, &window);
            column->addWidget(screen);
            window.resize(1280, 900);
            window.show();
            // Keyboard focus needs an active window, which the arrow key test depends on.
            window.activateWindow();
            // QVERIFY expands to a plain return, which a function returning a reference cannot
            // use, so a failure here aborts the run.
            if (!QTest::qWaitForWindowExposed(&window))
                qFatal("the window was never shown");
            return *screen;
        }
        qsizetype monthRequestsSent() const
        {
            // Counts exact matches in the client's log and subtracts the count taken when Page was
            // built. If one request was logged before and three are there now, the result is 2.
            return crm.requestLog().count(u"GET website /calendar"_s) - monthRequestsBefore;
        }
        // Those the client's own refresh sent before the page was built.
        qsizetype monthRequestsBefore = crm.requestLog().count(u"GET website /calendar"_s);
        CalendarBookKeeper& keeper() { return CalendarBookKeeper::of(crm, tenant); }
        // The ids the page draws on the day it shows.
        // Whether the keeper's newest book is of the bookings the client shows now.
        bool madeOfTheShownBookings()
        {
            // Compares both the bookings and the time zone, so a book of the same bookings made
            // for another zone does not count as current.
            return keeper().book()->holds(crm.refresher().snapshot().bookings, tenant.data().preferences.timezone);
        }
        QStringList shownOnAnchorDay() const
        {
            const CalendarRules rules = screen->rules();
            // The anchor is an instant, and which day it falls on depends on the zone, so the
            // tenant's zone is used here.
            const QDate day = PageCalendar(tenant.data().preferences.timezone).day(rules.state().anchor);
            return ids(rules.events(day));
        }
        // Returns a reference into the client's snapshot. Callers copy it, so their expected
        // values survive a later merge or sign-out.
        const CRMBooking& loadedBooking() const
        {
            for (const CRMBooking& booking : crm.refresher().snapshot().bookings)
                if (instantOf(booking.starts_at))
                    return booking;
            qFatal("the fixture has no booking with a start");
        }
    };

private Q_SLOTS:
    // Rows for deepLink(). ID stands for the id of a loaded booking, filled in at run time.
    // "cleared" is separate from "found" because a booking link that matches nothing is still
    // consumed, while a link of another kind stays pending.
    void deepLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("whileShown");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("loaded booking, on show") << "booking:ID" << false << true << true;
        QTest::newRow("loaded booking, while shown") << "booking:ID" << true << true << true;
        QTest::newRow("missing booking") << "booking:0DDBA11-0000" << false << false << true;
        QTest::newRow("empty id") << "booking:" << true << false << true;
        QTest::newRow("a call link stays for its page") << "call:ID" << false << false << false;
    }
    void deepLink()
    {
        QFETCH(QString, link);
        QFETCH(bool, whileShown);
        QFETCH(bool, found);
        QFETCH(bool, cleared);
        Page page;
        const CRMBooking target = page.loadedBooking();
        const QString pending = QString(link).replace(u"ID"_s, target.id);
        // The link is set either before the screen exists, so it has to be picked up on show, or
        // afterwards, so the screen has to react to the change.
        if (!whileShown)
            page.hub.setPendingOpen(pending);
        CalendarScreen& screen = page.show();
        const Instant builtAt = screen.state().anchor;
        if (whileShown)
            page.hub.setPendingOpen(pending);

        QCOMPARE(page.hub.pendingOpen().has_value(), !cleared);
        QCOMPARE(screen.state().selected.has_value(), found);
        QCOMPARE(screen.drawer() != nullptr, found);
        QCOMPARE(screen.state().mode, u"Week"_s);
        if (found) {
            QCOMPARE(screen.state().selected->id, target.id);
            // A found booking also moves the page to its start, so a link to another week brings
            // that week into view.
            QCOMPARE(screen.state().anchor, *instantOf(target.starts_at));
            QCOMPARE(screen.drawer()->booking(), target);
        } else {
            QCOMPARE(screen.state().anchor, builtAt);
        }
    }

    void selfTestSteps()
    {
        Page page;
        CalendarScreen& screen = page.show();
        StepDriver::apply(u"cal-month"_s, nullptr);
        QCOMPARE(screen.state().mode, u"Month"_s);
        // A step meant for another page must leave the mode as it is.
        StepDriver::apply(u"calls-sample"_s, nullptr);
        QCOMPARE(screen.state().mode, u"Month"_s);
        StepDriver::apply(u"cal-week"_s, nullptr);
        QCOMPARE(screen.state().mode, u"Week"_s);
        // With the window hidden, the month step must be ignored, so the mode stays at Week.
        page.window.hide();
        StepDriver::apply(u"cal-month"_s, nullptr);
        QCOMPARE(screen.state().mode, u"Week"_s);
    }

    void arrowKeysStepUnlessATextFieldHasThem()
    {
        Page page;
        CalendarScreen& screen = page.show();
        const Instant start = screen.state().anchor;
        screen.setFocus();
        QTest::keyClick(&screen, Qt::Key_Right);
        // In Week mode one press moves seven days, 604800 seconds. Plain seconds are exact here
        // because no Toronto clock change falls between 9 and 23 December.
        QCOMPARE(screen.state().anchor, start.advanced(7 * 86400));
        QTest::keyClick(&screen, Qt::Key_Left);
        QTest::keyClick(&screen, Qt::Key_Left);
        // One step right and two left end one week before the start: +7 - 7 - 7 = -7 days.
        QCOMPARE(screen.state().anchor, start.advanced(-7 * 86400));
        // With Shift held the arrow must not step, so the anchor stays at -7 days.
        QTest::keyClick(&screen, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(screen.state().anchor, start.advanced(-7 * 86400));

        page.field->setText(u"oil"_s);
        page.field->setFocus();
        QTest::keyClick(page.field, Qt::Key_Left);
        QCOMPARE(screen.state().anchor, start.advanced(-7 * 86400));
        // setText leaves the cursor after the third letter, so position 2 shows that the field
        // itself handled the key.
        QCOMPARE(page.field->cursorPosition(), 2);
    }

    // Weeks inside one month ask once; a mode change asks nothing; the first week in January asks again.
    void oneMonthRequestPerNewKey()
    {
        Page page;
        CalendarScreen& screen = page.show();
        // Showing the page asks for December once. The steps below reach 23 and 30 December
        // without another request, because the anchor stays in the same month.
        QCOMPARE(page.monthRequestsSent(), 1);
        screen.step(1); // 23 December
        screen.setMode(u"Month"_s);
        screen.setMode(u"Week"_s);
        QCOMPARE(page.monthRequestsSent(), 1);
        screen.step(1); // 30 December
        QCOMPARE(page.monthRequestsSent(), 1);
        screen.step(1); // 6 January
        QCOMPARE(page.monthRequestsSent(), 2);
        screen.showToday();
        // December was asked for earlier, yet coming back from January asks again: a request
        // follows a change of month, not the first sight of one.
        QCOMPARE(page.monthRequestsSent(), 3);
        // The client logs a request before the mock has received it, so the mock's list needs
        // waiting for. Taking the last three entries drops any months asked for before the page
        // was built.
        QVERIFY(QTest::qWaitFor([&] { return page.mock.monthsAsked().size() >= 3; }));
        QCOMPARE(page.mock.monthsAsked().mid(page.mock.monthsAsked().size() - 3),
                 (QStringList{u"2026-12"_s, u"2027-01"_s, u"2026-12"_s}));
    }

    void aLateMonthAnswerOutlivesThePage()
    {
        Page page;
        // Has to be in place before show(), which sends the month request this answers.
        page.mock.server.setOverride(
            "GET", u"/api/client/calendar"_s,
            MockAccount::canned(200, "application/json",
                                R"({"appointments":[{"id":"late","starts_at":"2026-12-02T15:00:00Z"}]})", 300));
        page.show();
        // Deletes the screen while the answer is still outstanding. The booking must still reach
        // the client's snapshot, so handling the answer cannot depend on the page. A deleted child
        // leaves its parent, so the window will not delete it twice.
        delete page.screen;
        QVERIFY(QTest::qWaitFor([&] {
            return std::any_of(page.crm.refresher().snapshot().bookings.cbegin(),
                               page.crm.refresher().snapshot().bookings.cend(),
                               [](const CRMBooking& b) { return b.id == u"late"_s; });
        }));
    }

    void choosingOpensTheDrawerAndClosingLeavesIt()
    {
        Page page;
        CalendarScreen& screen = page.show();
        WeekColumns* columns = screen.gridPanel()->week()->columns();
        const QList<WeekBlock> blocks = columns->placedBlocks();
        QVERIFY(!blocks.isEmpty());
        // Block frames are in the coordinates of the columns widget, so the centre can be clicked
        // directly.
        QTest::mouseClick(columns, Qt::LeftButton, {}, blocks.last().frame.center().toPoint());
        QVERIFY(screen.drawer());
        QCOMPARE(screen.state().selected->id, blocks.last().booking.id);
        // A booking without a name is titled "Booking".
        QCOMPARE(screen.drawer()->findChild<QLabel*>(u"drawer-title"_s)->text(),
                 blocks.last().booking.name.value_or(u"Booking"_s));

        // Closing has to clear the selection as well as remove the drawer, or the state would
        // still name a booking with nothing open.
        QTest::keyClick(screen.drawer(), Qt::Key_Escape);
        QVERIFY(!screen.drawer());
        QVERIFY(!screen.state().selected);
    }

    // Month chips and agenda rows choose like week blocks; the agenda marks the chosen row.
    void chipsAndRowsChoose()
    {
        Page page;
        CalendarScreen& screen = page.show();
        AgendaList* list = screen.agenda()->findChild<AgendaList*>();
        const auto rows = list->rowRects();
        // The second row is chosen and the first serves as the unmarked one to compare with, so
        // two are needed.
        QVERIFY(rows.size() > 1);
        QTest::mouseClick(list, Qt::LeftButton, {}, rows[1].first.center());
        QCOMPARE(screen.state().selected->id, rows[1].second.id);
        const QImage marked = list->grab().toImage();
        // The same offset from the corner is sampled in both rows, so the colours compare like
        // with like.
        const QPoint inRow = rows[1].first.topLeft() + QPoint(4, 2);
        const QPoint inOtherRow = rows[0].first.topLeft() + QPoint(4, 2);
        QVERIFY(marked.pixelColor(inRow) != marked.pixelColor(inOtherRow));

        screen.setMode(u"Month"_s);
        CalendarMonthGrid* month = screen.gridPanel()->month();
        const auto chips = month->chipRects();
        QVERIFY(!chips.isEmpty());
        QTest::mouseClick(month, Qt::LeftButton, {}, chips.first().first.center().toPoint());
        QCOMPARE(screen.state().selected->id, chips.first().second.id);
        QCOMPARE(screen.drawer()->booking().id, chips.first().second.id);
        // Elsewhere in a cell nothing changes.
        QTest::mouseClick(month, Qt::LeftButton, {}, QPoint(month->width() / 14, month->height() - 4));
        // The click was at half of a seventh of the width, the middle of the first column, and 4
        // pixels above the bottom edge. In a grid 700 wide that is x = 50. The earlier choice has
        // to survive it.
        QCOMPARE(screen.state().selected->id, chips.first().second.id);
    }

    // Bookings that arrive while the book of earlier ones is still being made: only the newest book is
    // taken, and the page draws from it.
    void onlyTheNewestBookIsApplied()
    {
        Page page;
        page.show();
        QSignalSpy preparedFirst(&page.keeper(), &CalendarBookKeeper::prepared);
        page.crm.refresher().mergeBookings({booking(u"first"_s, u"2026-12-16T15:00:00Z"_s)});
        // A worker quick enough may have made the first list's book before the next list arrives.
        const bool firstMade = !preparedFirst.isEmpty();
        // A fresh spy, so a signal for the first list that has already arrived is not counted
        // below.
        QSignalSpy prepared(&page.keeper(), &CalendarBookKeeper::prepared);
        page.crm.refresher().mergeBookings({booking(u"second"_s, u"2026-12-16T16:00:00Z"_s)});
        // Until a book with the first booking is ready, the page must go on drawing the older one.
        // The check is skipped if either book may already be in use.
        if (!firstMade && !page.madeOfTheShownBookings())
            QVERIFY(!page.shownOnAnchorDay().contains(u"first"_s));
        // wait() needs a new signal and would time out if the one expected had already come, hence
        // the test for an empty spy first.
        QVERIFY(!prepared.isEmpty() || prepared.wait());
        // Leaves time for a superseded book to be announced too, which would raise the count above
        // 1.
        QTest::qWait(100);
        QCOMPARE(prepared.size(), 1);
        QVERIFY(page.keeper().book()->holds(page.crm.refresher().snapshot().bookings,
                                            page.tenant.data().preferences.timezone));
        QVERIFY(QTest::qWaitFor([&] { return page.shownOnAnchorDay().contains(u"second"_s); }));
        // Merging adds to the bookings held, so the newest book contains both.
        QVERIFY(page.shownOnAnchorDay().contains(u"first"_s));
    }

    // A page built while the book of newer bookings is being made draws the last book at once, then the
    // newer one; a page built before any book draws one made for it.
    void aPageBuiltBeforeItsBookDrawsAtOnceThenTheNewer()
    {
        Page page;
        page.crm.refresher().mergeBookings({booking(u"early"_s, u"2026-12-16T15:00:00Z"_s)});
        CalendarScreen& screen = page.show();
        // Read straight after show() with no waiting, so the screen must have had a book made
        // while it was being built.
        QVERIFY(page.shownOnAnchorDay().contains(u"early"_s));
        QVERIFY(!screen.gridPanel()->week()->columns()->placedBlocks().isEmpty());

        page.crm.refresher().mergeBookings({booking(u"late"_s, u"2026-12-16T16:00:00Z"_s)});
        delete page.screen;
        // The keeper is looked up by client and tenant, not by screen, so this second screen can
        // find the book the first one used.
        page.screen = new CalendarScreen({page.crm, page.hub, page.tenant, page.store}, &page.window);
        page.window.layout()->addWidget(page.screen);
        QVERIFY(page.shownOnAnchorDay().contains(u"early"_s));
        // The newer book may already be finished by now, and then "late" is rightly drawn, so its
        // absence is checked only while the keeper still holds the older book.
        if (!page.madeOfTheShownBookings())
            QVERIFY(!page.shownOnAnchorDay().contains(u"late"_s));
        QVERIFY(QTest::qWaitFor([&] { return page.shownOnAnchorDay().contains(u"late"_s); }));
    }

    void sessionEndOrAnotherAccountClosesTheDrawer()
    {
        Page page;
        CalendarScreen& screen = page.show();
        const CRMBooking booking = page.loadedBooking();
        // Selecting directly opens the drawer just as a click does, without needing the booking to
        // be in view.
        screen.select(booking);
        QVERIFY(screen.drawer());
        // Waits for the sign-out to finish, after which the drawer and selection have to be gone
        // and the signed-out notice has to replace the tiles.
        await(page.crm.session().signOut());
        QVERIFY(!screen.drawer());
        QVERIFY(!screen.state().selected);
        QVERIFY(screen.findChild<QWidget*>(u"calendar-signed-out"_s)->isVisible());
        QVERIFY(!screen.tiles()->isVisible());
        // The header's controls still move the page.
        const Instant before = screen.state().anchor;
        QTest::mouseClick(screen.findChild<QAbstractButton*>(u"calendar-next"_s), Qt::LeftButton);
        QVERIFY(screen.state().anchor > before);

        // Opens the drawer again, still signed out, so that the account change below has something
        // to close.
        screen.select(booking);
        QVERIFY(screen.drawer());
        // The drawer must close during this call, as nothing waits before the check.
        page.tenant.activate(u"someone@else.test"_s, nullptr);
        QVERIFY(!screen.drawer());
    }
};

// The test class is defined in a source file, so the moc output has to be included after it to
// supply its meta-object.
QUORVANE_TEST_MAIN(TestCalendarScreen)
#include "account/AccountSession.h"
#include "account/Refresher.h"
#include "tst_calendarscreen.moc"
