/*
 * Drives the test window's calendar and stats pages with mouse and key events against a mock
 * account, and checks what they request, show and write. Each test builds a fresh World, takes a
 * restored or a signed-out CRM from it, puts one page over that CRM and the local store, and shows
 * the page before looking at its widgets. Widgets are looked up by object name, so a renamed
 * widget fails here too. Refreshes run asynchronously, so what they bring is awaited, while
 * choices a click writes to the store are compared at once.
 */
#include "account/MockAccount.h"
#include "account/Refresher.h"
#include "core/workspace/Store.h"
#include "kit/PlainButton.h"
#include "kit/SegmentedPicker.h"
#include "kit/SkeletonRows.h"
#include "support/TestMain.h"
#include "testwindow/SmoothCalendarView.h"
#include "testwindow/SmoothStats.h"
#include "testwindow/SmoothStatsView.h"

#include <QAbstractBarSeries>
#include <QAbstractButton>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QLabel>

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::StringLiterals;

namespace {

// Wednesday 16 December 2026, noon in Toronto.
const auto wednesdayNoon = Clock::TimePoint(std::chrono::seconds(1797440400));

// The mock account on that day, and the local store the pages write to.
struct World {
    // 1797440400 seconds is 17:00 UTC, which is noon in Toronto at UTC-5. Members are destroyed in
    // reverse order: the store first, then the mock, and the clock last.
    ManualClock clock{wednesdayNoon};
    MockAccount mock{{0, QDate(2026, 12, 16), 200}};
    Store store{QStringList{}};

    // Both accessors hand out references into the mock, so the World must outlive any page built
    // on them. The tests declare the World before the page, which destroys the page first.
    CRM& website() { return mock.restored(mock.websiteToken()); }
    CRM& signedOut() { return mock.client(); }
};

// A failed QVERIFY in a helper would only return from the helper and let the test run on, so
// qFatal ends the run instead. The fixed size keeps the layout the same for each test.
void show(QWidget& page)
{
    page.resize(1280, 900);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        qFatal("the page was never shown");
}

// A missing button ends the run with its name rather than passing a null widget to mouseClick.
void click(QWidget& page, const QString& objectName)
{
    auto* button = page.findChild<QAbstractButton*>(objectName);
    if (!button)
        qFatal("no button %s", qPrintable(objectName));
    QTest::mouseClick(button, Qt::LeftButton);
}

// isVisibleTo asks whether a label would be visible if the root were shown. Labels hidden inside
// the page are left out, while the state of windows above the root plays no part.
QStringList texts(const QWidget& root)
{
    QStringList shown;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root))
            shown.append(label->text());
    return shown;
}

// The prefix also fits the sheet's own button "booking-sheet-close", so the tests call this only
// while no sheet is shown.
QList<PlainButton*> cards(const QWidget& page)
{
    QList<PlainButton*> found;
    for (PlainButton* button : page.findChildren<PlainButton*>())
        if (button->objectName().startsWith(u"booking-"_s) && button->isVisibleTo(&page))
            found.append(button);
    return found;
}

} // namespace

// The test window's Calendar and Stats pages over the mock account.
class TestSmoothPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Showing the page and switching the mode ask nothing; each of the three buttons publishes the
    // anchor's month and refreshes once.
    void calendarLoadsTheMonthOnlyFromItsButtons()
    {
        World world;
        CRM& crm = world.website();
        SmoothCalendarView page(crm, world.store);
        show(page);
        auto* picker = page.findChild<SegmentedPicker*>();
        // Segment 1 is Month, as the next check proves. Switching back and forth afterwards covers
        // both directions of the mode change.
        QTest::mouseClick(picker->segment(1), Qt::LeftButton);
        QCOMPARE(page.mode(), u"Month"_s);
        QTest::mouseClick(picker->segment(0), Qt::LeftButton);
        QTest::mouseClick(picker->segment(1), Qt::LeftButton);
        // A pause gives an unwanted request time to reach the mock; without it the empty list
        // would prove little.
        QTest::qWait(50);
        QCOMPARE(world.mock.monthsAsked(), QStringList());
        QCOMPARE(crm.refresher().bookingMonth(), u"2026-12"_s);

        // Each step starts from the month the one before left: December back to November, forward
        // to December, over the year end to January 2027, then today's button returns to December
        // 2026. The order of the rows therefore matters.
        const QList<std::pair<QString, QString>> steps{{u"calendar-previous"_s, u"2026-11"_s},
                                                       {u"calendar-next"_s, u"2026-12"_s},
                                                       {u"calendar-next"_s, u"2027-01"_s},
                                                       {u"calendar-today"_s, u"2026-12"_s}};
        QStringList asked;
        for (const auto& [button, month] : steps) {
            click(page, button);
            QCOMPARE(crm.refresher().bookingMonth(), month);
            asked.append(month);
            // The whole list is compared, so a month asked twice fails as surely as one not asked.
            // Waiting for the refresh to end keeps the next click from falling into a refresh that
            // is still running.
            QTRY_COMPARE(world.mock.monthsAsked(), asked);
            QTRY_VERIFY(!crm.refresher().refreshing());
        }
        QCOMPARE(page.findChild<QLabel*>(u"calendar-title"_s)->text(), u"December 2026"_s);
    }

    // Skeleton rows stand in only while a refresh runs with no bookings held at all.
    void refreshingShowsSkeletonRowsOnlyWithoutBookings_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("no bookings") << true;
        QTest::newRow("bookings held") << false;
    }
    void refreshingShowsSkeletonRowsOnlyWithoutBookings()
    {
        QFETCH(bool, empty);
        World world;
        // Empties both booking endpoints together, so that neither can supply a booking to the
        // refresh. The delay decides how long the answers are held back.
        const auto answer = [&](int delay) {
            world.mock.server.setOverride(
                "GET", u"/api/client/calendar"_s,
                MockAccount::canned(200, "application/json", R"({"appointments":[]})", delay));
            world.mock.server.setOverride("GET", u"/api/v1/client/bookings"_s,
                                          MockAccount::canned(200, "application/json", R"({"data":[]})", delay));
        };
        // In the "no bookings" row the empty answers must be in place before the account is
        // restored, or the mock's own bookings would already be held. The other row restores first
        // and so starts with bookings.
        if (empty)
            answer(0);
        CRM& crm = world.website();
        QCOMPARE(crm.refresher().snapshot().bookings.isEmpty(), empty);
        SmoothCalendarView page(crm, world.store);
        show(page);
        // The delay of 400 keeps the refresh running past the 100 ms pause below, which is when
        // the page is inspected. Both rows now get empty answers, so the held bookings disappear
        // at the end.
        answer(400);
        // The result is kept and not awaited here, because the test has to look at the page in the
        // middle of the refresh.
        auto refreshing = crm.refresher().refresh();
        QVERIFY(crm.refresher().refreshing());
        QTest::qWait(100);
        const auto* skeleton = page.findChild<SkeletonRows*>();
        // The skeleton widget may not exist at all, so a null pointer counts the same as a hidden
        // one. The week grid is the opposite case: it must be absent, not merely hidden, while the
        // skeleton stands in.
        QCOMPARE(skeleton && skeleton->isVisible(), empty);
        QCOMPARE(page.findChild<QWidget*>(u"calendar-week"_s) != nullptr, !empty);
        QTRY_VERIFY(!crm.refresher().refreshing());
        QTRY_VERIFY(page.findChild<QWidget*>(u"calendar-week"_s));
        // The refresh brought no bookings: the grid follows.
        QTRY_VERIFY(cards(page).isEmpty());
    }

    void signedOutCalendarOffersTheAccount()
    {
        World world;
        SmoothCalendarView page(world.signedOut(), world.store);
        show(page);
        // Signed out, the page still draws its week grid beside the hint, and the connect button
        // leads to Settings through the store.
        QVERIFY(texts(page).contains(u"Sign in under Settings → Account to load your calendar."_s));
        QVERIFY(page.findChild<QWidget*>(u"calendar-week"_s));
        click(page, u"calendar-connect"_s);
        QCOMPARE(world.store.page(), u"Settings"_s);
    }

    // The sheet opens without blocking, and each way of closing it leaves nothing selected.
    void aCardOpensTheSheet()
    {
        World world;
        CRM& crm = world.website();
        SmoothCalendarView page(crm, world.store);
        show(page);
        QVERIFY(!texts(page).contains(u"Sign in under Settings → Account to load your calendar."_s));
        const QList<PlainButton*> shown = cards(page);
        QVERIFY(!shown.isEmpty());
        // Cuts the prefix off the object name: "booking-42" gives the id "42", to be compared with
        // the booking selected.
        const QString id = shown.first()->objectName().mid(u"booking-"_s.size());

        QTest::mouseClick(shown.first(), Qt::LeftButton);
        // These checks run straight after the click, with no waiting. A sheet opened through a
        // nested event loop would keep mouseClick from returning and the test from getting here.
        QVERIFY(page.selected());
        QCOMPARE(page.selected()->id, id);
        QDialog* sheet = page.sheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->width(), SmoothCalendarView::sheetWidth);
        QVERIFY(texts(*sheet).contains(u"CRM booking · read-only"_s));
        QVERIFY(texts(*sheet).contains(crmDateText(page.selected()->starts_at)));
        QTest::keyClick(sheet, Qt::Key_Escape);
        // The sheet may go away a little after the key press, so its end is awaited before the
        // selection is checked.
        QTRY_VERIFY(!page.sheet());
        QVERIFY(!page.selected());

        // The cards are looked up again rather than reusing the earlier list, in case the page has
        // built new buttons since.
        QTest::mouseClick(cards(page).first(), Qt::LeftButton);
        click(*page.sheet(), u"booking-sheet-close"_s);
        QTRY_VERIFY(!page.sheet());
        QVERIFY(!page.selected());
    }

    void reviewCustomersSetsTheFilterThenThePage()
    {
        World world;
        CRM& crm = world.website();
        SmoothStatsView page(crm, world.store);
        show(page);
        QVERIFY(page.findChild<QWidget*>(u"stats-leads-chart"_s));
        QVERIFY(page.findChild<QWidget*>(u"stats-bookings-chart"_s));
        // The expected text comes from the same function the figure is named for, so this checks
        // that the label shows it for the loaded customers; the counting itself is tested in
        // TestSmoothStats.
        QCOMPARE(page.findChild<QLabel*>(u"stats-oil-overdue"_s)->text(),
                 QString::number(SmoothStats::oilOverdue(crm.refresher().snapshot().shopCustomers, Instant::now())));

        // Both signals append to one list, which makes their order comparable: the filter has to
        // be set before the page changes, so that the Leads page opens already filtered.
        QStringList writes;
        connect(&world.store, &Store::filterChanged, this,
                [&](const QString& filter) { writes.append(u"filter "_s + filter); });
        connect(&world.store, &Store::pageChanged, this,
                [&](const QString& name) { writes.append(u"page "_s + name); });
        click(page, u"stats-review-customers"_s);
        QCOMPARE(writes, (QStringList{u"filter Shop customers"_s, u"page Leads"_s}));
    }

    // A refresh's figures are made away from the main thread; only the panels whose figures changed
    // are drawn again.
    void statsFollowOnlyWhatChanged()
    {
        World world;
        CRM& crm = world.website();
        SmoothStatsView page(crm, world.store);
        show(page);
        // The pointer is kept to prove at the end that the leads chart is still the same widget
        // after three refreshes.
        const QWidget* leads = page.findChild<QWidget*>(u"stats-leads-chart"_s);
        QVERIFY(leads && page.findChild<QWidget*>(u"stats-bookings-chart"_s));
        // With the calendar endpoint empty for the whole test, the bars can come only from the
        // bookings that answer() sends.
        world.mock.server.setOverride("GET", u"/api/client/calendar"_s,
                                      MockAccount::canned(200, "application/json", R"({"appointments":[]})"));
        const auto answer = [&](const QByteArray& bookings) {
            world.mock.server.setOverride(
                "GET", u"/api/v1/client/bookings"_s,
                MockAccount::canned(200, "application/json", "{\"data\":[" + bookings + "]}"));
            // Waiting covers the refresh alone. The figures are made afterwards on another thread,
            // so the bars still need QTRY_COMPARE.
            test::await(crm.refresher().refresh());
        };
        const QByteArray first = R"({"id":"b1","status":"confirmed","starts_at":"2026-12-01T15:00:00Z"})";
        const QByteArray second = R"({"id":"b2","status":"confirmed","starts_at":"2026-12-02T15:00:00Z"})";
        const QByteArray third = R"({"id":"b3","status":"pending","starts_at":"2026-12-03T15:00:00Z"})";
        // Finds the chart anew on each call, since it may have been replaced or removed. Each bar
        // set's sum is one status's count. The cast relies on the first series being a bar series.
        const auto bars = [&] {
            QList<qreal> counts;
            auto* chart = page.findChild<QChartView*>(u"stats-bookings-chart"_s);
            const auto* series = static_cast<QAbstractBarSeries*>(chart->chart()->series().constFirst());
            for (const QBarSet* set : series->barSets())
                counts.append(set->sum());
            return counts;
        };
        answer(first + ',' + second + ',' + third);
        // b1 and b2 are confirmed and b3 is pending, hence 2 and 1. Leaving out b2 below gives 1
        // and 1.
        QTRY_COMPARE(bars(), (QList<qreal>{2, 1}));
        // The same statuses with other counts: the chart shown takes them.
        const QWidget* bookings = page.findChild<QWidget*>(u"stats-bookings-chart"_s);
        answer(first + ',' + third);
        QTRY_COMPARE(bars(), (QList<qreal>{1, 1}));
        QCOMPARE(page.findChild<QWidget*>(u"stats-bookings-chart"_s), bookings);
        // An empty array makes the body {"data":[]}. The snapshot is empty as soon as the refresh
        // ends, but the text replaces the chart only when the new figures arrive.
        answer({});
        QVERIFY(crm.refresher().snapshot().bookings.isEmpty());
        QTRY_VERIFY(texts(page).contains(u"No loaded bookings."_s));
        QVERIFY(!page.findChild<QWidget*>(u"stats-bookings-chart"_s));
        QCOMPARE(page.findChild<QWidget*>(u"stats-leads-chart"_s), leads);
    }

    void emptyListsOpenTheirPages()
    {
        World world;
        SmoothStatsView page(world.signedOut(), world.store);
        show(page);
        const QStringList shown = texts(page);
        QVERIFY(shown.contains(u"No loaded leads to chart."_s));
        QVERIFY(shown.contains(u"No loaded bookings."_s));
        QCOMPARE(page.findChild<QLabel*>(u"stats-oil-overdue"_s)->text(), u"0"_s);
        // Opening Leads from here ends with the filter "All", unlike the review button, which
        // narrows the list to shop customers.
        click(page, u"stats-open-leads"_s);
        QCOMPARE(world.store.page(), u"Leads"_s);
        QCOMPARE(world.store.filter(), u"All"_s);
        click(page, u"stats-open-calendar"_s);
        QCOMPARE(world.store.page(), u"Calendar"_s);
    }
};

// A class with Q_OBJECT defined in a source file needs its moc output included in that same file,
// after the class.
QUORVANE_TEST_MAIN(TestSmoothPages)
#include "tst_smoothpages.moc"
