#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/Vault.h"
#include "platform/MockLogin.h"
#include "support/GapProbe.h"
#include "support/TestMain.h"

#include "ClientWorld.h"
#include "support/ThreadedMock.h"

#include <QTemporaryDir>

#include <algorithm>
#include <map>

using namespace quorvane;
using test::await;

// Refreshes against the mock account at scale 10,000 (10,000 shop customers and calls, 5,000 leads
// in 25 pages, 2,500 bookings) with the response cache on, through both interfaces. A 1 ms timer on
// the main thread notes every gap between its ticks: the longest is the longest time the window
// could not have drawn a frame. The server runs on a thread of its own.
class RefreshStallBenchmark : public QObject {
    Q_OBJECT

    test::ThreadedMock m_mock{{10000, {}, 200}};
    QTemporaryDir m_folder;
    std::unique_ptr<Vault> m_vault;
    // By scenario prefix: one signed-in client per interface, each with a keychain and settings of its
    // own (both logins are the same account, so a shared keychain would start one with the other's
    // session).
    std::map<QString, std::unique_ptr<test::ClientWorld>> m_worlds;
    std::map<QString, test::Client> m_clients;

private Q_SLOTS:
    void initTestCase()
    {
        m_vault = std::make_unique<Vault>(m_folder.filePath(QStringLiteral("store")));
        for (const QString& prefix : {QStringLiteral("/website-login"), QString()}) {
            auto& world = m_worlds[prefix] = std::make_unique<test::ClientWorld>();
            auto settings = world->standardSettings();
            settings->setValue(QStringLiteral("crm.baseURL"), m_mock.base(prefix));
            settings->setValue(QStringLiteral("crm.email"), MockLogin::email());
            auto crm = world->client(); // an empty keychain: nothing starts by itself
            crm->refresher().setCacheVault(m_vault.get());
            // The sign-in's own refresh fills the lists, so every measured refresh replaces full ones.
            await(crm->session().signIn(MockLogin::password()));
            QCOMPARE(crm->session().phase(), CRMPhase::signedIn);
            m_clients[prefix] = std::move(crm);
        }
    }

    void refreshStall_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("website interface") << QStringLiteral("/website-login");
        QTest::newRow("client interface") << QString();
    }
    void refreshStall()
    {
        QFETCH(QString, prefix);
        CRM* crm = m_clients.at(prefix).get();

        constexpr int refreshes = 3;
        double longestGap = 0;
        double slowest = 0;
        QBENCHMARK_ONCE
        {
            for (int run = 0; run < refreshes; ++run) {
                test::GapProbe probe;
                probe.start();
                // Until the snapshot is sealed: the refresh task ends only then.
                await(crm->refresher().refresh());
                longestGap = std::max(longestGap, probe.longest());
                slowest = std::max(slowest, probe.elapsed());
            }
        }
        qInfo("%s: longest main-thread block %.1f ms over %d refreshes; slowest refresh %.0f ms",
              QTest::currentDataTag(), longestGap, refreshes, slowest);
        QVERIFY(crm->refresher().snapshot().issues.isEmpty());
        QVERIFY(crm->refresher().snapshot().customers.size() >= 5000);
        QCOMPARE(crm->refresher().snapshot().calls.size(), 10000);
    }
};

QUORVANE_TEST_MAIN(RefreshStallBenchmark)
#include "bench_refreshstall.moc"
