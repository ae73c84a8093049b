/*
 * Tests how a workspace becomes a flat map of cloud records, how changes since the last sync are
 * found, and how records are written back. CloudDocument yields one JSON text per record under a
 * key made of its kind and lower-case id. CloudCursor holds the acknowledged revision and a hash
 * per key, and a delta compares a new map with the one last passed to acknowledged. Restoring is
 * tried from the map and from the document itself; in both cases the target keeps its own
 * connections, messages and demo flag.
 */
#include "core/Error.h"
#include "core/workspace/CloudCursor.h"
#include "core/workspace/CloudDocument.h"
#include "support/TestMain.h"

#include <algorithm>

using namespace quorvane;

namespace {

// Every call creates records with fresh ids, so two populated workspaces are not equal.
// Connections, a message and a true demo flag are set so that tests can see them left out of the
// cloud form.
Workspace populated()
{
    Workspace workspace;
    workspace.business.name = QStringLiteral("Northstar");
    for (int i = 0; i < 3; ++i)
        workspace.items.append(
            Item(QStringLiteral("Item %1").arg(i), QString(), 100 * i, 1300, QString(), false, true));
    workspace.leads = {
        Lead(QStringLiteral("Ann"), QString(), QString(), QString(), QStringLiteral("Web"), QStringLiteral("1")),
        Lead(QStringLiteral("Bo"), QString(), QString(), QString(), QStringLiteral("Web"), QStringLiteral("2"))};
    // The quote refers to the first lead and carries the second item, at 100 cents. That item must
    // stay approved and not custom, or the Quote constructor throws here.
    workspace.quotes.append(Quote(workspace.leads.at(0).id, {workspace.items.at(1)}, QStringLiteral("CAD"), QString()));
    workspace.jobs.append(Job(QStringLiteral("quote-1"), QStringLiteral("Prepared quote"), false));
    workspace.receipts = {Receipt(workspace.leads.at(0).id, 9605, QStringLiteral("A")),
                          Receipt(workspace.leads.at(1).id, 100, QStringLiteral("B"))};
    workspace.connections.append(Connection(QStringLiteral("Shop"), QStringLiteral("https://shop.example.test")));
    workspace.messages.append(Message(QStringLiteral("You"), QStringLiteral("hello")));
    workspace.demo = true;
    return workspace;
}

// Restoring from a record map gives lists in key order, which within one kind is the order of the
// lower-case ids. Fresh ids need not rise in creation order, so expected lists are sorted the same
// way before they are compared.
template <class T>
QList<T> sortedById(QList<T> list)
{
    std::sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.id.lowerText() < b.id.lowerText(); });
    return list;
}

} // namespace

class WorkspaceCloudTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordMap()
    {
        const Workspace empty;
        const CloudRecords only = CloudDocument(empty).records();
        // Even an empty workspace has a business, so its map holds one record and not zero.
        QCOMPARE(only.keys(), QStringList{QStringLiteral("business:") + empty.business.id.lowerText()});

        const Workspace workspace = populated();
        const CloudRecords records = CloudDocument(workspace).records();
        // One business, three items, two leads, one quote, one job and two receipts make 10; the
        // connection and the message add nothing.
        QCOMPARE(records.size(), 1 + 3 + 2 + 1 + 1 + 2);
        const Lead& ann = workspace.leads.at(0);
        const QByteArray text = records.value(QStringLiteral("lead:") + ann.id.lowerText());
        // Keys are in alphabetical order, unlike the declaration order of the stored workspace
        // text. The times that are not set are left out, and the id inside the record keeps its
        // normal text form while the map key uses lower case.
        QCOMPARE(text,
                 R"({"created":)" + json::encode(ann.created) + R"(,"email":"","emailPermission":false,"id":")"
                     + ann.id.text().toUtf8()
                     + R"(","name":"Ann","notes":"","optOut":false,"phone":"","request":"","smsPermission":false,)"
                       R"("source":"Web","sourceID":"1","stage":"New"})");
        // Nested objects are sorted too.
        const QByteArray quote = records.value(QStringLiteral("quote:") + workspace.quotes.at(0).id.lowerText());
        QVERIFY(quote.contains(R"("items":[{"approved":true,"cents":100,"conditions":"","custom":false,)"));
        for (const QString& key : records.keys())
            QVERIFY2(!key.contains(QStringLiteral("connection")) && !key.contains(QStringLiteral("message")),
                     qPrintable(key));

        // One value, one text.
        QCOMPARE(CloudDocument(workspace).records(), records);
    }

    void laterRecordWithSameIdWins()
    {
        Workspace workspace = populated();
        // The copy keeps the id of the first lead, so both leads map to the same key and one of
        // them must give way.
        Lead twin = workspace.leads.at(0);
        twin.notes = QStringLiteral("second");
        workspace.leads.append(twin);
        const CloudRecords records = CloudDocument(workspace).records();
        QVERIFY(records.value(QStringLiteral("lead:") + twin.id.lowerText()).contains(R"("notes":"second")"));
    }

    void cursorDelta()
    {
        Workspace workspace = populated();
        CloudRecords records = CloudDocument(workspace).records();
        CloudCursor cursor;
        QCOMPARE(cursor.revision, 0);
        // A cursor without acknowledged records reports the whole map as changed and has nothing
        // to delete.
        CloudCursor::Delta delta = cursor.delta(records);
        QCOMPARE(delta.changed, records);
        QVERIFY(delta.deleted.isEmpty());

        cursor.acknowledged(7, records);
        QCOMPARE(cursor.revision, 7);
        QCOMPARE(cursor.hashes.value(QStringLiteral("business:") + workspace.business.id.lowerText()),
                 CloudCursor::hash(records.value(QStringLiteral("business:") + workspace.business.id.lowerText())));
        delta = cursor.delta(records);
        QVERIFY(delta.changed.isEmpty() && delta.deleted.isEmpty());

        // One edit, one removal and one addition, so that a single delta has to tell all three
        // apart.
        workspace.leads[1].notes = QStringLiteral("Called back.");
        const QString removed = QStringLiteral("receipt:") + workspace.receipts.at(0).id.lowerText();
        workspace.receipts.removeFirst();
        const Item added(QStringLiteral("New"), QString(), 1, 0, QString(), false, true);
        workspace.items.append(added);
        records = CloudDocument(workspace).records();
        delta = cursor.delta(records);
        // An added record and an edited one are both reported as changed. The expected order
        // relies on the map's sorted keys, where "item:" comes before "lead:".
        QCOMPARE(delta.changed.keys(), (QStringList{QStringLiteral("item:") + added.id.lowerText(),
                                                    QStringLiteral("lead:") + workspace.leads.at(1).id.lowerText()}));
        QCOMPARE(delta.deleted, QStringList{removed});

        // A new acknowledgement drops the fingerprints of records that are gone.
        cursor.acknowledged(8, records);
        QVERIFY(!cursor.hashes.contains(removed));
        // One receipt went and one item came, so the count is 10 before and after. The size alone
        // would not reveal a stale hash left beside the new ones, hence the check on the removed
        // key above.
        QCOMPARE(cursor.hashes.size(), records.size());
    }

    void fingerprintAndCursorText()
    {
        // The widely published SHA-256 test value for "abc", which pins both the algorithm and the
        // lower-case hex form.
        QCOMPARE(CloudCursor::hash("abc"),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        CloudCursor cursor;
        // This is 2^53 + 1, the first whole number that a double cannot hold. Passing it through a
        // double would turn it into 9007199254740992 and fail the comparisons below.
        cursor.acknowledged(9007199254740993, {{QStringLiteral("lead:a"), "{}"}});
        const QByteArray text = json::encode(cursor);
        QCOMPARE(text, QByteArray(R"({"revision":9007199254740993,"hashes":{"lead:a":")")
                           + CloudCursor::hash("{}").toUtf8() + "\"}}");
        const CloudCursor back = json::decode<CloudCursor>(text);
        QCOMPARE(back.revision, cursor.revision);
        QCOMPARE(back.hashes, cursor.hashes);
        // The hashes are required: a cursor text with just a revision is refused and not read as
        // an empty cursor.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<CloudCursor>(R"({"revision":1})"));
    }

    void restoreFromRecords()
    {
        const Workspace source = populated();
        Workspace target;
        target.connections.append(Connection(QStringLiteral("Kept"), QString()));
        target.messages.append(Message(QStringLiteral("TEVO"), QStringLiteral("kept")));
        // The source has demo set to true, so a restore that copied the flag would show up at the
        // end of this test.
        target.demo = false;
        const Workspace before = target;

        CloudDocument::restore(CloudDocument(source).records(), source.business.id, target);
        QVERIFY(target.business == source.business);
        QCOMPARE(target.items, sortedById(source.items));
        QCOMPARE(target.leads, sortedById(source.leads));
        // Quotes and jobs hold one entry each, so they need no sorting.
        QCOMPARE(target.quotes, source.quotes);
        QCOMPARE(target.jobs, source.jobs);
        QCOMPARE(target.receipts, sortedById(source.receipts));
        QCOMPARE(target.connections, before.connections);
        QCOMPARE(target.messages, before.messages);
        QCOMPARE(target.demo, false);
    }

    void restoreFailuresChangeNothing_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("sentence"); // empty: a decoding error
        QTest::newRow("no business record") << 0 << QStringLiteral("Cloud record is missing.");
        QTest::newRow("another business") << 1 << QStringLiteral("Cloud business does not match.");
        QTest::newRow("third item is not JSON") << 2 << QString();
        QTest::newRow("receipt of the wrong shape") << 3 << QString();
    }
    void restoreFailuresChangeNothing()
    {
        QFETCH(int, damage);
        QFETCH(QString, sentence);
        const Workspace source = populated();
        CloudRecords records = CloudDocument(source).records();
        const QString businessKey = QStringLiteral("business:") + source.business.id.lowerText();
        switch (damage) {
        case 0:
            records.remove(businessKey);
            break;
        case 1:
            // The key still names the expected business, but the record under it has a new id. The
            // mismatch can be noticed only by looking inside the record.
            records.insert(businessKey, json::encode(Business(), {.sortedKeys = true}));
            break;
        case 2: {
            // Sorted keys put the three item records side by side, so the first one found plus two
            // is the last item.
            const auto keys = records.keys();
            const auto items = std::find_if(keys.cbegin(), keys.cend(),
                                            [](const QString& k) { return k.startsWith(u"item:"); });
            // The first two items are still readable when this one fails, which would expose a
            // restore that writes to the target while it decodes.
            records.insert(*(items + 2), "{\"id\":");
            break;
        }
        case 3:
            records.insert(QStringLiteral("receipt:") + source.receipts.at(1).id.lowerText(), R"({"id":"x"})");
            break;
        }
        // The target has ids of its own, so even a partly applied restore would make it differ
        // from the copy taken next.
        Workspace target = populated();
        const Workspace before = target;
        try {
            CloudDocument::restore(records, source.business.id, target);
            QFAIL("restored a damaged map");
        } catch (const RuleError& error) {
            // The rows that expect a decoding error have an empty sentence, so a RuleError in one
            // of them fails here.
            QCOMPARE(error.description(), sentence);
        } catch (const json::DecodeError&) {
            QVERIFY(sentence.isEmpty());
        }
        QVERIFY(target == before);
    }

    void restoreSnapshotInto()
    {
        const Workspace source = populated();
        const CloudDocument document(source);
        Workspace target;
        target.messages.append(Message(QStringLiteral("You"), QStringLiteral("kept")));
        const Workspace before = target;
        // This restore works from the document's own lists and not from a key-sorted map, so the
        // order of the source is kept and the comparisons below need no sorting.
        document.restore(target);
        QVERIFY(target.business == source.business);
        QCOMPARE(target.items, source.items);
        QCOMPARE(target.leads, source.leads);
        QCOMPARE(target.quotes, source.quotes);
        QCOMPARE(target.jobs, source.jobs);
        QCOMPARE(target.receipts, source.receipts);
        QCOMPARE(target.connections, before.connections);
        QCOMPARE(target.messages, before.messages);
        // A new workspace has demo false while the source has it true, so equality shows that the
        // flag was not copied.
        QCOMPARE(target.demo, before.demo);

        const QByteArray text = json::encode(document);
        QVERIFY(text.startsWith(R"({"business":{)"));
        QVERIFY(!text.contains("connections") && !text.contains("messages") && !text.contains("demo"));
        QVERIFY(json::decode<CloudDocument>(text) == document);
        // Renaming one key leaves the JSON valid but the required list missing, and that must fail
        // instead of giving an empty list.
        QVERIFY_THROWS_EXCEPTION(
            json::DecodeError, json::decode<CloudDocument>(QByteArray(text).replace("\"receipts\":", "\"receipt\":")));
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the generated .moc has to be included
// after it.
QUORVANE_TEST_MAIN(WorkspaceCloudTest)
#include "tst_workspace_cloud.moc"
