#include "account/CRM.h"
#include "mock-server/MockServer.h"
#include "platform/MockLogin.h"
#include "support/TestMain.h"

#include "ClientWorld.h"

#include <QThread>

#include <ctime>

using namespace quorvane;
using test::await;

namespace {

// CPU time of the calling thread, in seconds.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

// One website refresh against the mock account at scale 10,000 (10,000 shop customers and calls,
// 5,000 leads in 25 pages, 2,500 bookings). The server runs on a thread of its own, so the main
// thread's CPU time is the client's: building the requests, decoding what is decoded there and
// applying the results.
class WebsiteRefreshBenchmark : public QObject {
    Q_OBJECT

    QThread m_serverThread;
    QObject* m_serverHome = nullptr;
    mock::MockServer* m_server = nullptr;
    test::ClientWorld m_world;
    std::unique_ptr<CRM> m_crm;

private Q_SLOTS:
    void initTestCase()
    {
        m_serverThread.start();
        m_serverHome = new QObject;
        m_serverHome->moveToThread(&m_serverThread);
        QMetaObject::invokeMethod(
            m_serverHome,
            [this] {
                m_server = new mock::MockServer(mock::MockServer::Options{10000, {}, 200});
                m_server->listen(0);
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(m_server->port() != 0);

        auto settings = m_world.standardSettings();
        settings->setValue(QStringLiteral("crm.baseURL"), m_server->scenarioUrl(QStringLiteral("/website-login")).toString());
        settings->setValue(QStringLiteral("crm.email"), MockLogin::email());
        m_crm = m_world.client();
        await(m_crm->signIn(MockLogin::password()));
        QCOMPARE(m_crm->phase(), CRM::Phase::signedIn);
    }

    void cleanupTestCase()
    {
        m_crm.reset();
        QMetaObject::invokeMethod(m_serverHome, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_serverHome->deleteLater();
        m_serverThread.quit();
        m_serverThread.wait();
    }

    void websiteRefresh()
    {
        double mainThread = 0;
        int runs = 0;
        QBENCHMARK {
            const double start = threadSeconds();
            await(m_crm->refresh());
            mainThread += threadSeconds() - start;
            ++runs;
        }
        qInfo("main-thread CPU time per refresh (requests, decoding on the main thread, applying): %.1f ms",
              mainThread * 1000.0 / runs);
        QVERIFY(m_crm->issues().isEmpty());
        QCOMPARE(m_crm->shopCustomers().size(), 10000);
        QCOMPARE(m_crm->customers().size(), 5000);
        QCOMPARE(m_crm->calls().size(), 10000);
    }
};

QUORVANE_TEST_MAIN(WebsiteRefreshBenchmark)
#include "bench_websiterefresh.moc"
