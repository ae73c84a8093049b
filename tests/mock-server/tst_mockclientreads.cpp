/*
 * Reads the mock server's answers with the account client's record types and compares the number
 * of records, and some values, with the fixture the server holds. One server is started and signed
 * in to twice before the first test, and all tests share it and its two sets of headers. Each
 * table row brings its own decoding function behind a common signature, so a single test body can
 * check answers of unrelated types.
 */
#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "core/json/JsonCodec.h"
#include "support/StubServer.h"
#include "support/TestMain.h"

#include <algorithm>
#include <functional>
#include <memory>

using namespace quorvane;
using mock::Fixture;
using test::StubServer;

// How many records the account client reads from an answer body; throws what its decoder throws.
using ClientRead = std::function<qsizetype(const QByteArray&)>;
// Lets a test table store the function in a QVariant. The macro has to stand outside every
// namespace and before the first use as a column.
Q_DECLARE_METATYPE(ClientRead)

namespace {

template <class T>
ClientRead envelopedList()
{
    return [](const QByteArray& body) { return json::decode<CRMEnvelope<QList<T>>>(body).data.size(); };
}

// A single record has no count, so 1 stands for "decoded without throwing", and rows using this
// expect 1.
template <class T>
ClientRead envelopedRecord()
{
    return [](const QByteArray& body) {
        json::decode<CRMEnvelope<T>>(body);
        return qsizetype(1);
    };
}

// For routes that answer with a bare array instead of an object holding data.
template <class T>
ClientRead plainList()
{
    return [](const QByteArray& body) { return json::decode<QList<T>>(body).size(); };
}

template <class T>
ClientRead plainRecord()
{
    return [](const QByteArray& body) {
        json::decode<T>(body);
        return qsizetype(1);
    };
}

} // namespace

// The mock's answers read with the account client's own wire records, which decode strictly: a
// misspelt key, a missing required key or a value of the wrong kind fails the whole answer here, as it
// would fail the client's refresh.
class MockClientReadsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StubServer> m_stub;
    StubServer::Headers m_bearer;
    StubServer::Headers m_cookie;

    // Refers into the stub, so it may be used only once initTestCase has created it.
    const Fixture& fixture() const { return m_stub->fixture(); }
    QByteArray client(const QString& path)
    {
        const StubServer::Reply reply = m_stub->send("GET", QStringLiteral("/api/v1/client") + path, {}, m_bearer);
        // Any other status becomes an empty body, which is not valid JSON, so an error answer
        // cannot pass for records.
        return reply.status == 200 ? reply.body : QByteArray();
    }

private Q_SLOTS:
    // QtTest runs this once, before the data functions too, which is why they can read the
    // fixture. A failure here skips the remaining tests.
    void initTestCase()
    {
        m_stub = std::make_unique<StubServer>();
        m_bearer = m_stub->signInNative();
        m_cookie = m_stub->signInWebsite();
        QVERIFY(!m_bearer.isEmpty());
        QVERIFY(!m_cookie.isEmpty());
    }

    void everyAnswerDecodes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("website"); // the cookie, else the bearer token
        QTest::addColumn<ClientRead>("read");
        QTest::addColumn<int>("records");
        const Fixture& f = fixture();
        // The ids come from the running fixture, so the paths built below name records the server
        // has.
        const QString shop = f.featuredCustomer().id;
        const QString lead = f.leads().first().id;
        const QString call = f.featuredCall().id;
        const QString month = f.today().toString(QStringLiteral("yyyy-MM"));
        // Counted from the fixture by the same condition the route's customer filter should apply.
        const auto shopCalls = int(std::count_if(f.calls().cbegin(), f.calls().cend(),
                                                 [&](const Fixture::Call& c) { return c.customerId == shop; }));
        const auto row = [](const char* name, const char* method, const QString& path, bool website,
                            const ClientRead& read, int records) {
            // Values must follow the order and types of the columns above. The method is wrapped
            // because QtTest would store a bare C string as a QString, not as the QByteArray the
            // column declares.
            QTest::newRow(name) << QByteArray(method) << path << website << read << records;
        };
        const QString api = QStringLiteral("/api/v1/client");
        row("session", "POST", api + QStringLiteral("/session"), false, envelopedRecord<CRMSession>(), 1);
        // This route lists shop customers and leads together, hence the sum.
        row("customers", "GET", api + QStringLiteral("/customers"), false, envelopedList<CRMCustomer>(),
            int(f.shopCustomers().size() + f.leads().size()));
        row("calls", "GET", api + QStringLiteral("/calls"), false, envelopedList<CRMCall>(), int(f.calls().size()));
        row("bookings", "GET", api + QStringLiteral("/bookings"), false, envelopedList<CRMBooking>(),
            int(f.bookings().size()));
        row("call detail", "GET", api + QStringLiteral("/calls/") + call, false, envelopedRecord<CRMCallDetail>(), 1);
        row("transcript", "GET", api + QStringLiteral("/calls/%1/transcript").arg(call), false,
            envelopedList<CRMSegment>(), int(f.transcript(f.featuredCall()).size()));
        row("shop customer", "GET", api + QStringLiteral("/customers/%1?source=shop").arg(shop), false,
            envelopedRecord<CRMCustomer>(), 1);
        row("lead", "GET", api + QStringLiteral("/customers/%1?source=lead").arg(lead), false,
            envelopedRecord<CRMCustomer>(), 1);
        row("a customer's calls", "GET", api + QStringLiteral("/calls?customer=") + shop, false,
            envelopedList<CRMCall>(), shopCalls);
        // The same route as "calls" but with the cookie: both ways of signing in must give the
        // same list.
        row("calls by cookie", "GET", api + QStringLiteral("/calls"), true, envelopedList<CRMCall>(),
            int(f.calls().size()));
        row("website login", "POST", QStringLiteral("/api/client/login"), true, plainRecord<WebsiteLogin>(), 1);
        // Expects every lead on the first page, which holds as long as the fixture has no more
        // than one page of them.
        row(
            "leads page", "GET", QStringLiteral("/api/client/workspace?page=1"), true,
            [](const QByteArray& body) { return json::decode<WebsiteWorkspace>(body).leads.size(); },
            int(f.leads().size()));
        // Expects all bookings in one month, so the fixture has to keep them within the month of
        // its own today.
        row(
            "calendar month", "GET", QStringLiteral("/api/client/calendar?month=") + month, true,
            [](const QByteArray& body) { return json::decode<WebsiteCalendar>(body).appointments.size(); },
            int(f.bookings().size()));
        row("shop customers", "GET", QStringLiteral("/api/crm/customers?portal=client&window=all"), true,
            plainList<ShopCustomer>(), int(f.shopCustomers().size()));
        row(
            "shop history", "GET", QStringLiteral("/api/crm/customers?portal=client&id=") + shop, true,
            [](const QByteArray& body) { return json::decode<ShopDetail>(body).visits.size(); },
            int(f.visits(f.featuredCustomer()).size()));
        row("catalogue", "GET", QStringLiteral("/api/crm/catalog?portal=client"), true, plainList<ShopCatalogItem>(),
            int(f.catalog().size()));
        row("receptionist settings", "GET", QStringLiteral("/api/crm/tevo/settings?portal=client"), true,
            plainRecord<ShopTevoSettings>(), 1);
    }
    void everyAnswerDecodes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, website);
        QFETCH(ClientRead, read);
        QFETCH(int, records);
        // Both POST rows are logins, so they share one body; a POST row of another sort would need
        // its own.
        const QByteArray body = method == "POST" ? StubServer::loginBody() : QByteArray();
        const StubServer::Reply reply = m_stub->send(method, path, body,
                                                     (website ? m_cookie : m_bearer) + m_stub->origin());
        QCOMPARE(reply.status, 200);
        // An empty list would decode without testing a single record, so a row that expects none
        // is refused.
        QVERIFY(records > 0);
        try {
            QCOMPARE(read(reply.body), qsizetype(records));
        } catch (const Error& failure) {
            // Reports the decoder's own description, which would be lost if the exception left the
            // test function.
            QFAIL(qPrintable(failure.description()));
        }
    }

    // The server sends some counts and amounts as strings; the client's lenient reading gets the number.
    void numbersSentAsTextReadAsNumbers()
    {
        const QList<CRMCall> calls = json::decode<CRMEnvelope<QList<CRMCall>>>(client(QStringLiteral("/calls"))).data;
        // The sizes must match before the loop uses one index for both lists.
        QCOMPARE(calls.size(), fixture().calls().size());
        bool sawText = false;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const Fixture::Call& held = fixture().calls().at(i);
            QCOMPARE(calls[i].id, held.id);
            QVERIFY(calls[i].duration_seconds);
            QCOMPARE(calls[i].duration_seconds->integer(), std::optional<qint64>(held.durationSeconds));
            // Remembers whether any duration was sent as text. Without such a call the loop would
            // pass and show nothing about the lenient reading, so the check after it insists on
            // one.
            sawText = sawText || held.durationAsText;
        }
        QVERIFY(sawText);

        const WebsiteWorkspace page = json::decode<WebsiteWorkspace>(
            m_stub->send("GET", QStringLiteral("/api/client/workspace?page=1"), {}, m_cookie).body);
        QCOMPARE(page.company.name, QStringLiteral("MOCK Pellaton Auto"));
        QCOMPARE(page.total, qint64(fixture().leads().size()));
        for (qsizetype i = 0; i < page.leads.size(); ++i) {
            const Fixture::Lead& held = fixture().leads().at(i);
            // Turns the website's lead into the record type the other client routes use, which
            // must then carry "lead" as its source.
            const CRMCustomer mapped = page.leads[i].customer();
            QCOMPARE(mapped.id, held.id);
            QCOMPARE(mapped.customer_source, std::optional<QString>(QStringLiteral("lead")));
            // A lead without an amount has to come out as no amount on both sides, not as zero.
            QCOMPARE(mapped.quoted_amount_minor ? mapped.quoted_amount_minor->integer() : std::nullopt,
                     held.quotedMinor);
        }
    }
};

QUORVANE_TEST_MAIN(MockClientReadsTest)
#include "tst_mockclientreads.moc"
