#include "../account/ClientWorld.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/json/JsonCodec.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "platform/FreedMemory.h"
#include "platform/MockLogin.h"
#include "shell/MainWindow.h"
#include "shell/Palette.h"
#include "shell/TevoRoot.h"
#include "support/FakeSoundPlayer.h"
#include "support/GapProbe.h"
#include "support/TestMain.h"
#include "support/ThreadedMock.h"
#include "support/WindowFigures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <vector>

using namespace quorvane;
using test::await;

namespace {

// The middle of the values (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A gap's length and the most processor time the main thread spent within one gap, in milliseconds:
// on a loaded machine the first also holds the waits for a core, the second does not.
struct Gap {
    double wall = 0;
    double busy = 0;
};

Gap gapOf(const test::GapProbe& probe) { return {probe.longest(), probe.busiest()}; }

double longestWall(const QList<Gap>& gaps)
{
    double longest = 0;
    for (const Gap& gap : gaps)
        longest = std::max(longest, gap.wall);
    return longest;
}

double longestBusy(const QList<Gap>& gaps)
{
    double longest = 0;
    for (const Gap& gap : gaps)
        longest = std::max(longest, gap.busy);
    return longest;
}

double medianWall(const QList<Gap>& gaps)
{
    std::vector<double> walls;
    for (const Gap& gap : gaps)
        walls.push_back(gap.wall);
    return median(walls);
}

} // namespace

// The real main window (root view, hub, pages, the side chat open) signed in through the website
// interface to the mock account at scale 10,000 (10,000 shop customers and calls, 5,000 leads,
// 2,500 bookings) with the response cache on. A 1 ms timer on the main thread notes every gap between
// its ticks: the longest is the longest time the window could not have drawn a frame. The server runs
// on a thread of its own. Prints its figures; checks only that the lists loaded.
class WindowBenchmark : public QObject {
    Q_OBJECT

    test::ThreadedMock m_mock{{10000, {}, 200}};
    test::ClientWorld m_world;
    test::FakeSoundPlayer m_sound;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Store> m_store;
    test::Client m_crm;
    std::unique_ptr<TenantStore> m_tenant;
    std::unique_ptr<MainWindow> m_window;
    TevoRoot* m_root = nullptr;
    bool m_measured = false;

    LiveHub& hub() { return m_root->controller().hub(); }

public:
    WindowBenchmark()
    {
        // Some twenty refreshes and as many page switches, each waited out: longer than a test function's
        // usual five minutes on a busy machine.
        qputenv("QTEST_FUNCTION_TIMEOUT", "900000");
    }

private:
    // One refresh and whatever the window does with it, until the hub's pass after it has run and the
    // pages have had time to follow; gives the longest gap.
    Gap refresh()
    {
        const auto before = hub().lastAutoCheck();
        test::GapProbe probe;
        probe.start();
        await(m_crm->refresher().refresh());
        if (!test::runUntil([&] { return hub().lastAutoCheck() != before; }, 20000))
            qWarning("the hub did not follow the refresh");
        test::settle(500);
        return gapOf(probe);
    }

    struct Switch {
        Gap gap;
        double firstFrame = -1; // the first frame of the change: the fade's over the page area
        double pageDrawn = -1;  // the page drawing itself, which a fade leaves until it ends
    };
    // Runs `change` and gives the longest gap until the window settled, and the ends of the first frame
    // that painted in `area()` and of the first that painted `page()` (both may only exist after it).
    template <class Change, class Area, class Page>
    Switch switchTo(Change change, Area area, Page page)
    {
        test::GapProbe probe;
        probe.start();
        change();
        const test::FirstPaint first(area(), probe);
        const test::FirstPaint drawn(page(), probe, test::notUnderAFade(page()));
        if (!test::runUntil([&] { return first.at() >= 0 && drawn.at() >= 0; }, 5000))
            qWarning("no frame painted the switch");
        test::settle(600);
        return {gapOf(probe), first.at(), drawn.at()};
    }

    // Types into a field and takes it back, one keystroke at a time; gives each keystroke's longest gap.
    QList<Gap> typeInto(QLineEdit* field)
    {
        field->setFocus(Qt::OtherFocusReason);
        QList<Gap> gaps;
        const auto key = [&](Qt::Key code) {
            test::GapProbe probe;
            probe.start();
            QTest::keyClick(field, code, Qt::NoModifier);
            test::settle(40);
            gaps.append(gapOf(probe));
        };
        for (const Qt::Key letter : {Qt::Key_O, Qt::Key_I, Qt::Key_L})
            key(letter);
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Backspace);
        return gaps;
    }

    // The search and filter fields the page shows now, the command palette's among them when it is open.
    QList<QLineEdit*> searchFields() const
    {
        QList<QLineEdit*> fields;
        for (QLineEdit* field : m_root->findChildren<QLineEdit*>()) {
            if (field->isVisible() && field->objectName().endsWith(u"-search"))
                fields.append(field);
        }
        return fields;
    }

    void report(const QString& page, QList<Gap>& refreshGaps)
    {
        for (QLineEdit* field : searchFields()) {
            const QList<Gap> gaps = typeInto(field);
            qInfo("  keystrokes in %s on %s: median %.1f ms, longest %.1f ms (busy at most %.1f ms)",
                  qPrintable(field->objectName()), qPrintable(page), medianWall(gaps), longestWall(gaps),
                  longestBusy(gaps));
        }
        refreshGaps.append(refresh());
        qInfo("  refresh on %s: longest gap %.1f ms (busy %.1f ms)", qPrintable(page), refreshGaps.last().wall,
              refreshGaps.last().busy);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // As the application starts.
        FreedMemory::keepReturnable();
        applyDarkAppearance(*qApp);
        m_settings = m_world.standardSettings();
        m_settings->setValue(QStringLiteral("crm.baseURL"), m_mock.base(QStringLiteral("/website-login")));
        m_settings->setValue(QStringLiteral("crm.email"), MockLogin::email());
        m_store = std::make_unique<Store>(QStringList{});
        QVERIFY(m_store->vault());
        m_crm = m_world.client();
        m_crm->refresher().setCacheVault(m_store->vault());
        m_tenant = std::make_unique<TenantStore>();
        m_window = std::make_unique<MainWindow>(*m_settings);
        m_root = new TevoRoot(*m_store, *m_crm, *m_tenant, *m_settings, m_sound, m_world.keychain);
        m_window->setContent(m_root);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        test::settle(300);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_crm.reset();
    }

    void window()
    {
        // The benchmark runs its body twice, the first time to warm up; the window is measured once.
        QBENCHMARK_ONCE
        {
            if (std::exchange(m_measured, true))
                break;
            const double empty = test::residentMegabytes();
            m_store->setPage(QStringLiteral("Leads"));
            test::settle(300);
            // The first refresh is the sign-in's own.
            test::GapProbe first;
            first.start();
            const auto before = hub().lastAutoCheck();
            await(m_crm->session().signIn(MockLogin::password()));
            QCOMPARE(m_crm->session().phase(), CRMPhase::signedIn);
            QVERIFY(test::runUntil([&] { return !m_crm->refresher().refreshing() && hub().lastAutoCheck() != before; },
                                   60000));
            test::settle(1500);
            const Gap firstGap = gapOf(first);
            const double afterFirst = test::residentMegabytes();
            const double answers = double(json::encode(m_crm->refresher().snapshot().customers).size()
                                          + json::encode(m_crm->refresher().snapshot().calls).size()
                                          + json::encode(m_crm->refresher().snapshot().bookings).size()
                                          + json::encode(m_crm->refresher().snapshot().shopCustomers).size()
                                          + json::encode(m_crm->refresher().snapshot().liveCatalog).size())
                                   / 1e6;

            QList<Gap> gaps;
            for (int run = 0; run < 3; ++run)
                gaps.append(refresh());
            qInfo("refresh with the Leads page and the side chat open: longest gap %.1f ms over 3 refreshes "
                  "(each: %.1f, %.1f, %.1f ms; busy %.1f, %.1f, %.1f ms); the sign-in's first refresh %.1f ms "
                  "(busy %.1f ms)",
                  longestWall(gaps), gaps[0].wall, gaps[1].wall, gaps[2].wall, gaps[0].busy, gaps[1].busy, gaps[2].busy,
                  firstGap.wall, firstGap.busy);
            refresh();
            test::settle(1500);
            const double afterFifth = test::residentMegabytes();
            qInfo("resident memory: empty session %.0f MB, after the first refresh %.0f MB, after the fifth %.0f MB "
                  "(%.0f%% of the first); above the empty session %.0f MB = %.1f x the %.1f MB of decoded answers",
                  empty, afterFirst, afterFifth, 100.0 * afterFifth / afterFirst, afterFifth - empty,
                  (afterFifth - empty) / answers, answers);

            QList<Gap> switchGaps;
            QList<Gap> refreshGaps;
            for (const NavigationPage& entry : navigation) {
                const QString page = entry.name.toString();
                if (page == m_store->page())
                    m_store->setPage(QStringLiteral("Tevo"));
                test::settle(400);
                const Switch shown = switchTo([&] { m_store->setPage(page); },
                                              [&] { return m_root->screen()->parentWidget(); },
                                              [&] { return m_root->screen(); });
                switchGaps.append(shown.gap);
                qInfo("switch to %s: longest gap %.1f ms (busy %.1f ms), first frame after %.1f ms, the page drawn "
                      "live after %.1f ms",
                      qPrintable(page), shown.gap.wall, shown.gap.busy, shown.firstFrame, shown.pageDrawn);
                report(page, refreshGaps);
                if (page != u"Calendar")
                    continue;
                auto* month = m_root->screen()->findChild<QAbstractButton*>(QStringLiteral("calendar-mode-month"));
                QVERIFY(month);
                const Switch monthShown = switchTo([&] { month->click(); }, [&] { return m_root->screen(); },
                                                   [&] { return m_root->screen(); });
                switchGaps.append(monthShown.gap);
                qInfo("switch to Calendar Month: longest gap %.1f ms (busy %.1f ms), first frame after %.1f ms",
                      monthShown.gap.wall, monthShown.gap.busy, monthShown.firstFrame);
                report(QStringLiteral("Calendar Month"), refreshGaps);
            }
            // The command palette's filter field, over a page.
            m_store->setPage(QStringLiteral("Leads"));
            test::settle(400);
            m_root->controller().shell().setPalette(true);
            test::settle(300);
            auto* paletteField = m_root->findChild<QLineEdit*>(QStringLiteral("palette-field"));
            QVERIFY(paletteField);
            const QList<Gap> keys = typeInto(paletteField);
            qInfo("  keystrokes in the command palette on Leads: median %.1f ms, longest %.1f ms (busy at most %.1f "
                  "ms)",
                  medianWall(keys), longestWall(keys), longestBusy(keys));
            m_root->controller().shell().setPalette(false);
            qInfo("page switches: median %.1f ms, longest %.1f ms (busy at most %.1f ms); refreshes on the pages: "
                  "median %.1f ms, longest %.1f ms (busy at most %.1f ms)",
                  medianWall(switchGaps), longestWall(switchGaps), longestBusy(switchGaps), medianWall(refreshGaps),
                  longestWall(refreshGaps), longestBusy(refreshGaps));
        }
        QVERIFY(m_crm->refresher().snapshot().issues.isEmpty());
        QVERIFY(m_crm->refresher().snapshot().customers.size() >= 5000);
        QCOMPARE(m_crm->refresher().snapshot().calls.size(), 10000);
        QCOMPARE(m_crm->refresher().snapshot().shopCustomers.size(), 10000);
        QVERIFY(!hub().feed().isEmpty());
        QVERIFY(!hub().prospects().isEmpty());
    }
};

QUORVANE_TEST_MAIN(WindowBenchmark)
#include "bench_window.moc"
