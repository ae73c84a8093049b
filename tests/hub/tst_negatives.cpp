/*
 * Checks two ways of picking out search terms unlikely to bring in a customer: LiveHub::negatives,
 * which looks for whole words and phrases in pasted lines, and NegativeKeywords::analyse, which
 * reads comma-separated rows of term, clicks, cost and conversions. Each test is a pair of slots:
 * the _data slot fills a table of named rows, and the slot it is named after runs once per row and
 * fetches the columns by name. Result lists are compared whole, so their order and length matter
 * as much as their contents.
 */
#include "hub/LiveHub.h"
#include "hub/NegativeKeywords.h"
#include "support/TestMain.h"

using namespace quorvane;
using Match = LiveHub::NegativeMatch;

namespace {

// The defaulted equality compares cost exactly, with no tolerance, so an expected 18.4 has to be
// the same double that the parser makes of "18.40".
struct Finding {
    QString term;
    double cost;
    qint64 clicks;
    QString reason;
    bool operator==(const Finding&) const = default;
};

// Copies the results in the order analyse returns them, without sorting, so the expected lists pin
// the ranking too. The braces fill Finding by position, so its members must stay in the order
// term, cost, clicks, reason.
QList<Finding> findings(const QString& report, double minCost)
{
    QList<Finding> found;
    for (const NegativeKeywordFinding& finding : NegativeKeywords::analyse(report, minCost))
        found.append({finding.term, finding.cost, finding.clicks, finding.reason});
    return found;
}

} // namespace

class NegativesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void negatives_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Match>>("matches");
        const QString jobs = QStringLiteral("Job seekers");
        QTest::newRow("empty") << QString() << QList<Match>();
        // U+2028 ends a line as well, and lines of nothing but spaces or tabs yield no match.
        QTest::newRow("blank lines") << QStringLiteral("\n\r\n\u2028  \n\t\t") << QList<Match>();
        // The term is the text before the first tab, returned in lower case; the numbers after it
        // play no part.
        QTest::newRow("first column, whole word after a missed shorter one")
            << QStringLiteral("Mechanic Jobs Near Me\t120\t$40.00")
            << QList<Match>{{QStringLiteral("mechanic jobs near me"), QStringLiteral("jobs"), jobs}};
        // Empty columns are passed over, then the first one with text is trimmed and put in lower
        // case.
        QTest::newRow("leading tabs give the first non-empty column")
            << QStringLiteral("\t\t  Free Brake Check \tx")
            << QList<Match>{{QStringLiteral("free brake check"), QStringLiteral("free"),
                             QStringLiteral("Looking for free work")}};
        // A carriage return, U+2029, a vertical tab and U+0085 split this into five lines. Four of
        // them match; "cheap near me tires" does not. The last two show that a word may end a line
        // or be the whole of it.
        QTest::newRow("phrases, table order, every line break") << QStringLiteral(
            "how to fix brakes\rcheap near me tires\u2029canadian tire oil change\u000bwhere to buy a kit\u0085kit")
                                                                << QList<Match>{
                                                                       {QStringLiteral("how to fix brakes"),
                                                                        QStringLiteral("how to"),
                                                                        QStringLiteral("Research, not buying")},
                                                                       {QStringLiteral("canadian tire oil change"),
                                                                        QStringLiteral("canadian tire"),
                                                                        QStringLiteral("Competitor retail")},
                                                                       {QStringLiteral("where to buy a kit"),
                                                                        QStringLiteral("kit"),
                                                                        QStringLiteral("DIY parts")},
                                                                       {QStringLiteral("kit"), QStringLiteral("kit"),
                                                                        QStringLiteral("DIY parts")}};
        // A listed word must stand between spaces or line ends: "freeway" and "jobsite" merely
        // begin with one, and the comma attached to "free," prevents that match as well.
        QTest::newRow("no part-word or punctuated match")
            << QStringLiteral("freeway garage\nfree, fast oil change\njobsite repair") << QList<Match>();
        QTest::newRow("repeats are reported again")
            << QStringLiteral("diy brakes\ndiy brakes")
            << QList<Match>{{QStringLiteral("diy brakes"), QStringLiteral("diy"), QStringLiteral("Do-it-yourself")},
                            {QStringLiteral("diy brakes"), QStringLiteral("diy"), QStringLiteral("Do-it-yourself")}};
    }
    void negatives()
    {
        QFETCH(QString, text);
        QFETCH(QList<Match>, matches);
        QCOMPARE(LiveHub::negatives(text), matches);
    }

    void analyse_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<double>("minCost");
        QTest::addColumn<QList<Finding>>("expected");

        // At a threshold of 10 the header and the term with 3 conversions drop out, and the rest
        // come back by falling cost: 22.00, 18.40, 11.20. Where a listed word is found it gives
        // the reason, even for a term that also spent enough without converting.
        QTest::newRow("sample") << QStringLiteral("search term,clicks,cost,conversions\n"
                                                  "free oil change coupon,12,18.40,0\n"
                                                  "oil change windsor,30,45.00,3\n"
                                                  "mechanic jobs,8,11.20,0\n"
                                                  "brake repair cost,9,22.00,0")
                                << 10.0
                                << QList<Finding>{{QStringLiteral("brake repair cost"), 22.0, 9,
                                                   QStringLiteral("Spent $22.00 with no conversions")},
                                                  {QStringLiteral("free oil change coupon"), 18.4, 12,
                                                   QStringLiteral("Research/irrelevant intent (\"free\")")},
                                                  {QStringLiteral("mechanic jobs"), 11.2, 8,
                                                   QStringLiteral("Research/irrelevant intent (\"jobs\")")}};
        // Cut at the comma: 1 is the cost and 250 the conversions.
        QTest::newRow("thousands comma") << QStringLiteral("\"Engine Swap\",4,\"$1,250.00\",0") << 0.0
                                         << QList<Finding>();
        // The same cut leaves 1 as the cost, but the next field is now 000, which reads as no
        // conversions, so the row is reported at $1.00.
        QTest::newRow("thousands comma, unconverted")
            << QStringLiteral("\"Engine Swap\",4,\"$1,000\"") << 0.5
            << QList<Finding>{
                   {QStringLiteral("Engine Swap"), 1.0, 4, QStringLiteral("Spent $1.00 with no conversions")}};
        // Unlike in negatives(), "free" counts inside "Freedom". Such a match is reported although
        // 0.5 is far below the threshold of 100 and there were 2 conversions. Spaces and quotes
        // around the term are removed.
        QTest::newRow("substring, whatever cost and conversions")
            << QStringLiteral("  \"Freedom Auto\" ,3,0.5,2") << 100.0
            << QList<Finding>{
                   {QStringLiteral("Freedom Auto"), 0.5, 3, QStringLiteral("Research/irrelevant intent (\"free\")")}};
        // Missing fields count as zero and the threshold is inclusive: a cost of 0 meets a minimum
        // of 0, but not the 0.01 of the next row.
        QTest::newRow("term only, threshold 0")
            << QStringLiteral("tires") << 0.0
            << QList<Finding>{{QStringLiteral("tires"), 0.0, 0, QStringLiteral("Spent $0.00 with no conversions")}};
        QTest::newRow("term only, threshold above 0") << QStringLiteral("tires") << 0.01 << QList<Finding>();
        // "$ 30" and "12abc" are no costs, so rotors and brakes stay below the threshold of 1.
        // Signs and exponents are read: "$12.5e0" is 12.5, "+3" is 3, and -2 clicks pass through
        // unchanged. "0 x" does not count as a conversion.
        QTest::newRow("numbers must fill their field")
            << QStringLiteral("rotors, 7 ,$ 30,x\nwheels,+5,$12.5e0,0 x\nbrakes,5 clicks,12abc,0\nhubs,-2,+3,-0") << 1.0
            << QList<Finding>{{QStringLiteral("wheels"), 12.5, 5, QStringLiteral("Spent $12.50 with no conversions")},
                              {QStringLiteral("hubs"), 3.0, -2, QStringLiteral("Spent $3.00 with no conversions")}};
        // A tie in cost is not broken by the term, so b stays ahead of a. The row with an empty
        // term is dropped although its cost of 99 is the highest.
        QTest::newRow("equal costs keep line order")
            << QStringLiteral("b,1,20,0\na,1,20,0\nSEARCH TERM,x\n,1,99,0") << 5.0
            << QList<Finding>{{QStringLiteral("b"), 20.0, 1, QStringLiteral("Spent $20.00 with no conversions")},
                              {QStringLiteral("a"), 20.0, 1, QStringLiteral("Spent $20.00 with no conversions")}};
    }
    void analyse()
    {
        QFETCH(QString, report);
        QFETCH(double, minCost);
        QFETCH(QList<Finding>, expected);
        QCOMPARE(findings(report, minCost), expected);
    }
};

// The Q_OBJECT class is declared in this source file, not in a header, so the moc output has to be
// included after it.
QUORVANE_TEST_MAIN(NegativesTest)
#include "tst_negatives.moc"
