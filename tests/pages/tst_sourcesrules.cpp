/*
 * Checks the plain functions behind the Lead Sources page: status chips, the last visit, the age
 * of the newest lead and the negative keywords to copy. They take values and return text or small
 * structs, so no screen is built. The process time zone is changed before the first test, because
 * a visit date has to read the same wherever the program runs.
 */
#include "pages/sources/SourcesRules.h"
#include "support/TestMain.h"

#include <QTimeZone>

#include <cstdlib>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

ShopCustomer visited(const std::optional<QString>& day)
{
    ShopCustomer customer;
    customer.last_visit = day;
    return customer;
}

// The reason is the same for each finding, so tests vary the term and the word alone.
LiveHub::NegativeMatch finding(const QString& term, const QString& word)
{
    return {term, word, QStringLiteral("research intent")};
}

} // namespace

// The table columns below store these types in variants. The macro has to stand at global scope,
// hence the full names.
Q_DECLARE_METATYPE(quorvane::CRMPhase)
Q_DECLARE_METATYPE(quorvane::sources::Chip)

class SourcesRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other tests, and `tzset` makes the C library take up the
    // new zone. Midnight of 5 March 2025 in Toronto is 21:00 on 4 March in Vancouver, so a
    // conversion to local time would show "Mar 4".
    void initTestCase()
    {
        // West of the shop: a Toronto day read as its start would fall on the day before here.
        qputenv("TZ", "America/Vancouver");
        ::tzset();
    }

    void chips_data()
    {
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<bool>("shopCustomers");
        QTest::addColumn<bool>("customers");
        QTest::addColumn<qint64>("leadTotal");
        QTest::addColumn<sources::Chip>("history");
        QTest::addColumn<sources::Chip>("website");
        // The two chips differ when signed out: history asks for the sign-in in orange, website in
        // green.
        const sources::Chip signInOrange{u"Sign in"_s, Tint::Orange, false};
        QTest::newRow("signed out, nothing") << CRMPhase::signedOut << false << false << qint64(0) << signInOrange
                                             << sources::Chip{u"Sign in"_s, Tint::Green, false};
        QTest::newRow("signed in, nothing yet")
            << CRMPhase::signedIn << false << false << qint64(0) << sources::Chip{u"Not loaded"_s, Tint::Orange, false}
            << sources::Chip{u"No leads yet"_s, Tint::Green, false};
        // A lead total is enough for "Connected"; the customers need not be loaded.
        QTest::newRow("a lead total without customers")
            << CRMPhase::signedIn << true << false << qint64(3) << sources::Chip{u"Synced"_s, Tint::Green, true}
            << sources::Chip{u"Connected"_s, Tint::Green, true};
        // Signing out keeps the "Connected" label but turns the chip's last value to false, while
        // the history chip does not change once shop customers are there.
        QTest::newRow("customers, no total, signed out")
            << CRMPhase::signedOut << true << true << qint64(0) << sources::Chip{u"Synced"_s, Tint::Green, true}
            << sources::Chip{u"Connected"_s, Tint::Green, false};
    }
    void chips()
    {
        QFETCH(CRMPhase, phase);
        QFETCH(bool, shopCustomers);
        QFETCH(bool, customers);
        QFETCH(qint64, leadTotal);
        QFETCH(sources::Chip, history);
        QFETCH(sources::Chip, website);
        QCOMPARE(sources::historyChip(phase, shopCustomers), history);
        QCOMPARE(sources::websiteChip(phase, customers, leadTotal), website);
    }

    void lastVisitIsAShopDay()
    {
        QCOMPARE(sources::lastVisit({}), QStringLiteral("—"));
        QCOMPARE(sources::lastVisit(
                     {visited(std::nullopt), visited(QStringLiteral("03/05/2025")), visited(QStringLiteral("2025"))}),
                 QStringLiteral("—"));
        // The dates are out of order and one is unreadable. The latest readable one wins, and the
        // garbage neither hides it nor becomes the answer.
        QCOMPARE(sources::lastVisit({visited(QStringLiteral("2024-12-30")), visited(QStringLiteral("2025-03-05")),
                                     visited(QStringLiteral("garbage")), visited(QStringLiteral("2025-01-02"))}),
                 QStringLiteral("Mar 5, 2025"));
    }

    void latestLead()
    {
        CRMCustomer old;
        old.created_at = QStringLiteral("2001-01-01T00:00:00Z");
        CRMCustomer newer;
        // `latest` takes no "now", so the date is set back from the real clock. Time spent in the
        // test only adds to the three days, so the answer stays at "3 days ago".
        newer.created_at = QDateTime::currentDateTimeUtc().addSecs(-3 * 86400).toString(Qt::ISODateWithMs);
        CRMCustomer unreadable;
        unreadable.created_at = QStringLiteral("yesterday");
        // Leads with an unreadable date or none are passed over, and the newest of the rest counts
        // wherever it stands in the list.
        QCOMPARE(sources::latest({old, unreadable, newer, CRMCustomer()}), QStringLiteral("3 days ago"));
        QCOMPARE(sources::latest({unreadable}), QStringLiteral("—"));
    }

    void copiedNegatives()
    {
        QList<LiveHub::NegativeMatch> findings;
        // Even numbers give "diy" and odd ones "free", 20 findings each, so 40 findings must
        // shrink to 2 distinct negatives.
        for (int i = 0; i < 40; ++i)
            findings.append(finding(QStringLiteral("free brake job %1").arg(i),
                                    i % 2 ? QStringLiteral("free") : QStringLiteral("diy")));
        QCOMPARE(sources::findingsHeading(findings.size()),
                 QStringLiteral("40 search terms look wasted. Suggested negatives:"));
        const sources::Negatives all = sources::negatives(findings);
        QCOMPARE(all.text, QStringLiteral("-diy\n-free"));
        QCOMPARE(all.count, 2);

        const sources::Negatives one = sources::negatives(
            {finding(u"how to fix brakes"_s, u"how to"_s), finding(u"how to oil"_s, u"how to"_s)});
        // A negative of two words stays on one line behind a single minus sign.
        QCOMPARE(one.text, QStringLiteral("-how to"));
        QCOMPARE(sources::copiedToast(one.count), QStringLiteral("Copied 1 negative keywords"));
        QCOMPARE(sources::findingsHeading(0), QStringLiteral("No wasted searches found."));
    }
};

QUORVANE_TEST_MAIN(SourcesRulesTest)
#include "tst_sourcesrules.moc"
