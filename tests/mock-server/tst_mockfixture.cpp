/*
 * Checks that the mock server's data follows from the scale and date it is given, stays well
 * formed on awkward dates, and is also served by the stand-alone executable. The in-process tests
 * build their servers with fixed options, sign in both ways and count or compare what the routes
 * return. The last two tests run the executable as a separate process and judge it by its output,
 * its answers and its exit code. No state is shared between tests.
 */
#include "core/Rfc3339.h"
#include "core/json/JsonCodec.h"
#include "support/StubServer.h"
#include "support/TestMain.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace quorvane;
using mock::Fixture;
using mock::MockServer;
using test::StubServer;

namespace {

// Fixing the date as well as the scale keeps results independent of the day the tests run.
MockServer::Options at(int scale, QDate today)
{
    MockServer::Options options;
    options.scale = scale;
    options.today = today;
    return options;
}

int length(const StubServer::Reply& reply, bool enveloped)
{
    const json::Document document = json::Document::parse(reply.body);
    // An enveloped answer is an object with the array under "data"; otherwise the array is the
    // root itself.
    return int((enveloped ? document.root().object().find("data")->array() : document.root().array()).size());
}

// Every route whose answer the fixture decides, for one server.
QList<QPair<QByteArray, QString>> fixtureRoutes(const Fixture& fixture)
{
    const QString month = fixture.today().toString(QStringLiteral("yyyy-MM"));
    const QString call = fixture.featuredCall().id;
    // The paths contain ids taken from this fixture, so asking another server for them works only
    // if it generated the same ids. The featured call must have a recording, since its id is read
    // without a check.
    return {
        {"GET", QStringLiteral("/api/v1/client/customers")},
        {"GET", QStringLiteral("/api/v1/client/calls")},
        {"GET", QStringLiteral("/api/v1/client/bookings")},
        {"GET", QStringLiteral("/api/v1/client/calls/") + call},
        {"GET", QStringLiteral("/api/v1/client/calls/%1/transcript").arg(call)},
        {"GET", QStringLiteral("/api/v1/client/recordings/%1/media").arg(*fixture.featuredCall().recordingId)},
        {"GET", QStringLiteral("/api/client/workspace?page=1")},
        {"GET", QStringLiteral("/api/client/calendar?month=") + month},
        {"GET", QStringLiteral("/api/client/telegram")},
        {"GET", QStringLiteral("/api/crm/customers?portal=client&window=all")},
        {"GET", QStringLiteral("/api/crm/customers?portal=client&id=") + fixture.featuredCustomer().id},
        {"GET", QStringLiteral("/api/crm/catalog?portal=client")},
        {"GET", QStringLiteral("/api/crm/tevo/settings?portal=client")},
    };
}

} // namespace

class MockFixtureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scaleGivesExactCounts_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("shops");
        QTest::addColumn<int>("leads");
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("bookings");
        // Scale 0 does not mean no records: it selects a demonstration set with counts of its own.
        QTest::newRow("demonstration fixture") << 0 << 12 << 2 << 10 << 8;
        // From here on shops and calls equal the scale, leads are half of it and bookings a
        // quarter, both rounded down. Scale 7 gives 7 / 2 = 3 leads and 7 / 4 = 1 booking; scale 1
        // gives none of either.
        QTest::newRow("1") << 1 << 1 << 0 << 1 << 0;
        QTest::newRow("7") << 7 << 7 << 3 << 7 << 1;
        // Large enough for 201 leads, one more than the 200 expected on a workspace page.
        QTest::newRow("403") << 403 << 403 << 201 << 403 << 100;
    }
    void scaleGivesExactCounts()
    {
        QFETCH(int, scale);
        QFETCH(int, shops);
        QFETCH(int, leads);
        QFETCH(int, calls);
        QFETCH(int, bookings);
        // The calendar request below asks for 2026-12, so the two have to change together.
        StubServer stub(at(scale, QDate(2026, 12, 18)));
        const StubServer::Headers bearer = stub.signInNative();
        const StubServer::Headers cookie = stub.signInWebsite();
        const auto client = [&](const char* path) { return stub.send("GET", QString::fromLatin1(path), {}, bearer); };
        const auto website = [&](const char* path) { return stub.send("GET", QString::fromLatin1(path), {}, cookie); };
        QCOMPARE(length(website("/api/crm/customers?portal=client&window=all"), false), shops);
        // Shop customers and leads share this list: at scale 7 it holds 7 + 3 = 10.
        QCOMPARE(length(client("/api/v1/client/customers"), true), shops + leads);
        QCOMPARE(length(client("/api/v1/client/calls"), true), calls);
        QCOMPARE(length(client("/api/v1/client/bookings"), true), bookings);
        const json::Document month = json::Document::parse(website("/api/client/calendar?month=2026-12").body);
        QCOMPARE(int(month.root().object().find("appointments")->array().size()), bookings);
        const json::Document workspace = json::Document::parse(website("/api/client/workspace?page=1").body);
        QCOMPARE(workspace.root().object().required<qint64>("total"), qint64(leads));
        // The total counts all leads, the page at most 200: at scale 403 they are 201 and 200.
        QCOMPARE(int(workspace.root().object().find("leads")->array().size()), std::min(leads, 200));
    }

    void sameOptionsServeTheSameBytes()
    {
        const QDate today(2026, 12, 18);
        StubServer first(at(60, today));
        StubServer second(at(60, today));
        StubServer otherScale(at(61, today));
        const StubServer::Headers firstBearer = first.signInNative(), firstCookie = first.signInWebsite();
        const StubServer::Headers secondBearer = second.signInNative(), secondCookie = second.signInWebsite();
        for (const auto& [method, path] : fixtureRoutes(first.fixture())) {
            // Both sign-ins are sent with every request, so one loop covers the routes for the
            // token and those for the cookie.
            const StubServer::Reply a = first.send(method, path, {}, firstBearer + firstCookie);
            const StubServer::Reply b = second.send(method, path, {}, secondBearer + secondCookie);
            // Without this, two identical error answers would count as equal data.
            QCOMPARE(a.status, 200);
            QVERIFY2(a.body == b.body, qPrintable(path));
        }
        // Entities keep their identity as the scale grows: the 61st customer is added, not reshuffled.
        QCOMPARE(otherScale.fixture().shopCustomers().first().id, first.fixture().shopCustomers().first().id);
        // Index 59 is the last call at scale 60, so it exists at both scales and must be the same
        // one.
        QCOMPARE(otherScale.fixture().calls().at(59).id, first.fixture().calls().at(59).id);
    }

    void fixtureFollowsToday_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("mid-December") << QDate(2026, 12, 18);
        // Bookings must stay in today's month. On the first, one placed a day earlier would fall
        // into November; on 31 January, one placed a day later would fall into February.
        QTest::newRow("first of the month") << QDate(2026, 12, 1);
        QTest::newRow("end of January") << QDate(2026, 1, 31);
        QTest::newRow("leap day") << QDate(2028, 2, 29);
        // On these two dates the local offset from UTC changes, which shifts times built from a
        // local date and hour.
        QTest::newRow("clocks go forward in Toronto") << QDate(2026, 3, 8);
        QTest::newRow("clocks go back in Toronto") << QDate(2026, 11, 1);
    }
    void fixtureFollowsToday()
    {
        QFETCH(QDate, today);
        StubServer stub(at(0, today));
        const StubServer::Headers bearer = stub.signInNative();
        const StubServer::Headers cookie = stub.signInWebsite();

        // Every server time is a strict RFC 3339 date-time.
        const auto checkTimes = [](const json::Value& list, std::initializer_list<std::string_view> keys) {
            // A key that is absent is skipped; only times that are present must parse. A failed
            // check leaves just this lambda, but QtTest still records the failure.
            for (const json::Value element : list.array()) {
                for (std::string_view key : keys) {
                    if (const auto text = element.object().optional<QString>(key))
                        QVERIFY2(parseRfc3339(*text), qPrintable(*text));
                }
            }
        };

        const json::Document bookings = json::Document::parse(
            stub.send("GET", QStringLiteral("/api/v1/client/bookings"), {}, bearer).body);
        const json::Value bookingList = *bookings.root().object().find("data");
        checkTimes(bookingList, {"starts_at", "ends_at"});
        for (const json::Value booking : bookingList.array()) {
            const QString starts = booking.object().required<QString>("starts_at");
            // Takes the month from the text itself, "2026-12" from a time beginning "2026-12-18",
            // so it is the month in the written offset, not in UTC.
            QCOMPARE(starts.left(7), today.toString(QStringLiteral("yyyy-MM")));
            // Compares parsed times rather than text, which would order wrongly if the two carried
            // different offsets.
            QVERIFY(*parseRfc3339(booking.object().required<QString>("ends_at")) > *parseRfc3339(starts));
        }
        const json::Document calls = json::Document::parse(
            stub.send("GET", QStringLiteral("/api/v1/client/calls"), {}, bearer).body);
        checkTimes(*calls.root().object().find("data"), {"created_at"});
        const json::Document customers = json::Document::parse(
            stub.send("GET", QStringLiteral("/api/v1/client/customers"), {}, bearer).body);
        checkTimes(*customers.root().object().find("data"), {"created_at", "follow_up_at"});
        const json::Document transcript = json::Document::parse(
            stub.send("GET", QStringLiteral("/api/v1/client/calls/%1/transcript").arg(stub.fixture().featuredCall().id),
                      {}, bearer)
                .body);
        checkTimes(*transcript.root().object().find("data"), {"starts_at", "ends_at"});

        // Oil due dates spread around today: overdue, due within 30 days, and later.
        const json::Document shop = json::Document::parse(
            stub.send("GET", QStringLiteral("/api/crm/customers?portal=client&window=all"), {}, cookie).body);
        int overdue = 0, soon = 0, later = 0;
        for (const json::Value c : shop.root().array()) {
            const json::Object o = c.object();
            const QDate due = QDate::fromString(o.required<QString>("oil_due_date"), Qt::ISODate);
            QVERIFY(due.isValid());
            // Negative once the due date has passed. A date equal to today gives 0, which is not
            // yet overdue.
            const qint64 days = today.daysTo(due);
            QCOMPARE(o.required<qint64>("daysUntilDue"), days);
            QCOMPARE(o.required<bool>("overdue"), days < 0);
            // Each comparison adds 0 or 1, and the three ranges do not overlap: -1 is overdue, 0
            // and 30 are soon, 31 is later.
            overdue += days < 0;
            soon += days >= 0 && days <= 30;
            later += days > 30;
            QVERIFY(QDate::fromString(o.required<QString>("last_visit"), Qt::ISODate) < today);
        }
        // Each range needs at least one customer, so a fixture whose dates all fall on one side
        // fails.
        QVERIFY(overdue > 0);
        QVERIFY(soon > 0);
        QVERIFY(later > 0);
    }

    void executableServesOnTheLoopback()
    {
        QProcess process;
        // Port 0 lets the system choose a free port, so the real number has to be read from the
        // first line of output.
        process.start(QStringLiteral(TEVO_MOCK_SERVER),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scale"), QStringLiteral("4")});
        QVERIFY(process.waitForStarted());
        // Waits for a complete line; part of one would not match the pattern below.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 10000);
        const QString first = QString::fromUtf8(process.readLine()).trimmed();
        const QRegularExpressionMatch listening =
            QRegularExpression(QStringLiteral("^listening on http://127\\.0\\.0\\.1:([0-9]+)$")).match(first);
        QVERIFY2(listening.hasMatch(), qPrintable(first));
        const QString base = QStringLiteral("http://127.0.0.1:") + listening.captured(1);

        QNetworkAccessManager network;
        QNetworkRequest login(QUrl(base + QStringLiteral("/api/client/login")));
        login.setRawHeader("Content-Type", "application/json");
        login.setRawHeader("Origin", base.toLatin1());
        QNetworkReply* signedIn = network.post(login, StubServer::loginBody());
        // The spy is created before the event loop runs again, so it cannot miss the end of the
        // request.
        QSignalSpy(signedIn, &QNetworkReply::finished).wait(10000);
        QCOMPARE(signedIn->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Only the part before the first semicolon goes back to the server: from "a=1; Path=/"
        // that is "a=1". The rest are attributes meant for the client.
        const QByteArray cookie = signedIn->rawHeader("Set-Cookie").split(';').first();
        signedIn->deleteLater();

        QNetworkRequest list(QUrl(base + QStringLiteral("/api/crm/customers?portal=client&window=all")));
        list.setRawHeader("Cookie", cookie);
        QNetworkReply* customers = network.get(list);
        QSignalSpy(customers, &QNetworkReply::finished).wait(10000);
        QCOMPARE(customers->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Scale 4 gives four shop customers, which shows that the argument reached the fixture.
        QCOMPARE(json::Document::parse(customers->readAll()).root().array().size(), size_t(4));
        customers->deleteLater();

        process.terminate();
        // The process must end by itself after being asked to, within ten seconds.
        QVERIFY(process.waitForFinished(10000));
    }

    void executableRefusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Exit code 2 stands for arguments that are refused, 1 for good arguments with a port that
        // cannot be opened.
        QTest::newRow("negative scale") << QStringList{QStringLiteral("--scale"), QStringLiteral("-1")} << 2;
        QTest::newRow("scale not a number") << QStringList{QStringLiteral("--scale"), QStringLiteral("many")} << 2;
        QTest::newRow("scale too large") << QStringList{QStringLiteral("--scale"), QStringLiteral("100001")} << 2;
        // TCP port numbers end at 65535.
        QTest::newRow("port too large") << QStringList{QStringLiteral("--port"), QStringLiteral("70000")} << 2;
        QTest::newRow("port not a number") << QStringList{QStringLiteral("--port"), QStringLiteral("http")} << 2;
        // The word is a placeholder: a port in use is known only at run time, so the test puts its
        // number here. Left as it is, it would be refused as not a number.
        QTest::newRow("port taken") << QStringList{QStringLiteral("--port"), QStringLiteral("taken")} << 1;
    }
    void executableRefusesBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // Has to live until the process has ended, because it keeps the port occupied. In the
        // other rows it never listens.
        MockServer holder;
        const int index = int(arguments.indexOf(QStringLiteral("taken")));
        if (index >= 0)
            arguments[index] = QString::number(holder.listen());
        QProcess process;
        process.start(QStringLiteral(TEVO_MOCK_SERVER), arguments);
        QVERIFY(process.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 10000);
        // Checked first because the exit code has a meaning only after a normal exit, not after a
        // crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        // Standard output stays empty on failure, so a caller waiting for the listening line never
        // gets a false one; the reason goes to standard error.
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QVERIFY(!process.readAllStandardError().trimmed().isEmpty());
    }
};

QUORVANE_TEST_MAIN(MockFixtureTest)
#include "tst_mockfixture.moc"
