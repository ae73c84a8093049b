#include "../account/ClientWorld.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "hub/LiveHub.h"
#include "kit/AKpi.h"
#include "kit/DrawerSlot.h"
#include "kit/PageFade.h"
#include "kit/RollingFigure.h"
#include "pages/calls/CallDrawer.h"
#include "pages/calls/CallsScreen.h"
#include "platform/MockLogin.h"
#include "shell/Palette.h"
#include "shell/TevoRoot.h"
#include "shell/ToastView.h"
#include "support/FakeSoundPlayer.h"
#include "support/GapProbe.h"
#include "support/TestMain.h"
#include "support/ThreadedMock.h"
#include "support/WindowFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

using namespace quorvane;
using namespace Qt::StringLiterals;
using test::await;

// The main window's transitions at 1540 × 980, signed in to the website interface of the mock account
// at scale 10,000 (10,000 shop customers and calls, 5,000 leads, 2,500 bookings), the server on a thread
// of its own. A 1 ms timer on the main thread notes the longest time the window could not have drawn a
// frame while each transition ran, from the moment it started to its end. Figures are printed; what is
// asserted is that each transition ended where it should.
class MotionBenchmark : public QObject {
    Q_OBJECT

    test::ThreadedMock m_mock{{10000, {}, 200}};
    test::ClientWorld m_world;
    std::unique_ptr<Settings> m_settings;
    test::FakeSoundPlayer m_sound;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<TenantStore> m_tenant;
    test::Client m_crm;
    std::unique_ptr<TevoRoot> m_root;

    LiveHub& hub() { return m_root->controller().hub(); }
    ShellState& shell() { return m_root->controller().shell(); }

    // What a transition costs: `start` and the window's first frame after it (the new page or drawer
    // built, laid out and drawn: that is the view's own cost), then the longest gap between frames
    // until `done` holds, and apart the longest over the frames just after, which show the view itself
    // where it ended.
    struct Cost {
        double firstFrame = 0;
        double longest = 0;
        double end = 0;
    };
    Cost during(const std::function<void()>& start, const std::function<bool()>& done)
    {
        Cost cost;
        QElapsedTimer clock;
        clock.start();
        start();
        m_root->repaint();
        cost.firstFrame = double(clock.nsecsElapsed()) / 1e6;
        test::GapProbe probe;
        probe.start();
        const bool ended = test::runUntil(done, 2000);
        probe.stop();
        if (!ended)
            qWarning("the transition did not end");
        cost.longest = probe.longest();
        probe.start();
        test::runUntil([] { return false; }, 60);
        probe.stop();
        cost.end = probe.longest();
        return cost;
    }
    static void report(const QString& what, const Cost& cost)
    {
        qInfo("%-34s first frame %6.1f ms, then longest frame gap %5.1f ms, at its end %5.1f ms", qPrintable(what),
              cost.firstFrame, cost.longest, cost.end);
    }
    bool pageFading() const { return PageFade::running(*m_root->screen()->parentWidget()) != nullptr; }
    void showPage(const QString& page)
    {
        m_store->setPage(page);
        QVERIFY(test::runUntil([this] { return !pageFading(); }, 2000));
        test::settle();
    }

private Q_SLOTS:
    void initTestCase()
    {
        applyDarkAppearance(*qApp);
        auto standard = m_world.standardSettings();
        standard->setValue(u"crm.baseURL"_s, m_mock.base(u"/website-login"_s));
        standard->setValue(u"crm.email"_s, MockLogin::email());
        m_settings = m_world.standardSettings();
        m_store = std::make_unique<Store>(QStringList{});
        m_tenant = std::make_unique<TenantStore>();
        m_crm = m_world.client();
        m_root = std::make_unique<TevoRoot>(*m_store, *m_crm, *m_tenant, *m_settings, m_sound, m_world.keychain);
        m_root->resize(1540, 980);
        m_root->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
        await(m_crm->session().signIn(MockLogin::password()));
        test::settle(1500);
        QCOMPARE(m_crm->session().phase(), CRMPhase::signedIn);
        QCOMPARE(m_crm->refresher().snapshot().shopCustomers.size(), 10000);
        shell().setChatOpen(true);
        test::settle();
    }

    void cleanupTestCase() { m_root.reset(); }

    // From the moment the new page is built and shown to the end of its fade: the build itself is the
    // page's own cost.
    void pageFade_data()
    {
        QTest::addColumn<QString>("page");
        for (const char* page : {"Leads", "Calls", "Possible Customers", "Calendar", "Stats", "Tevo"})
            QTest::newRow(page) << QString::fromUtf8(page);
    }
    void pageFade()
    {
        QFETCH(QString, page);
        showPage(u"Settings"_s);
        QWidget* shown = nullptr;
        const Cost cost = during(
            [&] {
                m_store->setPage(page);
                shown = m_root->screen();
            },
            [&] { return !pageFading(); });
        report(u"page fade into "_s + page, cost);
        QCOMPARE(m_root->screen(), shown);
        QCOMPARE(shown->pos(), QPoint(0, 0));
    }

    void drawerSlide()
    {
        showPage(u"Calls"_s);
        auto* calls = qobject_cast<CallsScreen*>(m_root->screen());
        QVERIFY(calls);
        QVERIFY(!m_crm->refresher().snapshot().calls.isEmpty());
        DrawerSlot& slot = calls->drawerSlot();
        report(u"call drawer slides in"_s, during([&] { calls->select(m_crm->refresher().snapshot().calls.front()); },
                                                  [&] { return !slot.entering(); }));
        QVERIFY(calls->drawer());
        QCOMPARE(calls->drawer()->geometry().right(), calls->rect().right());
        report(u"call drawer slides out"_s, during([&] { calls->closeDrawer(); }, [&] { return !slot.leaving(); }));
        QVERIFY(!calls->drawer());
    }

    void sideChatSlide()
    {
        showPage(u"Leads"_s);
        Presence& chat = m_root->sideChat();
        report(u"side chat slides out over Leads"_s,
               during([&] { shell().setChatOpen(false); }, [&] { return !chat.moving(); }));
        report(u"side chat slides in over Leads"_s,
               during([&] { shell().setChatOpen(true); }, [&] { return !chat.moving(); }));
        QVERIFY(chat.shown());
        QCOMPARE(chat.value(), 1.0);
    }

    void rollingTile()
    {
        showPage(u"Products & Services"_s);
        auto* tile = m_root->screen()->findChild<AKpi*>();
        QVERIFY(tile);
        const QString before = tile->figure()->text();
        const QString after = QString::number(before.toLongLong() + 1);
        report(u"key figure rolls"_s,
               during([&] { tile->setValue(after); }, [&] { return !tile->figure()->rolling(); }));
        QCOMPARE(tile->figure()->text(), after);
    }

    void toastSlide()
    {
        showPage(u"Calls"_s);
        auto* toast = m_root->findChild<ToastView*>();
        report(u"toast slides up"_s,
               during([&] { hub().setToast(u"Refreshing…"_s); }, [&] { return !toast->presence().moving(); }));
        QVERIFY(toast->isVisible());
        report(u"toast slides down"_s,
               during([&] { hub().setToast(std::nullopt); }, [&] { return !toast->presence().moving(); }));
        QVERIFY(!toast->isVisible());
    }
};

QUORVANE_TEST_MAIN(MotionBenchmark)
#include "bench_motion.moc"
