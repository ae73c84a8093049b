/*
 * Tests the workspace window's rules without the window: row height, the data status bar's texts,
 * time zone lookup and the timed clearing of notices. The first three are functions that depend on
 * their arguments and, for an unknown zone, on the system's. NoticeClearer runs on real timers, so
 * its tests measure elapsed time and leave margins for timers that fire early or late.
 */
#include "support/TestMain.h"
#include "testwindow/NoticeClearer.h"
#include "testwindow/WorkspaceRules.h"

#include <QElapsedTimer>

using namespace quorvane;
using namespace quorvane::workspace;
using namespace std::chrono_literals;

// QTest data columns store their values in QVariant, which needs both types declared as metatypes
// before addColumn and QFETCH name them.
Q_DECLARE_METATYPE(quorvane::workspace::BarText::Dot)
Q_DECLARE_METATYPE(quorvane::workspace::BarState)

namespace {

// No refresh time is set here, so the bar's refreshed line stays empty unless a test adds one.
BarState bar(bool signedIn, bool demo, const QMap<QString, QString>& issues = {})
{
    BarState state;
    state.signedIn = signedIn;
    state.demo = demo;
    state.issues = issues;
    return state;
}

} // namespace

class TestWorkspaceRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowHeightFollowsTheSidebar_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("row");
        // The height less 230 is shared by nine rows with 6 taken off each, then kept between 39
        // and 53. 760 gives about 52.9, just under the top; 761 gives 531 / 9 - 6 = 53 exactly;
        // 635 gives 405 / 9 - 6 = 39 exactly. 980 and 300 fall outside and are held at the limits.
        QTest::newRow("760") << 760.0 << (760.0 - 230.0) / 9.0 - 6.0;
        QTest::newRow("700") << 700.0 << (700.0 - 230.0) / 9.0 - 6.0;
        QTest::newRow("761 reaches the top") << 761.0 << 53.0;
        QTest::newRow("980") << 980.0 << 53.0;
        QTest::newRow("635 at the bottom") << 635.0 << 39.0;
        QTest::newRow("300") << 300.0 << 39.0;
    }
    void rowHeightFollowsTheSidebar()
    {
        QFETCH(double, height);
        QFETCH(double, row);
        QCOMPARE(rowHeight(height), row);
    }

    void barSaysWhatTheDataIs_data()
    {
        QTest::addColumn<BarState>("state");
        QTest::addColumn<BarText::Dot>("dot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        const QString offline = u"Sign in to load your account. Local workspace only."_qs;
        QTest::newRow("signed out") << bar(false, false) << BarText::Dot::blue << u"Data status · Offline"_qs
                                    << offline;
        QTest::newRow("live") << bar(true, false) << BarText::Dot::green << u"Data status · Live"_qs << QString();
        // Bookings is expected before Leads although it is listed second here, because the detail
        // goes by source name and not by the order of entry.
        const QMap<QString, QString> issues{{u"Leads"_qs, u"timed out"_qs}, {u"Bookings"_qs, u"HTTP 500"_qs}};
        QTest::newRow("partial, sorted by source")
            << bar(true, false, issues) << BarText::Dot::orange << u"Data status · Partial"_qs
            << u"Bookings: HTTP 500 · Leads: timed out"_qs;
        // Demo data changes the title alone: signed out, the dot and the detail are the same as
        // without it. The next row shows the same for issues, which still turn the dot orange.
        QTest::newRow("demo signed out") << bar(false, true) << BarText::Dot::blue << u"Data status · SAMPLE"_qs
                                         << offline;
        QTest::newRow("demo with issues") << bar(true, true, issues) << BarText::Dot::orange
                                          << u"Data status · SAMPLE"_qs << u"Bookings: HTTP 500 · Leads: timed out"_qs;
    }
    void barSaysWhatTheDataIs()
    {
        QFETCH(BarState, state);
        QFETCH(BarText::Dot, dot);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        const BarText text = barText(state, QTimeZone::utc());
        QCOMPARE(text.dot, dot);
        QCOMPARE(text.title, title);
        QCOMPARE(text.detail, detail);
        QVERIFY(text.refreshed.isEmpty());
    }

    void refreshLineShowsTheTimeInTheZone()
    {
        // 2026-03-02 15:04:05 UTC is 10:04:05 in Toronto.
        const Instant moment = Instant::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(15, 4, 5), QTimeZone::utc()));
        BarState state = bar(true, false);
        state.lastRefresh = moment;
        QCOMPARE(barText(state, zone(u"America/Toronto"_qs)).refreshed,
                 u"Refreshed 10:04:05 AM · Updates every 60s"_qs);
        // The same moment is now shown in UTC, and a running refresh replaces the note about the
        // update interval.
        state.refreshing = true;
        QCOMPARE(barText(state, QTimeZone::utc()).refreshed, u"Refreshed 3:04:05 PM · Updating…"_qs);
    }

    void unknownZoneIsTheSystemZone()
    {
        // An unknown name and an empty one both fall back to the system zone, so a caller gets a
        // usable zone either way.
        QCOMPARE(zone(u"Mars/Olympus"_qs), QTimeZone::systemTimeZone());
        QCOMPARE(zone(QString()), QTimeZone::systemTimeZone());
        QCOMPARE(zone(u"America/Toronto"_qs).id(), QByteArray("America/Toronto"));
    }

    void noticeStaysItsFullTimeAfterEachNewText()
    {
        QString notice = u"first"_qs;
        QElapsedTimer clock;
        qint64 clearedAt = -1;
        // The callback refers to the notice, the clock and clearedAt, so these are declared before
        // the clearer and outlive it.
        NoticeClearer clearer(
            [&] {
                notice.clear();
                clearedAt = clock.elapsed();
            },
            500ms);
        clock.start();
        clearer.follow(notice);
        QTest::qWait(300);
        notice = u"second"_qs;
        const qint64 secondAt = clock.elapsed();
        clearer.follow(notice);
        // About 650 ms have passed since the first text, past its 500 ms, but only 350 ms since
        // the second, which is due at about 800 ms.
        QTest::qWait(350); // the first text's time is over; the second's is not
        QCOMPARE(notice, u"second"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(notice.isEmpty(), 1000);
        // Timers may fire a little early; the full time runs from the second text.
        QVERIFY2(clearedAt - secondAt >= 450, qPrintable(QString::number(clearedAt - secondAt)));
    }

    void sameTextAgainDoesNotExtend()
    {
        int clears = 0;
        QElapsedTimer clock;
        qint64 clearedAt = -1;
        NoticeClearer clearer(
            [&] {
                ++clears;
                clearedAt = clock.elapsed();
            },
            400ms);
        clock.start();
        clearer.follow(u"saved"_qs);
        QTest::qWait(250);
        // The same text arrives again at about 250 ms. Clearing stays due at about 400 ms; a
        // restarted timer would fire at about 650 ms, and the limit of 600 below tells the two
        // apart.
        clearer.follow(u"saved"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(clears, 1, 1000);
        QVERIFY2(clearedAt < 600, qPrintable(QString::number(clearedAt)));
    }

    void emptyTextStopsTheClearing()
    {
        int clears = 0;
        NoticeClearer clearer([&] { ++clears; }, 100ms);
        clearer.follow(u"saved"_qs);
        clearer.follow(QString());
        // Waits well past the 100 ms after which "saved" would have been cleared, to show that the
        // empty text cancelled it.
        QTest::qWait(250);
        QCOMPARE(clears, 0);
    }
};

QUORVANE_TEST_MAIN(TestWorkspaceRules)
#include "tst_workspacerules.moc"
