/*
 * Runs neverSent() over sample request logs, whose entries read as a method, an optional "website"
 * and a path. The answer stays true until one entry counts as a call write, so an empty log
 * passes.
 */
#include "selftest/NeverSent.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;

// The request log read for call requests: any method but GET on a path beginning "/calls", through
// either interface.
class NeverSentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void neverSent_data()
    {
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("never");
        QTest::newRow("empty") << QStringList{} << true;
        QTest::newRow("reads of calls") << QStringList{u"GET /calls"_s, u"GET website /calls/7"_s} << true;
        QTest::newRow("other writes") << QStringList{u"POST /session"_s, u"POST website /login"_s} << true;
        QTest::newRow("a call placed") << QStringList{u"GET /customers"_s, u"POST /calls"_s} << false;
        QTest::newRow("through the website") << QStringList{u"POST website /calls"_s} << false;
        QTest::newRow("a call changed") << QStringList{u"PATCH /calls/7"_s} << false;
        // The path is compared as a plain prefix, so "/calls-log" counts although it does not lie
        // below "/calls".
        QTest::newRow("any path under it") << QStringList{u"DELETE website /calls-log"_s} << false;
        QTest::newRow("calls deeper in the path") << QStringList{u"POST /customers/7/calls"_s} << true;
    }
    void neverSent()
    {
        QFETCH(QStringList, log);
        QFETCH(bool, never);
        // Qualified because the test method of the same name hides the function inside this class.
        // The rule argument is left at its default.
        QCOMPARE(quorvane::neverSent(log), never);
    }
};

QUORVANE_TEST_MAIN(NeverSentTest)
#include "tst_neversent.moc"
