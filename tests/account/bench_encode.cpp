/*
 * Measures how fast the snapshot is turned into JSON and checks that it survives the round trip.
 * initTestCase fills the snapshot from a signed-in client's refresh, and the benchmark slot then
 * reads it without touching the client.
 */
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CachedSnapshot.h"
#include "account/Refresher.h"
#include "platform/MockLogin.h"
#include "support/TestMain.h"

#include "ClientWorld.h"
#include "support/ThreadedMock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

using namespace quorvane;
using test::await;

// The response cache's snapshot of a website refresh at scale 10,000, encoded as the cache writes it.
class EncodeBenchmark : public QObject {
    Q_OBJECT

    test::ThreadedMock m_mock{{10000, {}, 200}};
    test::ClientWorld m_world;
    // Empty until initTestCase fills it; snapshot() dereferences it unchecked, relying on Qt Test
    // running no slot after a failed initTestCase.
    std::optional<CachedSnapshot> m_snapshot;

private Q_SLOTS:
    void initTestCase()
    {
        auto settings = m_world.standardSettings();
        settings->setValue(QStringLiteral("crm.baseURL"), m_mock.base(QStringLiteral("/website-login")));
        settings->setValue(QStringLiteral("crm.email"), MockLogin::email());
        // Local, so the client settles and is deleted when this function ends, before any timing
        // starts.
        auto crm = m_world.client();
        await(crm->session().signIn(MockLogin::password()));
        QCOMPARE(crm->refresher().snapshot().shopCustomers.size(), 10000);
        // Filled by position, so this order must match the order of the fields in CachedSnapshot.
        m_snapshot = CachedSnapshot{crm->refresher().snapshot().customers,
                                    crm->refresher().snapshot().bookings,
                                    crm->refresher().snapshot().shopCustomers,
                                    crm->refresher().snapshot().liveCatalog,
                                    crm->refresher().snapshot().companyName,
                                    crm->refresher().snapshot().leadTotal,
                                    crm->refresher().lastRefresh()};
    }

    void snapshot()
    {
        const CachedSnapshot& snapshot = *m_snapshot;

        constexpr int rounds = 20;
        qint64 best = std::numeric_limits<qint64>::max();
        qsizetype bytes = 0;
        QBENCHMARK_ONCE
        {
            for (int round = 0; round < rounds; ++round) {
                QElapsedTimer timer;
                timer.start();
                const QByteArray text = json::encode(snapshot);
                // The clock is read before text goes out of scope, so freeing the bytes is not
                // counted.
                best = std::min(best, timer.nsecsElapsed());
                bytes = text.size();
            }
        }
        // For example, 5,000,000 bytes in 10,000,000 ns come to 5 MB / 0.01 s = 500 MB/s.
        qInfo("snapshot of %.1f MB encoded at %.0f MB/s (best of %d)", double(bytes) / 1e6,
              double(bytes) / 1e6 / (double(best) / 1e9), rounds);
        // What is written reads back as the same lists.
        QVERIFY(json::decode<CachedSnapshot>(json::encode(snapshot)) == snapshot);
    }
};

QUORVANE_TEST_MAIN(EncodeBenchmark)
#include "bench_encode.moc"
