#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "account/web/Browser.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/SegmentedPicker.h"
#include "platform/FreedMemory.h"
#include "platform/MockLogin.h"
#include "support/FakeAudioPlayer.h"
#include "support/GapProbe.h"
#include "support/TestMain.h"
#include "support/ThreadedMock.h"
#include "support/WindowFigures.h"
#include "testwindow/CallsModel.h"
#include "testwindow/SmoothAssistant.h"
#include "testwindow/WorkspaceView.h"

#include "../account/ClientWorld.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

#include <algorithm>

using namespace quorvane;
using test::await;
using namespace Qt::StringLiterals;

namespace {

// The calendar page in its month view: a page switch of its own.
const QString calendarMonth = u"Calendar · Month"_s;

} // namespace

// The test workspace window as the self-test modes show it, 1540 × 980 with the chat dock open and,
// after the first refresh, a chat of the 200 messages kept, over
// the website interface of the mock account at scale 10,000 (10,000 shop customers and calls, 5,000
// leads, 2,500 bookings) with the response cache on; the server runs on a thread of its own. A 1 ms
// timer on the main thread notes the longest time the window could not have drawn a frame. Figures are
// printed, not asserted; what is asserted is that each step showed what it should.
class WorkspaceWindowBenchmark : public QObject {
    Q_OBJECT

    test::ThreadedMock m_mock{{10000, {}, 200}};
    test::ClientWorld m_world;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<TenantStore> m_tenant;
    std::unique_ptr<Browser> m_browser;
    std::unique_ptr<CallsModel> m_calls;
    test::Client m_crm;
    std::unique_ptr<WorkspaceView> m_view;

    WorkspaceController& controller() { return m_view->controller(); }

    // Waits until the refresh has ended and its snapshot is sealed, then lets the window follow it.
    void refresh()
    {
        await(m_crm->refresher().refresh());
        test::settle();
    }

    // Shows `page` as a sidebar press does; the month view is the calendar with its picker on "Month".
    void show(const QString& page)
    {
        if (page == calendarMonth) {
            show(u"Calendar"_s);
            chooseMonth();
            return;
        }
        if (m_store->page() != page)
            controller().choosePage(*pageNamed(page));
    }
    QWidget* chooseMonth()
    {
        auto* picker = m_view->page()->findChild<SegmentedPicker*>();
        picker->segment(1)->click();
        return m_view->page()->findChild<QWidget*>(u"calendar-month"_s);
    }

    // So that a function run on its own has the account loaded too; in the full run the measured sign-in
    // comes first and this does nothing.
    void signedIn()
    {
        if (m_crm->session().phase() == CRMPhase::signedIn)
            return;
        await(m_crm->session().signIn(MockLogin::password()));
        test::settle();
        QCOMPARE(m_crm->session().phase(), CRMPhase::signedIn);
    }

    static QStringList pages()
    {
        QStringList names;
        for (const NavigationPage& page : navigation)
            names.append(page.name.toString());
        names.insert(names.indexOf(u"Calendar"_s) + 1, calendarMonth);
        return names;
    }
    static void addPageRows()
    {
        QTest::addColumn<QString>("page");
        for (const QString& page : pages())
            QTest::newRow(qPrintable(page)) << page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // As the application starts.
        FreedMemory::keepReturnable();
        auto settings = m_world.standardSettings();
        settings->setValue(u"crm.baseURL"_s, m_mock.base(u"/website-login"_s));
        settings->setValue(u"crm.email"_s, MockLogin::email());
        m_store = std::make_unique<Store>(QStringList{});
        m_tenant = std::make_unique<TenantStore>();
        m_browser = std::make_unique<Browser>();
        m_calls = std::make_unique<CallsModel>([] { return std::make_unique<test::FakeAudioPlayer>(); });
        m_crm = m_world.client();
        m_crm->refresher().setCacheVault(m_store->vault());
        m_view = std::make_unique<WorkspaceView>(*m_store, *m_crm, *m_tenant, *m_browser, *m_calls);
        m_view->resize(1540, 980);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        controller().assistant().setDock(true);
        test::settle();
    }

    void cleanupTestCase() { m_view.reset(); }

    // The sign-in's own refresh fills every list at once; four more bring the same answers again.
    void refreshesAndMemory()
    {
        const double empty = test::residentMegabytes();
        test::GapProbe probe;
        probe.start();
        await(m_crm->session().signIn(MockLogin::password()));
        test::settle();
        const double signIn = probe.longest();
        QCOMPARE(m_crm->session().phase(), CRMPhase::signedIn);
        QCOMPARE(m_crm->refresher().snapshot().shopCustomers.size(), 10000);
        QCOMPARE(m_crm->refresher().snapshot().customers.size(), 5000);
        QVERIFY(m_crm->refresher().snapshot().issues.isEmpty());
        const double first = test::residentMegabytes();
        // From here on the owner's chat holds as many messages as are kept.
        for (int question = 0; question < SmoothAssistant::savedMessages / 2; ++question)
            controller().assistant().ask(u"stats"_s, *m_crm, nullptr, true);
        QCOMPARE(controller().assistant().messages().size(), SmoothAssistant::savedMessages);
        test::settle();
        double longest = 0;
        for (int run = 2; run <= 5; ++run) {
            probe.start();
            refresh();
            longest = std::max(longest, probe.longest());
        }
        const double fifth = test::residentMegabytes();
        QVERIFY(!controller().assistant().activity().isEmpty());
        qInfo("sign-in and its refresh on \"Tevo\": longest main-thread block %.1f ms", signIn);
        qInfo("refreshes 2 to 5 on \"Tevo\": longest main-thread block %.1f ms", longest);
        qInfo("resident memory: %.0f MB signed out, %.0f MB after the first refresh (+%.0f), %.0f MB after the "
              "fifth (%+.1f %%)",
              empty, first, first - empty, fifth, (fifth - first) / first * 100);
    }

    void refreshOnEachPage_data() { addPageRows(); }
    // Three refreshes with the page shown; each brings the same answers as the one before.
    void refreshOnEachPage()
    {
        QFETCH(QString, page);
        signedIn();
        show(page);
        test::settle();
        double longest = 0;
        for (int run = 0; run < 3; ++run) {
            test::GapProbe probe;
            probe.start();
            refresh();
            longest = std::max(longest, probe.longest());
        }
        QCOMPARE(m_crm->refresher().snapshot().shopCustomers.size(), 10000);
        qInfo("refresh on \"%s\": longest main-thread block %.1f ms over 3 refreshes", qPrintable(page), longest);
    }

    void pageSwitch_data() { addPageRows(); }
    // From the page above this one in the sidebar, settled, to this one: the time to its first painted
    // frame, and the longest block until the page has loaded what it loads.
    void pageSwitch()
    {
        QFETCH(QString, page);
        signedIn();
        // As the sidebar is gone down: from the page above, which is left behind in the switch.
        const QStringList all = pages();
        const QString before = all.at((all.indexOf(page) + all.size() - 1) % all.size());
        show(u"Tevo"_s);
        show(before);
        test::settle(1000);
        test::GapProbe probe;
        probe.start();
        QWidget* shown = nullptr;
        if (page == calendarMonth) {
            shown = chooseMonth();
        } else {
            show(page);
            shown = m_view->page();
        }
        QVERIFY(shown);
        // The change's first frame is the fade's, over the page's area; the page draws itself as it ends.
        const test::FirstPaint first(shown->parentWidget(), probe);
        const test::FirstPaint paint(shown, probe, test::notUnderAFade(shown));
        QVERIFY(test::runUntil([&] { return first.painted() && paint.painted(); }, 10000));
        test::settle(1500);
        const double longest = probe.longest();
        QCOMPARE(m_store->page(), page == calendarMonth ? u"Calendar"_s : page);
        if (page == u"Calls")
            QVERIFY(m_calls->records().size() > 0);
        qInfo("switch to \"%s\": first frame after %.1f ms, the page drawn live after %.1f ms, longest main-thread "
              "block %.1f ms",
              qPrintable(page), first.at(), paint.at(), longest);
    }

    void keystrokes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::newRow("records search") << u"Leads"_s << u"records-search"_s;
        QTest::newRow("command palette") << u"Tevo"_s << u"palette-field"_s;
        QTest::newRow("products search") << u"Products & Services"_s << u"products-search"_s;
    }
    // "mar" typed into the field and taken back, one key at a time, each followed by what it sets off
    // (the records search filters after its quiet time).
    void keystrokes()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        signedIn();
        show(page);
        test::settle();
        if (field == u"palette-field") {
            controller().assistant().setPalette(true);
            test::settle();
        }
        QLineEdit* edit = nullptr;
        for (auto* candidate : m_view->findChildren<QLineEdit*>(field))
            if (candidate->isVisible())
                edit = candidate;
        QVERIFY(edit);
        edit->setFocus();
        QList<double> gaps;
        const auto key = [&](auto typed) {
            test::GapProbe probe;
            probe.start();
            QTest::keyClick(edit, typed);
            test::settle();
            gaps.append(probe.longest());
        };
        for (const char letter : {'m', 'a', 'r'})
            key(letter);
        QCOMPARE(edit->text(), u"mar"_s);
        if (field == u"records-search") {
            auto* list = m_view->page()->findChild<QListView*>(u"records-list"_s);
            QVERIFY(list->model()->rowCount() < 15002);
        }
        for (int n = 0; n < 3; ++n)
            key(Qt::Key_Backspace);
        QVERIFY(edit->text().isEmpty());
        if (field == u"palette-field")
            controller().assistant().setPalette(false);
        QStringList texts;
        for (const double gap : gaps)
            texts.append(QString::number(gap, 'f', 1));
        qInfo("keystrokes in %s: longest main-thread block per key %s ms (slowest %.1f)", qPrintable(field),
              qPrintable(texts.join(u", "_s)), *std::max_element(gaps.begin(), gaps.end()));
    }
};

QUORVANE_TEST_MAIN(WorkspaceWindowBenchmark)
#include "bench_workspacewindow.moc"
