#include "account/MockAccount.h"
#include "account/Refresher.h"
#include "hub/ProspectEngine.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace quorvane;

// One scoring pass over the shop customers of the mock account at scale 10,000, as the hub runs it
// every minute on the main thread, with a tenth of the customers carrying contact records. A pass
// must stay well under one 16 ms frame.
class ProspectsBenchmark : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;
    QList<ShopCustomer> m_customers;
    ContactLog m_contacts;
    Instant m_now;

private Q_SLOTS:
    void initTestCase()
    {
        m_mock = std::make_unique<test::MockAccount>(mock::MockServer::Options{10000, {}, 200});
        const CRM& crm = m_mock->signedIn(QStringLiteral("/website-login"));
        m_customers = crm.refresher().snapshot().shopCustomers;
        QCOMPARE(m_customers.size(), 10000);

        m_now = Instant::now();
        for (qsizetype i = 0; i < m_customers.size(); i += 10) {
            // Alternately a recent contact (blocked by the gap) and an older one (counted only).
            const double daysAgo = (i / 10) % 2 == 0 ? 20 : 150;
            m_contacts.insert(m_customers[i].id, ContactRecord{{m_now.advanced(-daysAgo * 86400)}, std::nullopt});
        }
    }

    void prospects()
    {
        // One pass to warm the thread pool and the allocator, as the minute's pass finds them after the
        // first, then enough passes for a median that a busy moment cannot move.
        constexpr int rounds = 25;
        QList<Prospect> result = ProspectEngine::prospects(m_customers, {}, m_contacts, ProspectRules{}, m_now);
        QList<double> passes;
        QBENCHMARK_ONCE
        {
            for (int round = 0; round < rounds; ++round) {
                result.clear();
                QElapsedTimer timer;
                timer.start();
                result = ProspectEngine::prospects(m_customers, {}, m_contacts, ProspectRules{}, m_now);
                passes.append(double(timer.nsecsElapsed()) / 1e6);
            }
        }
        // The median and the fastest: a busy machine stretches single passes, not the work of one.
        std::sort(passes.begin(), passes.end());
        qInfo("one pass over %lld customers keeping %lld: median %.2f ms, fastest %.2f ms (%lld passes)",
              qlonglong(m_customers.size()), qlonglong(result.size()), passes[passes.size() / 2], passes.first(),
              qlonglong(passes.size()));
        QVERIFY(!result.isEmpty());
        QVERIFY(std::is_sorted(result.cbegin(), result.cend(),
                               [](const Prospect& a, const Prospect& b) { return a.score > b.score; }));
        QVERIFY(std::any_of(result.cbegin(), result.cend(), [](const Prospect& p) { return p.blocked.has_value(); }));
    }
};

QUORVANE_TEST_MAIN(ProspectsBenchmark)
#include "bench_prospects.moc"
