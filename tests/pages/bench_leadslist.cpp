#include "pages/PageContext.h"
#include "pages/leads/LeadsListModel.h"
#include "pages/leads/LeadsScreen.h"
#include "support/Fastest.h"
#include "support/TestMain.h"

#include "account/MockAccount.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "platform/MemoryKeychain.h"
#include "platform/Settings.h"
#include "support/FakeSoundPlayer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace quorvane;

// The Leads page over a website session at scale 10,000: 10,000 shop customers and 5,000 website
// leads merged, scored and filtered each time the page is built. Figures are printed, not asserted.
class LeadsListBenchmark : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;
    QTemporaryDir m_folder;
    std::unique_ptr<Settings> m_settings;
    test::FakeSoundPlayer m_sound;
    MemoryKeychain m_keychain;
    std::unique_ptr<TenantStore> m_tenant;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<LiveHub> m_hub;

    std::unique_ptr<LeadsScreen> page()
    {
        auto screen = std::make_unique<LeadsScreen>(PageContext{m_mock->crm(), *m_hub, *m_tenant, *m_store});
        screen->resize(1280, 860);
        screen->show();
        // Laid out (the layout requests are posted events) and painted once.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        screen->grab();
        return screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_mock = std::make_unique<test::MockAccount>(mock::MockServer::Options{10000, {}, 200});
        m_mock->restored(m_mock->websiteToken());
        QCOMPARE(m_mock->crm().refresher().snapshot().shopCustomers.size(), 10000);
        m_settings = Settings::atPath(m_folder.filePath(QStringLiteral("hub.ini")));
        m_tenant = std::make_unique<TenantStore>();
        m_store = std::make_unique<Store>(QStringList{});
        m_hub = std::make_unique<LiveHub>(*m_settings, m_sound, m_keychain);
        test::await(m_hub->rebuild(ClientData::of(m_mock->crm())));
        page(); // fonts, icons and styles are loaded once, as in the running application
    }

    void opensAtOnce()
    {
        qsizetype leads = 0;
        int shown = 0;
        const double fastest = test::fastestOf([this] { return page(); },
                                               [&](const LeadsScreen& screen) {
                                                   leads = screen.all().size();
                                                   shown = screen.model()->rowCount();
                                               });
        QCOMPARE(shown, 300);
        qInfo("page over %lld leads built, laid out and painted in %.1f ms", qlonglong(leads), fastest);
    }

    // A search typed letter by letter recomputes the list from the whole of it on every key.
    void searchesAsTyped()
    {
        const auto screen = page();
        QElapsedTimer timer;
        timer.start();
        const QString text = QStringLiteral("brake");
        for (qsizetype length = 1; length <= text.size(); ++length)
            screen->searchField()->setText(text.left(length));
        qInfo("five search keystrokes in %lld ms", timer.elapsed());
    }

    // The page scrolled top to bottom in 100 steps, each painting the page as it then stands.
    void scrolls()
    {
        const auto screen = page();
        QScrollBar* bar = screen->findChild<QScrollArea*>()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QList<qint64> steps;
        QElapsedTimer timer;
        for (int step = 0; step <= 100; ++step) {
            timer.start();
            bar->setValue(bar->maximum() * step / 100);
            screen->grab();
            steps.append(timer.nsecsElapsed());
        }
        std::sort(steps.begin(), steps.end());
        qInfo("scroll steps: median %.2f ms, slowest %.2f ms", double(steps.at(steps.size() / 2)) / 1e6,
              double(steps.last()) / 1e6);
    }
};

QUORVANE_TEST_MAIN(LeadsListBenchmark)
#include "bench_leadslist.moc"
