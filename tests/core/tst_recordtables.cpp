/*
 * Takes one filled sample of each record type through the codec and checks that its field table
 * governs writing, reading and missing-key errors alike. The sample builders make linked records,
 * tableOf wraps each in a Check that hides its type, and the data slot adds one named row per
 * type, so a single test slot can run checkTable for types that share no base. A new record type
 * needs a row here and a sample with its optionals set.
 */
#include "core/tenant/TenantWorkspace.h"
#include "core/workspace/CloudCursor.h"
#include "core/workspace/CloudDocument.h"
#include "core/workspace/Workspace.h"
#include "support/TestMain.h"

#include <concepts>
#include <functional>

using namespace quorvane;
using json::DecodeError;

namespace {

// The record's text as its table writes it, less one key.
template <class T>
QByteArray encodedWithout(const T& record, std::string_view skipped)
{
    json::Writer writer;
    writer.beginObject();
    // Fields go out in table order, so the result can be compared byte for byte with what the
    // codec writes for a record lacking that key.
    json::forEachField<T>([&](const auto& f) {
        if (f.key != skipped)
            writer.field(f.key, record.*(f.member));
    });
    writer.endObject();
    return writer.take();
}

QStringList writtenKeys(const QByteArray& text)
{
    const json::Document document = json::Document::parse(text);
    QStringList keys;
    for (const auto& [key, value] : document.root().object())
        keys << QString::fromUtf8(key.data(), qsizetype(key.size()));
    return keys;
}

// Every optional of the sample is set, so every key of the table is written; each is read back, a missing
// required key fails with its own name, and a missing optional reads as absent.
template <class T>
void checkTable(const T& sample)
{
    QStringList tableKeys, required;
    json::forEachField<T>([&](const auto& f) {
        const QString key = QString::fromLatin1(f.key.data(), qsizetype(f.key.size()));
        tableKeys << key;
        if constexpr (!AnyOptional<decltype(sample.*(f.member))>)
            required << key;
    });

    const QByteArray text = json::encode(sample);
    // The lists compare in order, so a key written out of table order fails just as a key left out
    // does.
    QCOMPARE(writtenKeys(text), tableKeys);
    const T read = json::decode<T>(text);
    // Comparing the texts works for every T; the comparison of values below is added only where
    // the type has an == operator.
    QCOMPARE(json::encode(read), text);
    if constexpr (std::equality_comparable<T>)
        QVERIFY(read == sample);

    for (const QString& key : tableKeys) {
        const QByteArray name = key.toLatin1();
        // The view borrows the bytes of name, which must therefore outlive the call.
        const QByteArray without = encodedWithout(sample, std::string_view(name.constData(), size_t(name.size())));
        try {
            const T partial = json::decode<T>(without);
            QVERIFY2(!required.contains(key), qPrintable(key + QStringLiteral(" is required but was not missed")));
            // An absent optional has to be written as no key at all; written as null, it would
            // make this text differ.
            QCOMPARE(json::encode(partial), without);
        } catch (const DecodeError& error) {
            QVERIFY2(required.contains(key), qPrintable(error.description()));
            // The record is the root of the text, so the path is the bare key with nothing before
            // it.
            QCOMPARE(QString::fromStdString(error.path()), key);
        }
    }
}

using Check = std::function<void()>;

template <class T>
Check tableOf(T sample)
{
    // The closure owns a copy of the sample, because the data slot's local records are gone by the
    // time the row runs.
    return [sample] { checkTable(sample); };
}

Workspace sampleWorkspace()
{
    Workspace workspace;
    workspace.items.append(Item(QStringLiteral("Oil change"), QStringLiteral("Synthetic"), 8500, 1300,
                                QStringLiteral("Up to 5 litres."), false, true));
    Lead lead(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.test"), QStringLiteral("4165550100"),
              QStringLiteral("Brakes"), QStringLiteral("Website"), QStringLiteral("w-7"));
    // The fractions .125, .5 and .75 are exact in binary, so rounding cannot blur the comparison
    // after the round trip.
    lead.lastContact = Instant::fromReferenceSeconds(788918400.125);
    lead.followUp = Instant::fromReferenceSeconds(788922000.5);
    workspace.leads.append(lead);
    // The quote takes the lead's id and the items, so both must be filled in before this point.
    workspace.quotes.append(Quote(lead.id, workspace.items, QStringLiteral("CAD"), QStringLiteral("Net 30")));
    Job job(QStringLiteral("quote-1"), QStringLiteral("Prepared quote"), false);
    job.evidence = QStringLiteral("Quote 1");
    workspace.jobs.append(job);
    workspace.receipts.append(Receipt(lead.id, 9605, QStringLiteral("INV-1")));
    Connection connection(QStringLiteral("Shop system"), QStringLiteral("https://shop.example.test/login"));
    connection.lastVerified = Instant::fromReferenceSeconds(788918402.75);
    workspace.connections.append(connection);
    workspace.messages.append(Message(QStringLiteral("You"), QStringLiteral("revenue?")));
    return workspace;
}

TenantWorkspace sampleTenant()
{
    TenantWorkspace tenant;
    tenant.catalogue.append(CatalogueEntry(QStringLiteral("Brake pads"), QStringLiteral("Front axle"), 12900,
                                           QStringLiteral("Brakes"), QStringLiteral("CAD"),
                                           QStringLiteral("https://shop.example.test/prices")));
    return tenant;
}

} // namespace

// The column's type travels through Qt's meta-type system, and this macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Check)

class RecordTablesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripThroughTable_data()
    {
        QTest::addColumn<Check>("check");
        const Workspace workspace = sampleWorkspace();
        const TenantWorkspace tenant = sampleTenant();
        CloudCursor cursor;
        cursor.acknowledged(7, CloudDocument(workspace).records());

        QTest::newRow("Business") << tableOf(workspace.business);
        QTest::newRow("Item") << tableOf(workspace.items.at(0));
        QTest::newRow("Lead") << tableOf(workspace.leads.at(0));
        QTest::newRow("Quote") << tableOf(workspace.quotes.at(0));
        QTest::newRow("Job") << tableOf(workspace.jobs.at(0));
        // Nothing above adds an audit entry, so this row relies on a newly built Job already
        // holding one.
        QTest::newRow("Audit") << tableOf(workspace.jobs.at(0).audit.at(0));
        QTest::newRow("Receipt") << tableOf(workspace.receipts.at(0));
        QTest::newRow("Connection") << tableOf(workspace.connections.at(0));
        QTest::newRow("Message") << tableOf(workspace.messages.at(0));
        QTest::newRow("Workspace") << tableOf(workspace);
        QTest::newRow("CloudDocument") << tableOf(CloudDocument(workspace));
        QTest::newRow("CloudCursor") << tableOf(cursor);
        // The sample leaves the preferences as constructed, so this row passes only while their
        // defaults write every key of the table.
        QTest::newRow("AgentPreferences") << tableOf(tenant.preferences);
        QTest::newRow("CatalogueEntry") << tableOf(tenant.catalogue.at(0));
        QTest::newRow("TenantWorkspace") << tableOf(tenant);
    }
    void roundTripThroughTable()
    {
        QFETCH(Check, check);
        check();
    }
};

QUORVANE_TEST_MAIN(RecordTablesTest)
#include "tst_recordtables.moc"
