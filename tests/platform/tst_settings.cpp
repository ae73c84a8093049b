/*
 * Exercises the settings store on real files: change signals, saving, the separate self-test suite
 * and file permissions. Some tests open a throwaway file with atPath(), others go through
 * standard() and selfTest(), which choose their own location. Saving happens on another thread, so
 * the tests call waitForSaved() or sync() before they look at what a change left on disk.
 */
#include "platform/Settings.h"
#include "support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

using Open = std::function<std::unique_ptr<quorvane::Settings>()>;
// Test data columns keep their values as QVariant, so the function type has to be known to the
// meta-type system before QFETCH can read it.
Q_DECLARE_METATYPE(Open)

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
        // Four calls give two signals: the first setValue() and the removal of the stored key.
        // Storing an equal value and removing a key that was never there stay silent.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("crm.email"));
        QVERIFY(!settings->contains(QStringLiteral("crm.email")));
    }

    // Written on the suite's own thread: the file holds every change, the last of each key, without a
    // turn of this thread's event loop.
    void changesReachTheFileAwayFromThisThread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        // Opens the file anew on each call, so it sees the bytes of that moment. A file that
        // cannot be opened reads as an empty string.
        const auto onDisk = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        auto settings = Settings::atPath(path);
        settings->setValue(QStringLiteral("crm.email"), QStringLiteral("a@b.test"));
        settings->setValue(QStringLiteral("crm.baseURL"), QStringLiteral("http://127.0.0.1:1"));
        settings->waitForSaved();
        QVERIFY2(onDisk().contains(u"crm.email=a@b.test"), qPrintable(onDisk()));
        QVERIFY(onDisk().contains(u"crm.baseURL=http://127.0.0.1:1"));
        settings->setValue(QStringLiteral("crm.email"), QStringLiteral("c@d.test"));
        settings->remove(QStringLiteral("crm.baseURL"));
        settings->waitForSaved();
        QVERIFY2(onDisk().contains(u"crm.email=c@d.test"), qPrintable(onDisk()));
        // An unreadable file would pass this check too, but the one just above has shown that the
        // file can be read.
        QVERIFY(!onDisk().contains(u"crm.baseURL"));
        QCOMPARE(settings->value(QStringLiteral("crm.email")).toString(), QStringLiteral("c@d.test"));
        // What this thread's event loop would have written is written already.
        QCoreApplication::processEvents();
        // Ending the store must not put an older state back. The next line opens a new store,
        // which can know the value from the file alone.
        settings.reset();
        QVERIFY(onDisk().contains(u"crm.email=c@d.test"));
        QCOMPARE(Settings::atPath(path)->value(QStringLiteral("crm.email")).toString(), QStringLiteral("c@d.test"));
    }

    void selfTestSuiteStartsEmptyAndIsSeparate()
    {
        {
            // This suite saves a key and closes at the end of the scope. The selfTest() opened
            // further down must still have no keys, so opening the suite discards what an earlier
            // run saved.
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

    void suitesAreTheOwnersAlone_data()
    {
        QTest::addColumn<Open>("open");
        QTest::addColumn<bool>("existing");
        // Four rows: each of the two suites, once without a file and once over a file that
        // everyone can read.
        for (const bool existing : {false, true}) {
            const char* made = existing ? "over a readable file" : "new";
            QTest::addRow("standard, %s", made) << Open(&Settings::standard) << existing;
            QTest::addRow("self-test, %s", made) << Open(&Settings::selfTest) << existing;
        }
    }

    // The suites hold the e-mail and the server address: mode 600 in a folder of mode 700, also where
    // an earlier version left them readable to everyone.
    void suitesAreTheOwnersAlone()
    {
        QFETCH(Open, open);
        QFETCH(bool, existing);
        // The store opened here is destroyed at the end of the statement, so the file can be
        // removed and prepared with no store open on it.
        const QString file = open()->fileName();
        const QString folder = QFileInfo(file).absolutePath();
        QFile::remove(file);
        if (existing) {
            QFile readable(file);
            QVERIFY(readable.open(QIODevice::WriteOnly));
            readable.close();
            // Set explicitly, because the mode of a newly created file depends on the umask of the
            // process.
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        }
        {
            auto settings = open();
            settings->setValue(QStringLiteral("crm.email"), QStringLiteral("owner@shop.test"));
            settings->sync();
        }
        // Keeps the nine permission bits and drops the file type, so 0100600 gives 0600. A failed
        // stat gives -1, which matches neither expected mode.
        const auto mode = [](const QString& path) {
            struct stat status {};
            return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(file), 0600);
        QCOMPARE(mode(folder), 0700);
    }
};

QUORVANE_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
