/*
 * Tests which items a quote accepts when it is created, how its total is computed, and its JSON
 * form. Creation is checked against inclusive limits for price and tax rate, and a rule that is
 * broken raises the same sentence whichever it is. Totals round the tax on each line to whole
 * cents and then add up. To reach totals outside the creation limits, the tests build a valid
 * quote first and then replace its items.
 */
#include "core/Error.h"
#include "core/workspace/Quote.h"
#include "support/TestMain.h"

#include <limits>

using namespace quorvane;

namespace {

const QString refusal = QStringLiteral("Quote needs approved, fixed catalogue prices. Send exceptions to the owner.");

// The defaults describe an acceptable line, so a row names just the property that it breaks.
Item line(qint64 cents, qint64 basisPoints, bool approved = true, bool custom = false)
{
    return Item(QStringLiteral("Line"), QString(), cents, basisPoints, QString(), custom, approved);
}

} // namespace

class WorkspaceQuotesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void creationRule_data()
    {
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("approved fixed price") << QList<Item>{line(8500, 1300)} << true;
        // Both limits are inclusive: 100,000,000 cents and 10,000 basis points, which is 100 %,
        // pass, and one more of either is refused below.
        QTest::newRow("largest price and rate") << QList<Item>{line(100'000'000, 10'000)} << true;
        QTest::newRow("free and untaxed") << QList<Item>{line(0, 0)} << true;
        QTest::newRow("price above the limit") << QList<Item>{line(100'000'001, 0)} << false;
        QTest::newRow("rate above 100 %") << QList<Item>{line(100, 10'001)} << false;
        QTest::newRow("negative price") << QList<Item>{line(-1, 1300)} << false;
        QTest::newRow("negative rate") << QList<Item>{line(100, -1)} << false;
        QTest::newRow("not approved") << QList<Item>{line(8500, 1300, false)} << false;
        QTest::newRow("custom") << QList<Item>{line(8500, 1300, true, true)} << false;
        QTest::newRow("no items") << QList<Item>{} << false;
        // The first item is fine, so a check that stopped there would wrongly accept the quote.
        QTest::newRow("second item custom") << QList<Item>{line(8500, 1300), line(100, 0, true, true)} << false;
    }
    void creationRule()
    {
        QFETCH(QList<Item>, items);
        QFETCH(bool, accepted);
        test::ManualClock clock;
        clock.advance(std::chrono::milliseconds(250));
        const Uuid lead = Uuid::create();
        try {
            const Quote quote(lead, items, QString(), QString());
            // Reaching this line means that the constructor did not throw, which is right only for
            // an accepted row.
            QVERIFY(accepted);
            QCOMPARE(quote.items, items);
            QCOMPARE(quote.leadID, lead);
            QCOMPARE(quote.status, QStringLiteral("draft"));
            QCOMPARE(quote.created, Instant::now());
            // Fourteen days of 86,400 seconds.
            QCOMPARE(quote.expires.secondsSince(quote.created), 1'209'600.0);
            QVERIFY(quote.currency.isEmpty() && quote.terms.isEmpty());
        } catch (const RuleError& error) {
            QVERIFY2(!accepted, qPrintable(error.description()));
            QCOMPARE(error.description(), refusal);
        }
    }

    void totals_data()
    {
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<qint64>("total");
        // The tax is 8500 * 1300 / 10,000 = 1105, and 8500 + 1105 = 9605.
        QTest::newRow("13 % of 85.00") << QList<Item>{line(8500, 1300)} << qint64(9605);
        // The tax is 6.5 cents, which becomes 7, so 50 + 7 = 57.
        QTest::newRow("half a cent rounds up") << QList<Item>{line(50, 1300)} << qint64(57);
        // Each line gives 57, so the total is 114. Taxing the sum of 100 cents would give 13 and a
        // total of 113.
        QTest::newRow("rounded per line, not on the sum") << QList<Item>{line(50, 1300), line(50, 1300)} << qint64(114);
        // The tax is 0.4999 cents and falls to 0, which leaves the price alone.
        QTest::newRow("below half a cent rounds down") << QList<Item>{line(1, 4999)} << qint64(1);
        QTest::newRow("nothing at any rate") << QList<Item>{line(0, 10'000)} << qint64(0);
        QTest::newRow("largest line") << QList<Item>{line(100'000'000, 10'000)} << qint64(200'000'000);
        QTest::newRow("no items") << QList<Item>{} << qint64(0);
        // Outside the creation bounds the division still truncates toward zero.
        QTest::newRow("negative line") << QList<Item>{line(-50, 1300)} << qint64(-56);
    }
    void totals()
    {
        QFETCH(QList<Item>, items);
        QFETCH(qint64, total);
        // The constructor would refuse the negative and empty rows, so a valid line is used to
        // create the quote and the test items are put in afterwards.
        Quote quote(Uuid::create(), {line(1, 0)}, QStringLiteral("CAD"), QString());
        quote.items = items;
        QCOMPARE(quote.totalCents(), total);
    }

    void totalThatWouldWrapFails_data()
    {
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        QTest::addColumn<QList<Item>>("items");
        // Price times rate is about ten times the largest value, so the first multiplication
        // already overflows.
        QTest::newRow("tax product") << QList<Item>{line(most / 1000, 10'000)};
        // The product is 4000 below the maximum and still fits; adding the 5000 that rounds half a
        // cent up goes past it.
        QTest::newRow("rounding term") << QList<Item>{line(most - 4'000, 1)};
        // Here the rounding fits with 1000 to spare, but the tax, roughly a ten-thousandth of the
        // price, no longer fits on top of the price.
        QTest::newRow("line sum") << QList<Item>{line(most - 6'000, 1)};
        // Each line is 2^62 and valid by itself; two of them make 2^63, one more than the maximum.
        QTest::newRow("running total") << QList<Item>{line(most / 2 + 1, 0), line(most / 2 + 1, 0)};
    }
    void totalThatWouldWrapFails()
    {
        QFETCH(QList<Item>, items);
        Quote quote(Uuid::create(), {line(1, 0)}, QStringLiteral("CAD"), QString());
        quote.items = items;
        QVERIFY_THROWS_EXCEPTION(RuleError, quote.totalCents());
    }

    void textForm()
    {
        test::ManualClock clock;
        const Quote quote(Uuid::create(), {line(8500, 1300)}, QStringLiteral("CAD"), QStringLiteral("Net 30"));
        const QByteArray text = json::encode(quote);
        // Only the end of the text is compared, because the ids at its start are new on every run.
        // Expiry minus creation is 790128000 - 788918400 = 1209600 seconds.
        QVERIFY(text.endsWith(R"("currency":"CAD","terms":"Net 30","created":788918400,"expires":790128000,)"
                              R"("status":"draft"})"));
        QVERIFY(json::decode<Quote>(text) == quote);
    }
};

QUORVANE_TEST_MAIN(WorkspaceQuotesTest)
#include "tst_workspace_quotes.moc"
