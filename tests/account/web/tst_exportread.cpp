/*
 * Feeds hand-made page answers straight to ExportRead and compares the note it returns with what
 * the store then holds, without starting the web engine. The helpers build JSON text, payload
 * wraps it as the answer a page would give, and finish checks the page's host and the answer
 * before any lead is saved. A refused read must leave the workspace equal to a copy taken
 * beforehand, while an accepted one also marks the connection as verified. Qt runs each _data
 * function before the test of the same name, which then fetches one row at a time.
 */
#include "account/web/ExportRead.h"
#include "core/Vault.h"
#include "core/workspace/Store.h"
#include "core/workspace/Workspace.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QVariantMap>

#include <chrono>
#include <memory>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;

namespace {

// The query and the fragment are there to be dropped: a lead's notes must record the address only
// as far as "/leads/export".
const QUrl providerPage(u"https://crm.provider.example/leads/export?token=s3cret#list"_s);

// The values are pasted in without JSON escaping, so a quote or backslash in one would break the
// record. Arguments left out become empty strings, and their keys stay present.
QString record(const QString& id, const QString& name, const QString& email = {}, const QString& phone = {},
               const QString& request = {})
{
    return uR"({"id":"%1","name":"%2","email":"%3","phone":"%4","request":"%5"})"_s.arg(id, name, email, phone,
                                                                                        request);
}

QString array(const QStringList& records) { return u'[' + records.join(u',') + u']'; }

// The ids run from r0 to r(count - 1) without repeats, so no two records merge and the leads equal
// the records in number.
QString numbered(int count)
{
    QStringList records;
    for (int i = 0; i < count; ++i)
        records << record(u"r%1"_s.arg(i), u"Name %1"_s.arg(i));
    return array(records);
}

// The shape of a successful answer: "kind" names the outcome and "text" carries the export still
// undecoded.
QVariant payload(const QString& text) { return QVariantMap{{u"kind"_s, u"payload"_s}, {u"text"_s, text}}; }

// Empty fields keep their separators, so a lead with just an id and a name gives "b|Bo||".
QString summary(const Lead& lead) { return QStringList{lead.sourceID, lead.name, lead.email, lead.phone}.join(u'|'); }

// A store in a fresh folder of its own, removed again afterwards, holding one provider connection, a
// lead of another source with the same record id, and optionally a lead an earlier read made.
class Fixture {
public:
    explicit Fixture(bool earlierRead)
        : store(std::make_unique<Store>(QStringList{u"--smoke"_s}))
        , connection(u"Provider CRM"_s, u"https://crm.provider.example/sign-in"_s)
    {
        store->change([&](Workspace& workspace) {
            workspace.connections.append(connection);
            // Added first, so it stays at the front of the list, where the import test looks for
            // it. Its record id "a" is used by the imports too, which shows that a lead is matched
            // by source and id together.
            workspace.add(Lead(u"Foreign"_s, QString(), QString(), QString(), u"OTHER"_s, u"a"_s));
            // The phone is left empty as the one gap among these fields that a later read can
            // fill.
            if (earlierRead)
                workspace.add(Lead(u"Ann"_s, u"ann@old.test"_s, QString(), u"Brakes"_s, connection.id.text(), u"a"_s));
        });
    }
    ~Fixture()
    {
        // Without a vault there is no folder to remove.
        if (store->vault())
            QDir(store->vault()->root()).removeRecursively();
    }

    // The read is set up as started on providerPage; pageNow is where the page stands when the
    // answer arrives, and the two can differ.
    QString read(const QVariant& answer, const QUrl& pageNow = providerPage) const
    {
        return ExportRead(connection, providerPage).finish(*store, pageNow, answer);
    }
    // Keeps the workspace's order, which the import test relies on when it compares leads by
    // position.
    QList<Lead> leadsOfConnection() const
    {
        QList<Lead> leads;
        for (const Lead& lead : store->workspace().leads)
            if (lead.source == connection.id.text())
                leads << lead;
        return leads;
    }

    std::unique_ptr<Store> store;
    Connection connection;
};

} // namespace

class ExportReadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A count of -1 marks a row that must change nothing. "leads" lists the first leads to compare
    // and may be shorter than the count. The notes tell two failures apart: "Export not imported"
    // when the text cannot be accepted as an export, "Read not saved" when a record or the store
    // refuses the change.
    void import_data()
    {
        QTest::addColumn<bool>("earlierRead");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("leads");

        const QString unchanged; // the note alone says what happened; the workspace must be as before
        auto read = [](int n) {
            return u"Read %1 sourced records into encrypted local storage. Cloud upload is a separate action."_s.arg(n);
        };
        QTest::newRow("new records") << false
                                     << array({record(u"a"_s, u"Ann"_s, u"ann@x.test"_s, u"555"_s, u"Brakes"_s),
                                               record(u"b"_s, u"Bo"_s)})
                                     << read(2) << 2 << QStringList{u"a|Ann|ann@x.test|555"_s, u"b|Bo||"_s};
        // The first record has only the name Ann; the second brings Annie, an e-mail and a phone.
        // The name is kept and the two gaps are filled, giving one lead, while the note still
        // counts both records.
        QTest::newRow("duplicate id fills the first one's gaps")
            << false << array({record(u"a"_s, u"Ann"_s), record(u"a"_s, u"Annie"_s, u"ann@x.test"_s, u"555"_s)})
            << read(2) << 1 << QStringList{u"a|Ann|ann@x.test|555"_s};
        // The lead already has a name and an old e-mail, so of the new values shown here only the
        // phone 555 goes in.
        QTest::newRow("read again fills only empty fields")
            << true << array({record(u"a"_s, u"Changed"_s, u"new@x.test"_s, u"555"_s, u"Tyres"_s)}) << read(1) << 1
            << QStringList{u"a|Ann|ann@old.test|555"_s};
        QTest::newRow("empty e-mail accepted")
            << false << array({record(u"c"_s, u"Cy"_s)}) << read(1) << 1 << QStringList{u"c|Cy||"_s};
        QTest::newRow("empty array still verifies") << false << u"[]"_s << read(0) << 0 << QStringList{};
        // The limit includes 2,000 itself; the row with 2,001 is refused as a whole and not cut
        // short. Comparing one lead is enough here, since the count covers the rest.
        QTest::newRow("exactly 2,000 records")
            << false << numbered(2000) << read(2000) << 2000 << QStringList{u"r0|Name 0||"_s};
        // Bo comes first and is valid, so an empty result shows that the whole read is undone when
        // a later record fails.
        QTest::newRow("name of spaces refused by the add rule")
            << false << array({record(u"b"_s, u"Bo"_s), record(u"c"_s, u"   "_s)})
            << u"Read not saved: Customer name is required."_s << -1 << QStringList{};
        QTest::newRow("name of 201 fails the records before it")
            << false << array({record(u"b"_s, u"Bo"_s), record(u"c"_s, QString(201, u'n'))})
            << u"Read not saved: Invalid export record."_s << -1 << QStringList{};
        QTest::newRow("empty id") << true
                                  << array({record(u"a"_s, u"Ann"_s, u"x@y.test"_s), record(QString(), u"Bo"_s)})
                                  << u"Read not saved: Invalid export record."_s << -1 << QStringList{};
        QTest::newRow("2,001 records") << false << numbered(2001)
                                       << u"Export not imported: Export exceeds 2,000 records; split into batches."_s
                                       << -1 << QStringList{};
        // A missing key is an error, unlike the empty e-mail accepted above. The path in the note
        // counts records from 0.
        QTest::newRow("e-mail missing")
            << false << uR"([{"id":"b","name":"Bo","phone":"","request":""}])"_s
            << u"Export not imported: The data couldn’t be read because “[0].email” is missing."_s << -1
            << QStringList{};
    }
    void import()
    {
        QFETCH(bool, earlierRead);
        QFETCH(QString, payload);
        QFETCH(QString, note);
        QFETCH(int, count);
        QFETCH(QStringList, leads);
        Fixture fixture(earlierRead);
        // A copy, since the workspace itself changes during the read.
        const Workspace before = fixture.store->workspace();

        // The fetched column hides the helper of the same name, so the leading colons are needed
        // to reach it.
        QCOMPARE(fixture.read(::payload(payload)), note);

        // This is a reference to the live workspace, in contrast to the copy above.
        const Workspace& after = fixture.store->workspace();
        if (count < 0) {
            QVERIFY(after == before);
            return;
        }
        const QList<Lead> imported = fixture.leadsOfConnection();
        QCOMPARE(imported.size(), count);
        // Stays within the imported list: its size has just been compared with the count, and no
        // row lists more leads than its count.
        for (qsizetype i = 0; i < leads.size(); ++i)
            QCOMPARE(summary(imported[i]), leads[i]);
        // The lead of another source with the same record id is never touched.
        QCOMPARE(after.leads.first(), before.leads.first());
        QCOMPARE(after.connections.size(), 1);
        QCOMPARE(after.connections[0].status, u"Export read verified"_s);
        QVERIFY(after.connections[0].lastVerified.has_value());
        // What was published is what was saved.
        QCOMPARE(fixture.store->vault()->load<Workspace>(u"workspace"_s), std::optional<Workspace>(after));
    }

    void newLeadRecordsWhereItCameFrom()
    {
        // The clock has to be in place before the time is first asked for, or the expected and the
        // recorded times would differ.
        test::ManualClock clock;
        // 3723.75 seconds are 1 hour, 2 minutes and 3.75 seconds. The notes show 01:02:03Z without
        // the fraction, while the lead's creation time keeps it.
        clock.advance(std::chrono::duration<double>(3723.75)); // 2026-01-01T01:02:03.75Z
        const Instant now = Instant::now();
        Fixture fixture(false);
        // The owner browsed on within the provider before the answer came: the page the read started on
        // is the one recorded.
        const QString note = fixture.read(
            payload(array({record(u"n1"_s, u" Nia "_s, u"nia@x.test"_s, u"555-0100"_s, u"Oil change"_s)})),
            QUrl(u"https://crm.provider.example/elsewhere"_s));
        QVERIFY2(note.startsWith(u"Read 1 "_s), qPrintable(note));

        // The fallback is an empty lead, so a failed import shows as a wrong name and not as an
        // index out of range.
        const Lead lead = fixture.leadsOfConnection().value(0, Lead({}, {}, {}, {}, {}, {}));
        // The spaces around the name are kept as the export gave them.
        QCOMPARE(lead.name, u" Nia "_s);
        QCOMPARE(lead.request, u"Oil change"_s);
        QCOMPARE(lead.source, fixture.connection.id.text());
        QCOMPARE(lead.sourceID, u"n1"_s);
        QCOMPARE(lead.notes, u"Source: https://crm.provider.example/leads/export · read 2026-01-01T01:02:03Z. "
                             "No contact consent inferred."_s);
        QCOMPARE(lead.stage, u"New"_s);
        QCOMPARE(lead.created, now);
        // An export says nothing about consent, so a new lead starts with no contact made and no
        // permission given.
        QVERIFY(!lead.lastContact && !lead.followUp);
        QVERIFY(!lead.optOut && !lead.emailPermission && !lead.smsPermission);
        const Connection& marked = fixture.store->workspace().connections.at(0);
        QCOMPARE(marked.lastVerified, std::optional<Instant>(now));

        // A second read moves the verification time on.
        clock.advance(std::chrono::seconds(60));
        // An empty export is enough to renew the verification.
        fixture.read(payload(u"[]"_s));
        QCOMPARE(fixture.store->workspace().connections.at(0).lastVerified, std::optional<Instant>(now.advanced(60)));
    }

    // Only the first two rows hold an importable export, so there the page's address is the reason
    // for the refusal. The others come from the provider's page with an answer that cannot be
    // used.
    void answerRefusedWithoutChange_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QUrl>("pageNow");
        QTest::addColumn<QString>("note");
        const QString valid = array({record(u"a"_s, u"Ann"_s)});
        QTest::newRow("page left for another host")
            << payload(valid) << QUrl(u"https://elsewhere.example/leads"_s) << ExportRead::returnToProvider;
        QTest::newRow("page closed") << payload(valid) << QUrl() << ExportRead::returnToProvider;
        QTest::newRow("verification on the page")
            << QVariant(QVariantMap{{u"kind"_s, u"blocked"_s}}) << providerPage << ExportRead::noExport;
        QTest::newRow("no export element")
            << QVariant(QVariantMap{{u"kind"_s, u"unavailable"_s}}) << providerPage << ExportRead::noExport;
        // One unit over the limit. Spaces alone are not JSON either, yet the note is noExport and
        // not the format error, so the length is checked before decoding.
        QTest::newRow("export over the size limit")
            << payload(QString(1'000'001, u' ')) << providerPage << ExportRead::noExport;
        QTest::newRow("no answer") << QVariant() << providerPage << ExportRead::noExport;
        // The script's own message becomes the note unchanged.
        QTest::newRow("script failed") << QVariant(
            QVariantMap{{u"kind"_s, u"failure"_s}, {u"message"_s, u"TypeError: x is null"_s}})
                                       << providerPage << u"TypeError: x is null"_s;
    }
    void answerRefusedWithoutChange()
    {
        QFETCH(QVariant, answer);
        QFETCH(QUrl, pageNow);
        QFETCH(QString, note);
        // Starts with a lead from an earlier read, so the comparison covers existing leads as well
        // as the connection's status.
        Fixture fixture(true);
        const Workspace before = fixture.store->workspace();
        QCOMPARE(fixture.read(answer, pageNow), note);
        QVERIFY(fixture.store->workspace() == before);
    }

    void exportOfLengthLimitIsRead()
    {
        Fixture fixture(false);
        QString text = u"[]"_s;
        // Two units are taken by the array, so 999,998 spaces bring the text to exactly 1,000,000.
        text.append(QString(1'000'000 - text.size(), u' '));
        QCOMPARE(text.size(), 1'000'000);
        QVERIFY(fixture.read(payload(text)).startsWith(u"Read 0 "_s));
    }

    void readWithoutItsConnectionStillSavesLeads()
    {
        Fixture fixture(false);
        // The fixture keeps its own connection object, so the read still knows the id to put on
        // its leads. The entry missing from the workspace is not added again.
        fixture.store->change([](Workspace& workspace) { workspace.connections.clear(); });
        QVERIFY(fixture.read(payload(array({record(u"a"_s, u"Ann"_s)}))).startsWith(u"Read 1 "_s));
        QCOMPARE(fixture.leadsOfConnection().size(), 1);
        QVERIFY(fixture.store->workspace().connections.isEmpty());
    }

    void lockedStoreSavesNothing()
    {
        // A key of the wrong size locks the store of the normal data folder.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                               + u"/QuorvaneDesktop"_s;
        QVERIFY(QDir().mkpath(folder));
        QFile key(folder + u"/local.key"_s);
        // Both the opening and the number of bytes written are checked, because the test depends
        // on a key of exactly 16 bytes.
        QVERIFY(key.open(QIODevice::WriteOnly) && key.write(QByteArray(16, 'k')) == 16);
        // Closing writes the buffered bytes out, so the store finds the complete key when it
        // starts.
        key.close();
        // Without "--smoke" the store uses the normal data folder, where the key was just written.
        Store store(QStringList{});
        QVERIFY(store.locked());
        const Connection connection(u"Provider CRM"_s, u"https://crm.provider.example/"_s);
        const QString note =
            ExportRead(connection, providerPage).finish(store, providerPage, payload(array({record(u"a"_s, u"Ann"_s)})));
        // The answer itself is valid, so the refusal comes from saving, and the store's reason is
        // passed on in the note.
        QCOMPARE(note, u"Read not saved: Storage is locked; no changes were saved."_s);
        QVERIFY(store.workspace().leads.isEmpty());
        QVERIFY(QDir(folder).removeRecursively());
    }
};

QUORVANE_TEST_MAIN(ExportReadTest)
#include "tst_exportread.moc"
