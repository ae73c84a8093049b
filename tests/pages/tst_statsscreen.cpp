/*
 * Builds the Stats page against a mock account server and compares its labels with the figures the
 * page reports, then tries the time chart by itself. The page tests restore a session on a
 * CallsFixture, hand its CRM, hub and stores to a StatsScreen, and wait for the signed-in widget
 * before reading labels by object name. Canned answers have to be set before the session is
 * restored, because the refreshed snapshot is read right after it. The chart test needs no
 * account: it gives a TimeBarChart two sets of bars in turn and reads back its labels and axes.
 */
#include "kit/RollingFigure.h"
#include "pages/PageContext.h"
#include "pages/stats/StatsScreen.h"
#include "pages/stats/TimeBarChart.h"
#include "support/TestMain.h"

#include "CallsFixture.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLabel>
#include <QValueAxis>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
using test::await;

namespace {

// The default name is a null string, which findChildren() takes as no filter: texts(screen)
// gathers the labels of the whole page, nested ones included, while a name such as "kpi-value"
// narrows it to the tiles.
QStringList texts(const QWidget& root, const QString& objectName = {})
{
    QStringList shown;
    for (const QLabel* label : root.findChildren<QLabel*>(objectName))
        shown.append(label->text());
    return shown;
}

} // namespace

// The Stats page over a website session on the mock server.
class StatsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheFiguresAndLeavesWithTheSession()
    {
        test::CallsFixture world;
        // A website session, because the checks below need shop customers and catalogue usage.
        CRM& crm = world.mock.restored(world.mock.websiteToken());
        // Declared after the fixture, so the screen is destroyed before the hub and stores it was
        // given.
        StatsScreen screen({crm, world.hub, world.tenant, world.store});
        screen.resize(1280, 900);
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget*>(u"stats-signed-in"_s));
        // A copy, so it keeps the first period's numbers after setDays() changes the page's own.
        // The expected texts come from these figures: the test proves that the labels agree with
        // them, not that the counting is right.
        const stats::Figures figures = screen.figures();
        // With zeros or empty lists the comparisons below could agree without showing much, so the
        // fixture must yield data first.
        QVERIFY(figures.calls > 0 && figures.bookings > 0 && figures.shopCustomers > 0 && !figures.usage.isEmpty());
        // Comparing whole lists also fixes the number and order of the tiles. The last one adds
        // two counts: 3 overdue and 2 due soon would read "5".
        QCOMPARE(
            texts(screen, u"kpi-value"_s),
            (QStringList{QString::number(figures.leads), QString::number(figures.calls),
                         QString::number(figures.bookings), QString::number(figures.due.overdue + figures.due.soon)}));
        const QStringList all = texts(screen);
        QVERIFY(all.contains(u"%1 overdue"_s.arg(figures.due.overdue)));
        QVERIFY(all.contains(u"%1 customers from ALLDATA"_s.arg(figures.shopCustomers)));
        QVERIFY(all.contains(u"%1 · %2"_s.arg(figures.groups.first().label).arg(figures.groups.first().count)));
        // The bars stand on a time axis labelled once the plot has its width.
        auto* chart = screen.findChild<TimeBarChart*>(u"stats-leads-and-calls-chart"_s);
        QVERIFY(chart);
        QCOMPARE(chart->bars(), figures.bars);
        QTRY_VERIFY(!chart->labels().isEmpty());

        // Another period keeps the tiles, and the figures that change roll to their new value.
        const QList<RollingFigure*> tiles = screen.findChildren<RollingFigure*>(u"kpi-value"_s);
        screen.setDays(7);
        // Tried again on each turn, with the figures read afresh. The null check stands first so
        // that first() is not called on an empty list while the signed-in part is absent.
        QTRY_VERIFY(screen.findChild<QWidget*>(u"stats-signed-in"_s) != nullptr
                    && texts(screen, u"kpi-value"_s).first() == QString::number(screen.figures().leads));
        // Compares pointers, so tiles rebuilt with the right numbers would still fail.
        QCOMPARE(screen.findChildren<RollingFigure*>(u"kpi-value"_s), tiles);
        QTRY_VERIFY(std::none_of(tiles.begin(), tiles.end(), [](RollingFigure* tile) { return tile->rolling(); }));

        await(crm.session().signOut());
        QTRY_VERIFY(screen.findChild<QWidget*>(u"stats-signed-out"_s));
        // No retry here: once the signed-out part shows, the signed-in part must already be gone.
        QVERIFY(!screen.findChild<QWidget*>(u"stats-signed-in"_s));
        QVERIFY(texts(screen).contains(u"Sign in to see your stats"_s));
    }

    void emptyListsShowTheirSentences()
    {
        test::CallsFixture world;
        world.mock.server.setOverride("GET", u"/api/v1/client/calls"_s,
                                      test::MockAccount::canned(200, "application/json", R"({"data":[]})"));
        world.mock.server.setOverride("GET", u"/api/v1/client/customers"_s,
                                      test::MockAccount::canned(200, "application/json", R"({"data":[]})"));
        world.mock.server.setOverride("GET", u"/api/v1/client/bookings"_s,
                                      test::MockAccount::canned(200, "application/json", R"({"data":[]})"));
        CRM& crm = world.signedIn();
        // Makes sure the canned answers reached the snapshot before the page is judged on them.
        QVERIFY(crm.refresher().snapshot().calls.isEmpty() && crm.refresher().snapshot().customers.isEmpty()
                && crm.refresher().snapshot().bookings.isEmpty());
        StatsScreen screen({crm, world.hub, world.tenant, world.store});
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget*>(u"stats-signed-in"_s));
        const QStringList all = texts(screen);
        QVERIFY(all.contains(u"No leads or calls in this period."_s));
        QVERIFY(all.contains(u"No bookings in this period."_s));
        // A native session loads neither shop customers nor the catalogue.
        QVERIFY(all.contains(u"0 customers from ALLDATA"_s));
        QVERIFY(all.contains(u"Usage appears once invoices are linked to catalog items."_s));
        QCOMPARE(texts(screen, u"kpi-value"_s), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        QVERIFY(all.contains(u"0 overdue"_s));
        // Nothing due: the count axis says 0 and no scale above it.
        const auto* due = screen.findChild<QWidget*>(u"stats-due"_s)->findChild<QChartView*>();
        // value(0) gives null when there is no horizontal axis, and the cast gives null for an
        // axis of another type, so the next check catches both.
        auto* counts = qobject_cast<QCategoryAxis*>(due->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(counts);
        QCOMPARE(counts->categoriesLabels(), QStringList{u"0"_s});
    }

    // New bars go into the chart shown: its count axis follows the highest stack, its labels the new days.
    void timeChartTakesNewBars()
    {
        stats::TimeBars bars = stats::TimeBars::over(QDate(2026, 3, 1), QDate(2026, 3, 7), stats::Bucket::day, 1);
        bars.add(0, QDate(2026, 3, 3), 2);
        TimeBarChart chart({{u"Leads"_s, Qt::blue}}, bars, 200);
        chart.resize(700, 200);
        chart.show();
        QTRY_COMPARE(chart.labels().constFirst(), u"Mar 1"_s);
        stats::TimeBars later = stats::TimeBars::over(QDate(2026, 4, 1), QDate(2026, 4, 7), stats::Bucket::day, 1);
        // A stack of 40 after one of 2, so an axis still scaled for the old bars would fall short.
        later.add(0, QDate(2026, 4, 2), 40);
        chart.setBars(later);
        QCOMPARE(chart.bars(), later);
        // Checked without waiting, unlike the first labels: the plot already has its width, so
        // setBars() must relabel at once.
        QCOMPARE(chart.labels().constFirst(), u"Apr 1"_s);
        const QList<QAbstractAxis*> counts = chart.chart()->axes(Qt::Vertical);
        // New bars must not leave a second count axis beside the first.
        QCOMPARE(counts.size(), 1);
        QVERIFY(qobject_cast<QValueAxis*>(counts.constFirst())->max() >= 40);
        // One horizontal and one vertical axis; a series not attached to an axis is not scaled by
        // it.
        QCOMPARE(chart.chart()->series().constFirst()->attachedAxes().size(), 2);
    }
};

QUORVANE_TEST_MAIN(StatsScreenTest)
#include "account/AccountSession.h"
#include "account/Refresher.h"
#include "tst_statsscreen.moc"
