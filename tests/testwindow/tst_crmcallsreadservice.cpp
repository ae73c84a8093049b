/*
 * Checks that CRMCallsReadService passes reads on to the signed-in client and hands back results
 * and errors unchanged. Expected values come from the mock server's own fixture, and the request
 * log shows which calls really went out. Failures are compared as CRMError values: failureOf()
 * runs a task and turns its exception into an optional. Overrides are set after the session is
 * restored, since restoring it already reads the calls.
 */
#include "account/CRM.h"
#include "support/TestMain.h"
#include "testwindow/CRMCallsReadService.h"

#include "account/MockAccount.h"

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
using test::await;
using test::MockAccount;

namespace {

// The CRMError a task fails with; nothing when it succeeds or fails otherwise.
template <class T>
std::optional<CRMError> failureOf(QCoro::Task<T>&& task)
{
    // The result is discarded because only the failure matters here. Both success and a different
    // standard exception end in nullopt, so a comparison with an expected CRMError fails for
    // either.
    try {
        await(std::move(task));
    } catch (const CRMError& error) {
        return error;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace

// QTest keeps data columns as meta types, so the canned answer needs this declaration to be used
// in addColumn() and QFETCH. It stands outside any namespace, as the macro requires.
Q_DECLARE_METATYPE(quorvane::mock::MockServer::Canned)

namespace QTest {
// Lets a failed QCOMPARE print the error's description. QTest frees the returned text with
// delete[], hence the copy through qstrdup().
template <>
char* toString(const std::optional<quorvane::CRMError>& error)
{
    return qstrdup(error ? qPrintable(error->description()) : "(no CRMError)");
}
} // namespace QTest

// The calls workspace's reads of the signed-in account, against the mock account server.
class CRMCallsReadServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MockAccount> m_mock;

    MockAccount& mock() { return *m_mock; }
    // The data the server answers from, which makes it the source of the expected values.
    const mock::Fixture& fixture() { return mock().server.fixture(); }

private Q_SLOTS:
    void init() { m_mock = std::make_unique<MockAccount>(); }
    void cleanup() { m_mock.reset(); }

    // Awaits the five reads one after another, so the log must list exactly one request for each,
    // in the same order.
    void readsThroughTheClient()
    {
        CRM& crm = mock().restored(mock().nativeToken());
        CRMCallsReadService service(crm);
        const auto& call = fixture().featuredCall();
        // The featured call must have a recording, since the optional is dereferenced without a
        // check.
        const QString recording = *call.recordingId;

        const QList<CRMCall> calls = await(service.calls());
        QCOMPARE(calls.size(), fixture().calls().size());
        QCOMPARE(calls.first().id, call.id);
        QVERIFY(!await(service.customers()).isEmpty());
        QCOMPARE(await(service.detail(call.id)).id, call.id);
        QCOMPARE(await(service.transcript(call.id)).size(), fixture().transcript(call).size());
        QCOMPARE(await(service.recording(recording)), fixture().recording(recording));

        const QString callPath = QStringLiteral("GET /calls/") + call.id;
        QCOMPARE(mock().newLog(),
                 (QStringList{u"GET /calls"_s, u"GET /customers"_s, callPath, callPath + u"/transcript"_s,
                              u"GET /recordings/"_s + recording + u"/media"_s}));
    }

    // The two 404 rows differ in their body: an HTML page means the interface is not deployed,
    // while a JSON error stays a server error with its own message. The undecodable row has status
    // 200 but an object where the list should be, and it must fail too.
    void failuresPassThrough_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<mock::MockServer::Canned>("answer"); // status 0: the mock's own answer
        QTest::addColumn<CRMError>("expected");
        const mock::MockServer::Canned own{0, {}, {}, {}, 0};
        QTest::newRow("no session") << false << own << CRMError::unauthorized(QStringLiteral("Please sign in."));
        QTest::newRow("session ended") << true
                                       << MockAccount::canned(401, "application/json", R"({"error":"Session ended"})")
                                       << CRMError::unauthorized(QStringLiteral("Session ended"));
        QTest::newRow("no calls interface")
            << true << MockAccount::canned(404, "text/html", "<h1>Not Found</h1>") << CRMError::notDeployed();
        QTest::newRow("404 with a body") << true
                                         << MockAccount::canned(404, "application/json", R"({"error":"No calls here"})")
                                         << CRMError::server(404, QStringLiteral("No calls here"));
        QTest::newRow("server failure") << true << MockAccount::canned(500, "application/json", R"({"error":"later"})")
                                        << CRMError::server(500, QStringLiteral("later"));
        QTest::newRow("undecodable list") << true << MockAccount::canned(200, "application/json", R"({"data":{}})")
                                          << CRMError::server(200, QStringLiteral("Unexpected response format"));
    }

    // Whatever the client throws reaches the model as it was: no empty list in place of a failure.
    void failuresPassThrough()
    {
        QFETCH(bool, signedIn);
        QFETCH(mock::MockServer::Canned, answer);
        QFETCH(CRMError, expected);
        // A signed-out client has no token restored, so that row expects the sign-in error with no
        // override set.
        CRM& crm = signedIn ? mock().restored(mock().nativeToken()) : mock().client();
        // After the restore, whose own refresh reads the calls too.
        if (answer.status != 0)
            mock().server.setOverride("GET", QStringLiteral("/api/v1/client/calls"), answer);
        CRMCallsReadService service(crm);
        QCOMPARE(failureOf(service.calls()), std::optional<CRMError>(expected));
    }

    // The third id starts with a well-formed UUID, so a check of the beginning alone would accept
    // it; the whole text has to match.
    void identifierIsCheckedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("text") << "abc";
        QTest::newRow("another path") << "../customers";
        QTest::newRow("with a query") << "6f9619ff-8b86-d011-b42d-00c04fc964ff?customer=1";
        QTest::newRow("empty") << "";
    }

    void identifierIsCheckedBeforeAnyRequest()
    {
        QFETCH(QString, id);
        CRM& crm = mock().restored(mock().nativeToken());
        CRMCallsReadService service(crm);
        // The three reads that take an id must give the same refusal; calls() and customers() take
        // none.
        const std::optional<CRMError> refused = CRMError::invalidID();
        QCOMPARE(failureOf(service.detail(id)), refused);
        QCOMPARE(failureOf(service.transcript(id)), refused);
        QCOMPARE(failureOf(service.recording(id)), refused);
        // Checked after all three attempts: a single request from any of them would show up here.
        QCOMPARE(mock().newLog(), QStringList());
        QCOMPARE(mock().server.requests().size(), 0);
    }
};

QUORVANE_TEST_MAIN(CRMCallsReadServiceTest)
#include "tst_crmcallsreadservice.moc"
