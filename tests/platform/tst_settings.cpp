#include "platform/Settings.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace quorvane;

class SettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changedFiresOnRealChangesOnly()
    {
        QTemporaryDir dir;
        auto settings = Settings::atPath(dir.filePath(QStringLiteral("s.ini")));
        QSignalSpy spy(settings.get(), &Settings::changed);
        settings->setValue(QStringLiteral("crm.email"), QStringLiteral("a@b.test"));
        settings->setValue(QStringLiteral("crm.email"), QStringLiteral("a@b.test"));
        settings->remove(QStringLiteral("crm.missing"));
        settings->remove(QStringLiteral("crm.email"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("crm.email"));
        QVERIFY(!settings->contains(QStringLiteral("crm.email")));
    }

    void selfTestSuiteStartsEmptyAndIsSeparate()
    {
        {
            auto suite = Settings::selfTest();
            suite->setValue(QStringLiteral("crm.email"), QStringLiteral("left@over.test"));
            suite->sync();
            QVERIFY(suite->fileName().contains(u"com.quorvane.desktop.smoke"));
        }
        auto standard = Settings::standard();
        QVERIFY(!standard->contains(QStringLiteral("crm.email")));
        auto reopened = Settings::selfTest();
        QVERIFY(reopened->keys().isEmpty());
        QVERIFY(reopened->fileName() != standard->fileName());
    }
};

QUORVANE_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
