#include "core/tenant/CatalogueEntry.h"
#include "core/tenant/PriceParser.h"
#include "support/TestMain.h"

using namespace quorvane;

class CatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizedName_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two spaces and a bang") << QStringLiteral("Oil  Change!") << QStringLiteral("oil change");
        QTest::newRow("hyphen, upper case") << QStringLiteral("OIL-CHANGE") << QStringLiteral("oil change");
        QTest::newRow("lower-case hyphen") << QStringLiteral("oil-change") << QStringLiteral("oil change");
        QTest::newRow("umlaut, two spaces") << QStringLiteral("ÖIL  change") << QStringLiteral("oil change");
        QTest::newRow("decomposed umlaut") << QStringLiteral("O\u0308il change") << QStringLiteral("oil change");
        QTest::newRow("full-width letters") << QStringLiteral("ＯＩＬ　ｃｈａｎｇｅ") << QStringLiteral("oil change");
        QTest::newRow("parentheses") << QStringLiteral("Brake pad replacement (front)")
                                     << QStringLiteral("brake pad replacement front");
        QTest::newRow("apostrophe, en dash") << QStringLiteral("Pneu d'hiver – pose") << QStringLiteral("pneu d hiver pose");
        QTest::newRow("accents") << QStringLiteral("Café détailing") << QStringLiteral("cafe detailing");
        QTest::newRow("digits stay") << QStringLiteral("Synthetic 5W-30 oil") << QStringLiteral("synthetic 5w 30 oil");
        QTest::newRow("tabs and line breaks") << QStringLiteral("\tTire\r\nrotation\n") << QStringLiteral("tire rotation");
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

    void priceCents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::newRow("whole") << QStringLiteral("85") << qint64(8500);
        QTest::newRow("one decimal, spaces around") << QStringLiteral(" 85.5\n") << qint64(8550);
        QTest::newRow("two decimals") << QStringLiteral("85.00") << qint64(8500);
        QTest::newRow("grouped with decimals") << QStringLiteral("1,250.00") << qint64(125000);
        QTest::newRow("ungrouped") << QStringLiteral("1250") << qint64(125000);
        QTest::newRow("the limit, grouped") << QStringLiteral("1,000,000") << qint64(100000000);
        QTest::newRow("the limit with cents") << QStringLiteral("1,000,000.00") << qint64(100000000);
        QTest::newRow("zero") << QStringLiteral("0") << qint64(0);
        QTest::newRow("leading zeros") << QStringLiteral("007") << qint64(700);
        QTest::newRow("seven digits under the limit") << QStringLiteral("999999.99") << qint64(99999999);
        QTest::newRow("a cent over, grouped") << QStringLiteral("1,000,000.01") << qint64(-1);
        QTest::newRow("a cent over") << QStringLiteral("1000000.01") << qint64(-1);
        QTest::newRow("seven digits over") << QStringLiteral("9,999,999") << qint64(-1);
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
        QTest::newRow("non-ASCII digits") << QStringLiteral("٨٥") << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }
    void priceCents()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const auto parsed = PriceParser::cents(text);
        if (cents < 0)
            QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
        else
            QCOMPARE(parsed, std::optional<qint64>(cents));
    }
};

QUORVANE_TEST_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
