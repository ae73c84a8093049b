/*
 * Pins the rules for priced catalogue entries: how names are normalised, which field values pass
 * validation, how entries and workspaces travel through JSON, how a batch is merged into a
 * workspace, and how price text becomes cents. Normalised names link these parts, because approve
 * uses them to decide what counts as a duplicate and validation refuses a name that normalises to
 * nothing. Decoding and validation are separate steps, so data that breaks a rule can still be
 * read and is refused only when validated. The tests share no state; the table-driven ones get
 * their rows from the matching _data slot.
 */
#include "core/Error.h"
#include "core/tenant/CatalogueEntry.h"
#include "core/tenant/PriceParser.h"
#include "core/tenant/TenantWorkspace.h"
#include "support/TestMain.h"

#include <functional>

using namespace quorvane;

using EntryEdit = std::function<void(CatalogueEntry&)>;
// Needed so that a std::function can be stored in a Qt Test data column and fetched back with
// QFETCH. It stands at global scope because the macro specialises a Qt template, which cannot be
// done inside an unrelated namespace.
Q_DECLARE_METATYPE(EntryEdit)

namespace {

// The tests expect this same sentence whichever field breaks the rule, compared character for
// character, so a change of wording in validate() must be made here too.
const QString entrySentence = QStringLiteral(
    "Enter a name, supported currency and fixed price between 0 and 1,000,000.");

// Builds an entry that passes validate() as it stands, provided the name and price do. Tests can
// then change one thing and know that it caused the refusal. Each call gives a new id, even for
// the same name.
CatalogueEntry entry(const QString& name, qint64 cents = 8500)
{
    return CatalogueEntry(name, QStringLiteral("Synthetic, up to 5 litres"), cents, QStringLiteral("Maintenance"),
                          QStringLiteral("CAD"), std::nullopt);
}

// Keeps the order of the list, so comparing the result also checks the order in which entries were
// appended.
QStringList namesOf(const QList<CatalogueEntry>& entries)
{
    QStringList names;
    for (const CatalogueEntry& e : entries)
        names.append(e.item.name);
    return names;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the slot of the same name, which then runs once per row. Renaming one of a pair
// without the other breaks that link.
class CatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected form is lower case without accents, with each run of spaces, punctuation or
    // symbols turned into one space and none left at either end.
    void normalizedName_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two spaces and a bang") << QStringLiteral("Oil  Change!") << QStringLiteral("oil change");
        QTest::newRow("hyphen, upper case") << QStringLiteral("OIL-CHANGE") << QStringLiteral("oil change");
        QTest::newRow("lower-case hyphen") << QStringLiteral("oil-change") << QStringLiteral("oil change");
        QTest::newRow("umlaut, two spaces") << QStringLiteral("ÖIL  change") << QStringLiteral("oil change");
        // The same word as the row above, but with the umlaut as a separate combining mark
        // (U+0308). Both spellings must give one key, or a duplicate could slip in depending on
        // how the text was typed.
        QTest::newRow("decomposed umlaut") << QStringLiteral("O\u0308il change") << QStringLiteral("oil change");
        // Full-width letters and the ideographic space between them fold to plain ASCII.
        QTest::newRow("full-width letters") << QStringLiteral("ＯＩＬ　ｃｈａｎｇｅ") << QStringLiteral("oil change");
        QTest::newRow("parentheses") << QStringLiteral("Brake pad replacement (front)")
                                     << QStringLiteral("brake pad replacement front");
        QTest::newRow("apostrophe, en dash")
            << QStringLiteral("Pneu d'hiver – pose") << QStringLiteral("pneu d hiver pose");
        QTest::newRow("accents") << QStringLiteral("Café détailing") << QStringLiteral("cafe detailing");
        QTest::newRow("capitals with accents") << QStringLiteral("CAFÉ DÉTAILING") << QStringLiteral("cafe detailing");
        // Lower-casing U+0130 gives an i followed by a combining dot, so marks must also be gone
        // after the case change, or the result would not equal plain "izmir".
        QTest::newRow("dotted capital I") << QStringLiteral("İZMİR Tire") << QStringLiteral("izmir tire");
        QTest::newRow("digits stay") << QStringLiteral("Synthetic 5W-30 oil") << QStringLiteral("synthetic 5w 30 oil");
        QTest::newRow("tabs and line breaks")
            << QStringLiteral("\tTire\r\nrotation\n") << QStringLiteral("tire rotation");
        // Compatibility decomposition would expand the trademark sign to the letters TM. The
        // expected text has no "tm", so the sign has to act as a separator like the plus and the
        // dollar sign.
        QTest::newRow("symbols separate") << QStringLiteral("Wash+Wax™ $20") << QStringLiteral("wash wax 20");
        QTest::newRow("other scripts stay") << QStringLiteral("Замена масла") << QStringLiteral("замена масла");
        QTest::newRow("only punctuation") << QStringLiteral("--- !!!") << QString();
        QTest::newRow("question marks") << QStringLiteral("???") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void normalizedName()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(CatalogueEntry::normalizedName(input), expected);
    }

    // Each row changes one valid entry, and the limits are tested on both sides: the last accepted
    // value and the first refused one.
    void entryRule_data()
    {
        QTest::addColumn<EntryEdit>("edit");
        QTest::addColumn<bool>("valid");
        // Taking the edit as an EntryEdit converts each lambda to the exact type of the column.
        // Streaming a bare lambda into the row would not match the declared type.
        const auto row = [](const char* name, bool valid, EntryEdit edit) { QTest::newRow(name) << edit << valid; };
        row("as made", true, [](CatalogueEntry&) {});
        row("name of question marks", false, [](auto& e) { e.item.name = QStringLiteral("???"); });
        row("name of 160", true, [](auto& e) { e.item.name = QString(160, QLatin1Char('n')); });
        // 160 letters and a trailing space make 161 characters, so the length is measured on the
        // name as given, without trimming it first.
        row("name of 161", false, [](auto& e) { e.item.name = QString(160, QLatin1Char('n')) + QLatin1Char(' '); });
        // Each letter is an a plus a combining mark, so the name holds 320 UTF-16 units but 160
        // visible characters. The limit counts the latter; checking QString::size() would wrongly
        // refuse this name.
        row("name of 160 combined letters", true,
            [](auto& e) { e.item.name = QStringLiteral("a\u0308").repeated(160); });
        row("details of 4000", true, [](auto& e) { e.item.details = QString(4000, QLatin1Char('d')); });
        row("details of 4001", false, [](auto& e) { e.item.details = QString(4001, QLatin1Char('d')); });
        row("empty category", true, [](auto& e) { e.category.clear(); });
        row("category of 120", true, [](auto& e) { e.category = QString(120, QLatin1Char('c')); });
        row("category of 121", false, [](auto& e) { e.category = QString(121, QLatin1Char('c')); });
        row("free", true, [](auto& e) { e.item.cents = 0; });
        // 100'000'000 cents are exactly 1,000,000.00, and the upper limit is inclusive; the next
        // row adds one cent and is refused.
        row("1,000,000.00", true, [](auto& e) { e.item.cents = 100'000'000; });
        row("a cent over", false, [](auto& e) { e.item.cents = 100'000'001; });
        row("negative", false, [](auto& e) { e.item.cents = -1; });
        row("not approved", false, [](auto& e) { e.item.approved = false; });
        row("custom", false, [](auto& e) { e.item.custom = true; });
        // validate() does not raise the case itself, so a currency code has to be in upper case
        // before the entry gets here.
        row("lower-case currency", false, [](auto& e) { e.currency = QStringLiteral("cad"); });
        row("unsupported currency", false, [](auto& e) { e.currency = QStringLiteral("CHF"); });
        row("supported currency", true, [](auto& e) { e.currency = QStringLiteral("GBP"); });
        // These fields have no limit in validate(): 250'000 basis points are 2500 percent, the
        // conditions are longer than the 4000 allowed for details, and the source is present but
        // empty.
        row("tax, conditions and source are free", true, [](auto& e) {
            e.item.taxBasisPoints = 250'000;
            e.item.conditions = QString(9000, QLatin1Char('x'));
            e.sourceURL = QString();
        });
    }
    void entryRule()
    {
        QFETCH(EntryEdit, edit);
        QFETCH(bool, valid);
        CatalogueEntry e = entry(QStringLiteral("Oil change"));
        edit(e);
        // validate() reports a refusal by throwing, so the line after it runs only for an accepted
        // entry. A row with the wrong expectation fails in either branch.
        try {
            e.validate();
            QVERIFY(valid);
        } catch (const RuleError& error) {
            QVERIFY(!valid);
            QCOMPARE(error.description(), entrySentence);
        }
    }

    // Pins what the constructor fills in without being asked: no tax, no conditions, approved and
    // not custom. validate() requires the last two, so a new entry would be refused if these
    // defaults changed.
    void newEntryIsApprovedFixedPrice()
    {
        const CatalogueEntry a(QStringLiteral("Tire rotation"), QStringLiteral("Four wheels"), 4500, QString(),
                               QStringLiteral("USD"), QStringLiteral("https://shop.example/prices"));
        QCOMPARE(a.item.name, QStringLiteral("Tire rotation"));
        QCOMPARE(a.item.details, QStringLiteral("Four wheels"));
        QCOMPARE(a.item.cents, 4500);
        QCOMPARE(a.item.taxBasisPoints, 0);
        QVERIFY(a.item.conditions.isEmpty());
        QVERIFY(a.item.approved && !a.item.custom);
        QCOMPARE(a.id(), a.item.id);
        QVERIFY(a.id() != entry(QStringLiteral("Tire rotation")).id());
    }

    // The source is optional in JSON, while the currency is required. The edited texts rely on
    // compact output with this key order; if a replace found nothing to change, its check would
    // fail rather than pass unnoticed.
    void entryJson()
    {
        const CatalogueEntry manual = entry(QStringLiteral("Oil change"));
        const QByteArray manualText = json::encode(manual);
        // An entry without a source leaves the key out altogether instead of writing null.
        QVERIFY(!manualText.contains("sourceURL"));
        QVERIFY(json::decode<CatalogueEntry>(manualText) == manual);

        CatalogueEntry imported = manual;
        imported.sourceURL = QStringLiteral("https://shop.example/services");
        const QByteArray importedText = json::encode(imported);
        // The encoder writes each slash as \/, so a search for the plain address would not find
        // it.
        QVERIFY(importedText.contains(R"("sourceURL":"https:\/\/shop.example\/services")"));
        QVERIFY(json::decode<CatalogueEntry>(importedText) == imported);

        // An explicit null reads the same as a missing key, and the result equals the manual
        // entry, id included.
        QVERIFY(json::decode<CatalogueEntry>(
                    QByteArray(importedText).replace(R"("https:\/\/shop.example\/services")", "null"))
                == manual);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<CatalogueEntry>(
                                                        QByteArray(manualText).replace(R"(,"currency":"CAD")", "")));
        // Reading checks nothing; the rule refuses what was stored unapproved.
        const auto unapproved = json::decode<CatalogueEntry>(
            QByteArray(manualText).replace(R"("approved":true)", R"("approved":false)"));
        QVERIFY_THROWS_EXCEPTION(RuleError, unapproved.validate());
    }

    void workspaceJson()
    {
        // Fixes the exact text of an empty workspace: preferences first, then the catalogue as an
        // empty array rather than a missing key.
        QCOMPARE(json::encode(TenantWorkspace()),
                 QByteArray("{\"preferences\":") + json::encode(AgentPreferences()) + QByteArray(",\"catalogue\":[]}"));
        TenantWorkspace w;
        // A slot of 25 minutes breaks the preference rules, and the two names below normalise to
        // the same key. Both survive the round trip, because decoding neither validates nor
        // removes duplicates.
        w.preferences.slotMinutes = 25;
        w.catalogue = {entry(QStringLiteral("Oil change")), entry(QStringLiteral("OIL-CHANGE"))};
        QVERIFY(json::decode<TenantWorkspace>(json::encode(w)) == w);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<TenantWorkspace>(QByteArray("{\"catalogue\":[]}")));
        // The replace changes the category of both entries to a number. One wrongly typed field
        // inside the list makes the whole workspace unreadable; the bad entry is not skipped.
        const QByteArray badEntry = json::encode(w).replace(R"("category":"Maintenance")", R"("category":7)");
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<TenantWorkspace>(badEntry));
    }

    void approveSkipsNormalisedDuplicates_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("batch");
        QTest::addColumn<QStringList>("appended");
        QTest::newRow("against the catalogue")
            << QStringList{QStringLiteral("OIL-CHANGE")} << QStringList{QStringLiteral("Oil change")} << QStringList{};
        // The first two names share the key "oil change". The first one wins, so the batch must be
        // checked against itself as well as against the catalogue.
        QTest::newRow("inside the batch")
            << QStringList{}
            << QStringList{QStringLiteral("Oil change"), QStringLiteral("oil change!"), QStringLiteral("Brake pads")}
            << QStringList{QStringLiteral("Oil change"), QStringLiteral("Brake pads")};
        // "cafe  DETAILING" meets an existing entry and "TIRE-ROTATION" meets the first item of
        // its own batch, so two of four are left, in batch order.
        QTest::newRow("both") << QStringList{QStringLiteral("Café détailing"), QStringLiteral("Brake pads")}
                              << QStringList{QStringLiteral("Tire rotation"), QStringLiteral("cafe  DETAILING"),
                                             QStringLiteral("TIRE-ROTATION"), QStringLiteral("Alignment")}
                              << QStringList{QStringLiteral("Tire rotation"), QStringLiteral("Alignment")};
        QTest::newRow("empty batch") << QStringList{QStringLiteral("Oil change")} << QStringList{} << QStringList{};
    }
    void approveSkipsNormalisedDuplicates()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, batch);
        QFETCH(QStringList, appended);
        TenantWorkspace w;
        // Existing entries are put straight into the list at 7900, while the batch is priced from
        // 100 upwards, so an overwritten price would show in the comparison below.
        for (const QString& name : existing)
            w.catalogue.append(entry(name, 7900));
        const QList<CatalogueEntry> before = w.catalogue;
        QList<CatalogueEntry> entries;
        for (qsizetype i = 0; i < batch.size(); ++i)
            entries.append(entry(batch[i], 100 + i));

        // The return value is the number of entries added, not the size of the batch: 2 for the
        // four names in the row "both".
        QCOMPARE(w.approve(entries), appended.size());
        QCOMPARE(w.catalogue.first(before.size()), before); // existing entries and their prices untouched
        const QList<CatalogueEntry> added = w.catalogue.sliced(before.size());
        QCOMPARE(namesOf(added), appended);
        for (const CatalogueEntry& e : added) // appended exactly as given, own id and price
            QVERIFY(entries.contains(e));
    }

    // The bad entry comes last on purpose. An approve that validated and appended one entry at a
    // time would already have added three before it threw.
    void approveRefusesTheWholeBatch()
    {
        TenantWorkspace w;
        w.catalogue.append(entry(QStringLiteral("Oil change")));
        const TenantWorkspace before = w;
        const QList<CatalogueEntry> batch{entry(QStringLiteral("Brake pads")), entry(QStringLiteral("Alignment")),
                                          entry(QStringLiteral("Tire rotation")), entry(QStringLiteral("Wash"), -1)};
        try {
            w.approve(batch);
            QFAIL("a negative price was approved");
        } catch (const RuleError& error) {
            QCOMPARE(error.description(), entrySentence);
        }
        QVERIFY(w == before);
    }

    // The accepted form is plain ASCII digits, either ungrouped or with commas between groups of
    // three, and at most two decimals. White space is allowed only around the number.
    void priceCents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::newRow("whole") << QStringLiteral("85") << qint64(8500);
        // A single decimal means tenths: 85.5 is 85 * 100 + 50 = 8550 cents, not 8505.
        QTest::newRow("one decimal, spaces around") << QStringLiteral(" 85.5\n") << qint64(8550);
        QTest::newRow("two decimals") << QStringLiteral("85.00") << qint64(8500);
        QTest::newRow("grouped with decimals") << QStringLiteral("1,250.00") << qint64(125000);
        QTest::newRow("ungrouped") << QStringLiteral("1250") << qint64(125000);
        QTest::newRow("the limit, grouped") << QStringLiteral("1,000,000") << qint64(100000000);
        QTest::newRow("the limit with cents") << QStringLiteral("1,000,000.00") << qint64(100000000);
        QTest::newRow("zero") << QStringLiteral("0") << qint64(0);
        QTest::newRow("leading zeros") << QStringLiteral("007") << qint64(700);
        QTest::newRow("seven digits under the limit") << QStringLiteral("999999.99") << qint64(99999999);
        // 1,000,000.01 is 100000001 cents. The form is right, so it has to be the limit that
        // refuses it.
        QTest::newRow("a cent over, grouped") << QStringLiteral("1,000,000.01") << qint64(-1);
        QTest::newRow("a cent over") << QStringLiteral("1000000.01") << qint64(-1);
        QTest::newRow("seven digits over") << QStringLiteral("9,999,999") << qint64(-1);
        // A comma only separates groups and must be followed by three digits. Reading "12,34" as
        // 12.34 or as 1234 would both be guesses, so it is refused.
        QTest::newRow("decimal comma") << QStringLiteral("12,34") << qint64(-1);
        QTest::newRow("misplaced group") << QStringLiteral("1234,567") << qint64(-1);
        QTest::newRow("inner space") << QStringLiteral("1 250") << qint64(-1);
        QTest::newRow("currency symbol") << QStringLiteral("$85") << qint64(-1);
        QTest::newRow("three decimals") << QStringLiteral("85.123") << qint64(-1);
        QTest::newRow("no integer digits") << QStringLiteral(".5") << qint64(-1);
        QTest::newRow("trailing point") << QStringLiteral("85.") << qint64(-1);
        QTest::newRow("sign") << QStringLiteral("-5") << qint64(-1);
        QTest::newRow("eight digits") << QStringLiteral("10000000") << qint64(-1);
        QTest::newRow("exponent") << QStringLiteral("1e3") << qint64(-1);
        QTest::newRow("three groups") << QStringLiteral("1,000,000,000") << qint64(-1);
        // These are Arabic-Indic digits. A pattern whose \d matches Unicode digits would let them
        // through.
        QTest::newRow("non-ASCII digits") << QStringLiteral("٨٥") << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }
    void priceCents()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const auto parsed = PriceParser::cents(text);
        // No valid price is negative, so -1 can stand for a refusal in the table. The failure
        // message shows the amount that was accepted by mistake.
        if (cents < 0)
            QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
        else
            QCOMPARE(parsed, std::optional<qint64>(cents));
    }
};

// The test class is declared in a .cpp file, so the code that moc generates for its Q_OBJECT must
// be included at the end, after the class.
QUORVANE_TEST_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
