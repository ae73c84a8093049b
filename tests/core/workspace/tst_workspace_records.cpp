/*
 * Tests the stored form of a whole workspace and the values its records start with. One fixed JSON
 * text holds a record of each kind; the tests read it, write it back byte for byte, and damage it
 * in one place at a time to see that reading fails with the path of the faulty value. Other tests
 * cover the defaults of new records, optional times, saving and loading through a Vault, and the
 * time zone of a business. The damage helpers rely on the order of keys in the text, since they
 * change the first match.
 */
#include "core/Vault.h"
#include "core/workspace/Workspace.h"
#include "support/TestMain.h"

#include <QTimeZone>

#include <functional>

using namespace quorvane;
using json::DecodeError;

namespace {

// One record of every kind, in the stored text form: compact, keys in declaration order.
const QByteArray fixture =
    R"({"business":{"id":"0D5F3A4C-1B2E-4F60-8A7B-9C0D1E2F3A4B","name":"Northstar Auto",)"
    R"("currency":"CAD","timezone":"America\/Toronto","location":"Toronto","terms":"Net 30",)"
    R"("transfer":"e-Transfer","monitoringHours":8,"dailyAdLimitCents":2500,"incoming":true,)"
    R"("outgoing":false,"automaticFollowUp":true},)"
    R"("items":[{"id":"11111111-2222-4333-8444-555555555555","name":"Oil change",)"
    R"("details":"Synthetic","cents":8500,"taxBasisPoints":1300,"conditions":"Up to 5 litres.",)"
    R"("custom":false,"approved":true}],)"
    R"("leads":[{"id":"22222222-3333-4444-8555-666666666666","name":"Ann Lee",)"
    R"("email":"ann@example.test","phone":"4165550100","request":"Brakes","source":"Website",)"
    R"("sourceID":"w-7","stage":"New","notes":"","created":788918400.125,)"
    R"("followUp":788922000.5,"optOut":false,"emailPermission":false,"smsPermission":false}],)"
    R"("quotes":[{"id":"33333333-4444-4555-8666-777777777777",)"
    R"("leadID":"22222222-3333-4444-8555-666666666666","items":[{"id":"11111111-2222-4333-8444-)"
    R"(555555555555","name":"Oil change","details":"Synthetic","cents":8500,"taxBasisPoints":1300,)"
    R"("conditions":"Up to 5 litres.","custom":false,"approved":true}],"currency":"CAD",)"
    R"("terms":"Net 30","created":788918400.25,"expires":790128000.25,"status":"sent"}],)"
    R"("jobs":[{"id":"44444444-5555-4666-8777-888888888888","key":"quote-33333333",)"
    R"("title":"Prepared quote","state":"Completed and verified","external":false,)"
    R"("audit":[{"date":788918400.5,"comment":"Created; no external action performed."}],)"
    R"("evidence":"Quote 33333333"}],)"
    R"("receipts":[{"id":"55555555-6666-4777-8888-999999999999",)"
    R"("leadID":"22222222-3333-4444-8555-666666666666","cents":9605,"date":788918401,)"
    R"("reference":"INV-1"}],)"
    R"("connections":[{"id":"66666666-7777-4888-8999-AAAAAAAAAAAA","name":"Shop system",)"
    R"("url":"https:\/\/shop.example.test\/login","username":"","lastVerified":788918402.75,)"
    R"("status":"Export read verified","hasCredential":false}],)"
    R"("messages":[{"id":"77777777-8888-4999-8AAA-BBBBBBBBBBBB","date":788918403.5,"role":"You",)"
    R"("text":"revenue?"}],"demo":false})";

// Changes only the first match, so the search text must be long enough to hit the intended record.
// A text that is not found aborts the run; otherwise the row would test an undamaged fixture and
// mislead.
QByteArray replacedOnce(QByteArray text, const char* from, const char* to)
{
    const qsizetype at = text.indexOf(from);
    if (at < 0)
        qFatal("fixture lacks %s", from);
    return text.replace(at, qsizetype(qstrlen(from)), to);
}

using Decoder = std::function<void(const QByteArray&)>;

// One row per key that the record requires: the record's text with that key renamed must fail to read,
// and the failure names the key.
template <class T>
void requiredKeyRows(const char* record, const T& sample, std::initializer_list<const char*> keys)
{
    // The sample is encoded by itself, without the workspace around it, so the reported path is
    // later just the key.
    const QByteArray text = json::encode(sample);
    for (const char* key : keys) {
        // The quotes and the colon keep similar names apart: "source" does not match inside
        // "sourceID". In a quote the outer "id" is written before its items, so the first match is
        // the quote's own key and not that of a nested item.
        const QByteArray quoted = QByteArray("\"") + key + "\":";
        // The value stays in the text under an unknown name, and unknown keys are ignored when
        // reading, so the missing key is the one reason to fail. Wrapping the decode call in a
        // Decoder lets records of different types share one table.
        QTest::addRow("%s without %s", record, key)
            << replacedOnce(text, quoted.constData(), "\"renamed\":")
            << Decoder([](const QByteArray& t) { json::decode<T>(t); }) << QString::fromLatin1(key);
    }
}

} // namespace

// Lets a table column hold the function object, and has to come before the first addColumn or
// QFETCH that uses the type.
Q_DECLARE_METATYPE(Decoder)

class WorkspaceRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedTextForm()
    {
        const Workspace workspace = json::decode<Workspace>(fixture);
        // Byte equality pins key order, escaped slashes, upper-case ids and the way numbers are
        // written. A change in any of these would alter the stored form.
        QCOMPARE(json::encode(workspace), fixture);

        QCOMPARE(workspace.business.timezone, QStringLiteral("America/Toronto"));
        // The fractions in the fixture, such as .125 and .5, have an exact binary form, so
        // comparing doubles for equality is sound here.
        QCOMPARE(workspace.leads.at(0).created.referenceSeconds(), 788918400.125);
        // The fixture has no such key, and a missing optional time reads as no value.
        QCOMPARE(workspace.leads.at(0).lastContact, std::nullopt);
        // The quote carries the full item, id included, and not just a reference to the catalogue
        // entry.
        QCOMPARE(workspace.quotes.at(0).items, workspace.items);
        QCOMPARE(workspace.jobs.at(0).state, TaskState::verified);
        QCOMPARE(workspace.connections.at(0).url, QStringLiteral("https://shop.example.test/login"));
        QCOMPARE(workspace.receipts.at(0).leadID, workspace.leads.at(0).id);
    }

    void strictDecode_data()
    {
        QTest::addColumn<QByteArray>("text");
        // A row fills either this path or the rewritten text, depending on whether reading should
        // fail.
        QTest::addColumn<QString>("failingPath"); // empty: the text is read
        QTest::addColumn<QByteArray>("rewritten");
        // For "items" the first match is the workspace's own list, because it is written before
        // the quotes that have a list of the same name.
        for (const char* key :
             {"business", "items", "leads", "quotes", "jobs", "receipts", "connections", "messages", "demo"}) {
            const QByteArray quoted = QByteArray("\"") + key + "\":";
            QTest::addRow("workspace without %s", key)
                << replacedOnce(fixture, quoted, "\"renamed\":") << QString::fromLatin1(key) << QByteArray();
        }
        // Paths join keys with dots and count list entries from zero, as in
        // "quotes[0].items[0].approved".
        auto refused = [](const char* name, const char* from, const char* to, const char* path) {
            QTest::newRow(name) << replacedOnce(fixture, from, to) << QString::fromLatin1(path) << QByteArray();
        };
        refused("business without transfer", R"("transfer":)", R"("transfers":)", "business.transfer");
        // The start of the value is part of the search, since the quote's "status" comes earlier
        // in the text and would be hit instead.
        refused("connection without status", R"("status":"Export)", R"("state":"Export)", "connections[0].status");
        // Money is a whole number of cents; 12.5 is refused and not rounded.
        refused("fractional price", R"("cents":8500)", R"("cents":12.5)", "items[0].cents");
        // Null counts as absent for optional times only; a required text may not be null.
        refused("null required text", R"("name":"Ann Lee")", R"("name":null)", "leads[0].name");
        // Being optional allows a missing or null value, but not one of the wrong type.
        refused("mistyped optional", R"("followUp":788922000.5)", R"("followUp":"soon")", "leads[0].followUp");
        refused("date as text", R"("created":788918400.125)", R"("created":"2026-01-01")", "leads[0].created");
        refused("quote without status", R"("status":"sent")", R"("state":"sent")", "quotes[0].status");
        refused("quote without expires", R"("expires":)", R"("expired":)", "quotes[0].expires");
        // Including the "currency" key that follows selects the item inside the quote, because the
        // catalogue item is followed by "leads". The value 1 is not taken for true.
        refused("bad item inside a quote", R"("approved":true}],"currency")", R"("approved":1}],"currency")",
                "quotes[0].items[0].approved");
        refused("task state in other case", R"("Completed and verified")", R"("completed and verified")",
                "jobs[0].state");
        refused("job without audit", R"("audit":)", R"("trail":)", "jobs[0].audit");
        refused("audit line without comment", R"("comment":)", R"("note":)", "jobs[0].audit[0].comment");
        // The key after the id tells the receipt from the quote, whose equal "leadID" is followed
        // by "items".
        refused("receipt with a bad lead id", R"("leadID":"22222222-3333-4444-8555-666666666666","cents")",
                R"("leadID":"22222222","cents")", "receipts[0].leadID");
        refused("demo as text", R"("demo":false)", R"("demo":"false")", "demo");

        // The null disappears on writing: the expected text lacks the whole key along with its
        // comma.
        QTest::newRow("null optional reads as absent")
            << replacedOnce(fixture, R"("followUp":788922000.5)", R"("followUp":null)") << QString()
            << replacedOnce(fixture, R"("followUp":788922000.5,)", "");
        // One extra key sits at the top level and one inside a message; both are skipped on
        // reading and gone from the rewritten text.
        QTest::newRow("unknown keys are not kept")
            << replacedOnce(replacedOnce(fixture, R"("demo":false)", R"("demo":false,"extra":{"a":[1]})"),
                            R"("role":"You")", R"("role":"You","mood":"curious")")
            << QString() << fixture;
        // Ids are read in either case and written in upper case, so the result equals the
        // untouched fixture.
        QTest::newRow("lower-case identifiers")
            << replacedOnce(fixture, "66666666-7777-4888-8999-AAAAAAAAAAAA", "66666666-7777-4888-8999-aaaaaaaaaaaa")
            << QString() << fixture;
    }
    void strictDecode()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, failingPath);
        QFETCH(QByteArray, rewritten);
        try {
            const Workspace workspace = json::decode<Workspace>(text);
            // Arriving here means that the text was read, which is a failure for a row that names
            // a path.
            QVERIFY2(failingPath.isEmpty(), "read although it should fail");
            QCOMPARE(json::encode(workspace), rewritten);
        } catch (const DecodeError& error) {
            // A row without a path expects success, so the description is printed to show why
            // reading failed.
            QVERIFY2(!failingPath.isEmpty(), qPrintable(error.description()));
            QCOMPARE(QString::fromStdString(error.path()), failingPath);
        }
    }

    // No creation value is ever filled in: only the three optional times (and a job's evidence) may be absent.
    void everyOtherKeyIsRequired_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Decoder>("decode");
        QTest::addColumn<QString>("key");
        // Decoding the fixture supplies a sample of each record type without building them by
        // hand.
        const Workspace w = json::decode<Workspace>(fixture);
        requiredKeyRows("business", w.business,
                        {"id", "name", "currency", "timezone", "location", "terms", "transfer", "monitoringHours",
                         "dailyAdLimitCents", "incoming", "outgoing", "automaticFollowUp"});
        requiredKeyRows("item", w.items.at(0),
                        {"id", "name", "details", "cents", "taxBasisPoints", "conditions", "custom", "approved"});
        // The optional "followUp" is in the sample but not in this list, because leaving it out is
        // allowed.
        requiredKeyRows("lead", w.leads.at(0),
                        {"id", "name", "email", "phone", "request", "source", "sourceID", "stage", "notes", "created",
                         "optOut", "emailPermission", "smsPermission"});
        requiredKeyRows("quote", w.quotes.at(0),
                        {"id", "leadID", "items", "currency", "terms", "created", "expires", "status"});
        requiredKeyRows("job", w.jobs.at(0), {"id", "key", "title", "state", "external", "audit"});
        requiredKeyRows("audit", w.jobs.at(0).audit.at(0), {"date", "comment"});
        requiredKeyRows("receipt", w.receipts.at(0), {"id", "leadID", "cents", "date", "reference"});
        requiredKeyRows("connection", w.connections.at(0),
                        {"id", "name", "url", "username", "status", "hasCredential"});
        requiredKeyRows("message", w.messages.at(0), {"id", "date", "role", "text"});
    }
    void everyOtherKeyIsRequired()
    {
        QFETCH(QByteArray, text);
        QFETCH(Decoder, decode);
        QFETCH(QString, key);
        try {
            decode(text);
            QFAIL("read although a required key is missing");
        } catch (const DecodeError& error) {
            // The error must name the missing key itself; failing for another reason is not
            // enough.
            QCOMPARE(QString::fromStdString(error.path()), key);
        }
    }

    void creationValues()
    {
        // Time stands still while this object lives, so the creation times below can be compared
        // with one reading of the clock.
        test::ManualClock clock;
        const Instant now = Instant::now();

        const Business business;
        QCOMPARE(business.name, QStringLiteral("My business"));
        QCOMPARE(business.currency, QStringLiteral("CAD"));
        QCOMPARE(business.timezone, QStringLiteral("America/Toronto"));
        QCOMPARE(business.monitoringHours, 8);
        QCOMPARE(business.dailyAdLimitCents, 0);
        QVERIFY(business.location.isEmpty() && business.terms.isEmpty() && business.transfer.isEmpty());
        // A new business starts with its three switches off and an advertising limit of zero, so
        // these have to be turned on explicitly.
        QVERIFY(!business.incoming && !business.outgoing && !business.automaticFollowUp);
        QVERIFY(!business.id.isNull());

        const Lead lead(QStringLiteral("Ann"), QStringLiteral("a@example.test"), QStringLiteral("1"),
                        QStringLiteral("Brakes"), QStringLiteral("Web"), QStringLiteral("7"));
        QCOMPARE(lead.stage, QStringLiteral("New"));
        QCOMPARE(lead.created, now);
        // Fresh leads carry no contact times, and the permission flags checked next start as
        // false.
        QVERIFY(lead.notes.isEmpty() && !lead.lastContact && !lead.followUp);
        QVERIFY(!lead.optOut && !lead.emailPermission && !lead.smsPermission);

        const Connection connection(QStringLiteral("Shop"), QStringLiteral("https://shop.example.test"));
        QCOMPARE(connection.status, QStringLiteral("Sign-in required"));
        QCOMPARE(connection.lastVerified, std::nullopt);
        QVERIFY(connection.username.isEmpty() && !connection.hasCredential);

        const Receipt receipt(lead.id, 9605, QStringLiteral("INV-1"));
        const Message message(QStringLiteral("You"), QStringLiteral("hi"));
        QCOMPARE(receipt.date, now);
        QCOMPARE(message.date, now);

        // Each creation makes a new identity, so two fresh values are never equal.
        const Workspace first, second;
        QVERIFY(first.business.id != second.business.id);
        QVERIFY(first != second);
        Workspace same = second;
        // After the id is copied the two are equal, so the business id was the one difference
        // between two empty workspaces. Equality therefore compares contents.
        same.business.id = first.business.id;
        QVERIFY(same == first);
        same.leads.append(lead);
        QVERIFY(same != first);

        const QByteArray empty = json::encode(Workspace());
        // Empty lists are written as [] and not left out, because reading requires each of these
        // keys.
        QVERIFY(empty.contains(R"("items":[],"leads":[],"quotes":[],"jobs":[],"receipts":[],"connections":[],)"
                               R"("messages":[],"demo":false})"));
    }

    void optionalTimesLeftOutUntilSet()
    {
        Lead lead(QStringLiteral("Ann"), QString(), QString(), QString(), QString(), QString());
        QByteArray text = json::encode(lead);
        QVERIFY(!text.contains("lastContact") && !text.contains("followUp"));
        // Setting one optional time must not bring the other into the text, which the checks after
        // it confirm.
        lead.followUp = Instant::fromReferenceSeconds(10.5);
        text = json::encode(lead);
        QVERIFY(text.contains(R"("followUp":10.5)"));
        QVERIFY(!text.contains("lastContact"));

        Connection connection(QStringLiteral("Shop"), QString());
        QVERIFY(!json::encode(connection).contains("lastVerified"));
    }

    void sealedRoundTripIsExact()
    {
        test::TempFolder temp;
        Workspace workspace = json::decode<Workspace>(fixture);
        // Doubles of this size lie about 0.0000001 apart, so the written number needs enough
        // digits to lead back to the very same value.
        workspace.leads[0].lastContact = Instant::fromReferenceSeconds(788918400.1234567);
        // Covers an escaped slash, quotation marks outside ASCII and a line break. No manual clock
        // is set here, so the message date has whatever fraction the moment gave.
        workspace.messages.append(Message(QStringLiteral("TEVO"), QStringLiteral("a/b “quoted” \n line")));
        workspace.demo = true;
        {
            // The inner block ends the first Vault before another one opens the same folder, so
            // the load cannot draw on state kept in the first object.
            Vault vault(temp.path());
            vault.save(workspace, QStringLiteral("workspace"));
        }
        const auto loaded = Vault(temp.path()).load<Workspace>(QStringLiteral("workspace"));
        // Load returns an optional, which has to be checked before the comparisons below
        // dereference it.
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->leads.at(0).lastContact->referenceSeconds(), 788918400.1234567);
        QCOMPARE(loaded->messages.last().date.referenceSeconds(), workspace.messages.last().date.referenceSeconds());
        QVERIFY(*loaded == workspace);
    }

    void businessCalendar_data()
    {
        QTest::addColumn<QString>("timezone");
        QTest::addColumn<int>("januaryOffset");
        QTest::addColumn<int>("julyOffset");
        // The expected offsets are in seconds: -18000 in winter and -14400 in summer.
        QTest::newRow("Toronto follows daylight saving") << QStringLiteral("America/Toronto") << -5 * 3600 << -4 * 3600;
        // The tests run with TZ=UTC, so the system zone is UTC.
        QTest::newRow("unknown zone") << QStringLiteral("Mars/Olympus") << 0 << 0;
        // An empty name falls back in the same way as an unknown one.
        QTest::newRow("empty") << QString() << 0 << 0;
    }
    void businessCalendar()
    {
        QFETCH(QString, timezone);
        QFETCH(int, januaryOffset);
        QFETCH(int, julyOffset);
        Business business;
        business.timezone = timezone;
        const QTimeZone zone = business.calendar();
        // A caller gets a usable zone even when the stored name is unknown or empty.
        QVERIFY(zone.isValid());
        // Mid-January and mid-July lie well away from the days on which the clocks change, so each
        // date clearly falls in one half of the year.
        QCOMPARE(zone.offsetFromUtc(QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc())), januaryOffset);
        QCOMPARE(zone.offsetFromUtc(QDateTime(QDate(2026, 7, 15), QTime(12, 0), QTimeZone::utc())), julyOffset);
    }
};

QUORVANE_TEST_MAIN(WorkspaceRecordsTest)
#include "tst_workspace_records.moc"
