#include "account/AccountSession.h"
#include "account/ClientWorld.h"
#include "selftest/NeverSent.h"
#include "selftest/SessionItems.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;

// What the runs against a mock server prove about the client: the requests it never sent and the
// keychain items it leaves.
class AccountChecksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void forbidden_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("callWrite");     // refused by every run
        QTest::addColumn<bool>("settingsWrite"); // refused by the calls run too
        QTest::newRow("placing a call") << u"POST /calls"_s << true << true;
        QTest::newRow("a call write on the website") << u"POST website /calls/x"_s << true << true;
        QTest::newRow("reading the calls") << u"GET /calls"_s << false << false;
        QTest::newRow("reading a call on the website") << u"GET website /calls/1"_s << false << false;
        QTest::newRow("deleting a call") << u"DELETE /calls/1"_s << true << true;
        QTest::newRow("writing settings") << u"PUT /settings"_s << false << true;
        QTest::newRow("signing in") << u"POST /session"_s << false << false;
        QTest::newRow("signing out of the website") << u"POST website /logout"_s << false << false;
        QTest::newRow("a path that only mentions calls") << u"POST /customers/calls"_s << false << false;
    }
    void forbidden()
    {
        QFETCH(QString, entry);
        QFETCH(bool, callWrite);
        QFETCH(bool, settingsWrite);
        QCOMPARE(isForbidden(entry, Forbidden::callWrites), callWrite);
        QCOMPARE(isForbidden(entry, Forbidden::callAndSettingsWrites), settingsWrite);
        // One such entry anywhere in a log is enough.
        const QStringList log{u"POST /session"_s, entry, u"GET /customers"_s};
        QCOMPARE(neverSent(log, Forbidden::callAndSettingsWrites), !settingsWrite);
    }

    // A run's end leaves neither the session nor the kept password of its account, and nothing else
    // goes with them.
    void forgettingTheSession()
    {
        test::ClientWorld world;
        const auto crm = world.client({u"--crm-smoke"_s});
        crm->setBaseURL(u"http://127.0.0.1:8787"_s);
        crm->session().setEmail(u"Owner@Mock.Quorvane.Test"_s);
        const QString service = crm->session().keychainService();
        const QString account = u"127.0.0.1|owner@mock.quorvane.test"_s;
        QCOMPARE(crm->account(), account);
        for (const QString& item : {service, service + u".login"_s, u"com.quorvane.desktop.source"_s})
            test::await(world.keychain.save(u"secret"_s, item, account));
        test::await(world.keychain.save(u"secret"_s, service, u"127.0.0.1|someone@else.test"_s));
        QVERIFY(test::await(sessionStored(*crm)));

        test::await(forgetSession(*crm));
        QVERIFY(!test::await(sessionStored(*crm)));
        QVERIFY(!world.keychain.contains(service, account));
        QVERIFY(!world.keychain.contains(service + u".login"_s, account));
        QVERIFY(world.keychain.contains(u"com.quorvane.desktop.source"_s, account));
        QVERIFY(world.keychain.contains(service, u"127.0.0.1|someone@else.test"_s));
    }
};

QUORVANE_TEST_MAIN(AccountChecksTest)
#include "tst_accountchecks.moc"
