#include "account/CRM.h"
#include "pages/PageContext.h"
#include "pages/calls/CallsListModel.h"
#include "pages/calls/CallsScreen.h"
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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace quorvane;

// The Calls page over a website session at scale 10,000: 10,000 calls, 5,000 leads and 10,000 shop
// customers among whom the callers' names are looked up.
class CallsListBenchmark : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;
    QTemporaryDir m_folder;
    std::unique_ptr<Settings> m_settings;
    test::FakeSoundPlayer m_sound;
    MemoryKeychain m_keychain;
    std::unique_ptr<TenantStore> m_tenant;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<LiveHub> m_hub;

    std::unique_ptr<CallsScreen> page()
    {
        auto screen = std::make_unique<CallsScreen>(PageContext{m_mock->crm(), *m_hub, *m_tenant, *m_store});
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
        QCOMPARE(m_mock->crm().refresher().snapshot().calls.size(), 10000);
        m_settings = Settings::atPath(m_folder.filePath(QStringLiteral("hub.ini")));
        m_tenant = std::make_unique<TenantStore>();
        m_store = std::make_unique<Store>(QStringList{});
        m_hub = std::make_unique<LiveHub>(*m_settings, m_sound, m_keychain);
        test::await(m_hub->rebuild(ClientData::of(m_mock->crm())));
        page(); // fonts, icons and styles are loaded once, as in the running application
    }

    void opensAtOnce()
    {
        int rows = 0;
        const double fastest = test::fastestOf([this] { return page(); },
                                               [&](const CallsScreen& screen) { rows = screen.model()->rowCount(); });
        qInfo("page with %d rows built, laid out and painted in %.1f ms", rows, fastest);
        QVERIFY(rows > 5000);
    }

    // A scroll from top to bottom in 200 jumps, each showing rows not drawn before: nineteen steps in
    // twenty should repaint the rows in view within a frame; the figures are printed, not asserted.
    void scrollsWithinAFrame()
    {
        const auto screen = page();
        QScrollArea* area = screen->findChild<QScrollArea*>();
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY(bar->maximum() > 300000);
        test::printScrollSteps(*area, *screen->list()->viewport(), screen->size());
    }
};

QUORVANE_TEST_MAIN(CallsListBenchmark)
#include "bench_callslist.moc"
