/*
 * Times JSON decoding into typed records against a bare parse of the same answers. Qt Test runs
 * initTestCase first; it signs a client in to the mock server and stores the raw bodies in three
 * lists. Each test slot then hands one list to compare, which works on bodies already in memory,
 * so no download time enters the figures.
 */
#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "platform/MockLogin.h"
#include "support/TestMain.h"

#include "ClientWorld.h"
#include "support/ThreadedMock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

using namespace quorvane;
using test::await;

// The strict decode of the three largest answers of a refresh at scale 10,000 (10,000 shop customers
// and calls, 5,000 leads in 25 pages) against the parser's own parse of the same bytes, both on warm
// buffers. The figure is the ratio of the two times: 1 would be a decode that costs nothing beyond
// the parse.
class DecodeBenchmark : public QObject {
    Q_OBJECT

    test::ThreadedMock m_mock{{10000, {}, 200}};
    test::ClientWorld m_world;
    // Declared after the world and the server, so it is destroyed first: its deleter settles
    // pending requests, and its environment points into the world.
    test::Client m_crm;
    QList<QByteArray> m_shop;
    QList<QByteArray> m_calls;
    QList<QByteArray> m_leads;

    template <class T>
    void compare(const char* answer, const QList<QByteArray>& bodies)
    {
        constexpr int rounds = 12;
        qint64 parse = std::numeric_limits<qint64>::max();
        qint64 decode = parse;
        qint64 release = parse;
        qint64 bytes = 0;
        for (const QByteArray& body : bodies)
            bytes += body.size();
        std::vector<T> records;
        // Room for one record per body, so push_back never reallocates inside the timed decode;
        // clear() below keeps the capacity for the next round.
        records.reserve(size_t(bodies.size()));
        QElapsedTimer timer;
        // The block runs once; the repetition is the loop's, which keeps the shortest time of each
        // step.
        QBENCHMARK_ONCE
        {
            for (int round = 0; round < rounds; ++round) {
                timer.start();
                for (const QByteArray& body : bodies)
                    json::Document::parse(body);
                parse = std::min(parse, timer.nsecsElapsed());

                timer.start();
                for (const QByteArray& body : bodies)
                    records.push_back(json::decode<T>(body));
                decode = std::min(decode, timer.nsecsElapsed());

                // Destroying the records is timed apart, so the decode figure covers only building
                // them.
                timer.start();
                records.clear();
                release = std::min(release, timer.nsecsElapsed());
            }
        }
        // With parse at 10 ms, decode at 20 ms and release at 5 ms, the ratios are 10 / 20 = 0.50
        // and 10 / 25 = 0.40.
        qInfo("%s: %.1f MB; parse %.2f ms, decode %.2f ms: decode at %.2f of the parse's speed "
              "(%.2f with the records released on the same thread, %.2f ms)",
              answer, double(bytes) / 1e6, double(parse) / 1e6, double(decode) / 1e6, double(parse) / double(decode),
              double(parse) / double(decode + release), double(release) / 1e6);
    }

private Q_SLOTS:
    void initTestCase()
    {
        auto settings = m_world.standardSettings();
        settings->setValue(QStringLiteral("crm.baseURL"), m_mock.base(QStringLiteral("/website-login")));
        settings->setValue(QStringLiteral("crm.email"), MockLogin::email());
        m_crm = m_world.client();
        await(m_crm->session().signIn(MockLogin::password()));
        QCOMPARE(m_crm->session().phase(), CRMPhase::signedIn);

        m_shop.append(await(m_crm->websiteRequest(QStringLiteral("GET"),
                                                  QStringLiteral("/crm/customers?portal=client&window=all")))
                          .body);
        m_calls.append(await(m_crm->send(QStringLiteral("GET"), QStringLiteral("/calls"))).body);
        for (int page = 1; page <= 25; ++page)
            m_leads.append(
                await(m_crm->websiteRequest(QStringLiteral("GET"), QStringLiteral("/workspace?page=%1").arg(page)))
                    .body);
    }

    void shopCustomers() { compare<QList<ShopCustomer>>("shop customers", m_shop); }
    // The calls answer wraps its list in an envelope, while the shop customers arrive as a bare
    // list, so the type given must match the body.
    void calls() { compare<CRMEnvelope<QList<CRMCall>>>("calls", m_calls); }
    void leads() { compare<WebsiteWorkspace>("leads (25 pages)", m_leads); }
};

QUORVANE_TEST_MAIN(DecodeBenchmark)
#include "bench_decode.moc"
