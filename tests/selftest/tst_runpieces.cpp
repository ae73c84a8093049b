/*
 * Checks the small parts around a self-test run: reading a launch argument, starting at most once,
 * accepting only a local server address and writing the result file. A ResultFile gathers lines
 * through check(), append() and fail(), and save() puts them on disk. A passed check adds its line
 * and goes on, while a failed one adds its line and throws. The file tests share one temporary
 * folder, so the order in which they run matters.
 */
#include "core/Error.h"
#include "selftest/LaunchArguments.h"
#include "selftest/ResultFile.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvane;
using namespace Qt::StringLiterals;

// The style is a test data column, and those hold their values as QVariant.
Q_DECLARE_METATYPE(quorvane::ResultFile::Style)

namespace {

// A file that cannot be opened gives "<missing>", so a failed comparison tells it apart from an
// empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// What every self-test run reads from its launch and writes for the script that started it.
class RunPiecesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    void argument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("value"); // "<none>" when nothing is found
        QTest::newRow("value after the flag")
            << QStringList{u"--crm-smoke"_s, u"--crm-base"_s, u"http://127.0.0.1:1"_s} << u"http://127.0.0.1:1"_s;
        QTest::newRow("first occurrence") << QStringList{u"--crm-base"_s, u"a"_s, u"--crm-base"_s, u"b"_s} << u"a"_s;
        // Nothing follows the flag, so there is no value, and the lookup must not run past the end
        // of the list.
        QTest::newRow("a flag given last") << QStringList{u"--crm-smoke"_s, u"--crm-base"_s} << u"<none>"_s;
        QTest::newRow("first occurrence last") << QStringList{u"x"_s, u"--crm-base"_s} << u"<none>"_s;
        QTest::newRow("absent") << QStringList{u"--crm-smoke"_s} << u"<none>"_s;
        // "--crm-base=a" is another argument than "--crm-base", so neither "a" nor the "b" after
        // it is taken.
        QTest::newRow("whole arguments only") << QStringList{u"--crm-base=a"_s, u"b"_s} << u"<none>"_s;
        // What follows is not examined: from "--crm-base", "--crm-email", "e" the value is
        // "--crm-email".
        QTest::newRow("the next argument even when it is a flag")
            << QStringList{u"--crm-base"_s, u"--crm-email"_s, u"e"_s} << u"--crm-email"_s;
    }
    void argument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, value);
        QCOMPARE(arg(u"--crm-base", arguments).value_or(u"<none>"_s), value);
    }

    void onceFlag()
    {
        bool started = false;
        // "--crm-smoke" does not match "--smoke", as flags are compared whole. The refused start
        // leaves the variable false, so the next call can still succeed.
        QVERIFY(!startOnce(started, u"--smoke", {u"--crm-smoke"_s}));
        QVERIFY(!started);
        QVERIFY(startOnce(started, u"--smoke", {u"--demo"_s, u"--smoke"_s}));
        QVERIFY(started);
        // A second run sharing the flag (the account run after the basic one) does nothing.
        QVERIFY(!startOnce(started, u"--crm-smoke", {u"--smoke"_s, u"--crm-smoke"_s}));
    }

    void localMock_data()
    {
        // Rows without a required scheme take both http and https. With one, the base has to use
        // it, even when its host is local.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("127.0.0.1 with a port and path") << u"http://127.0.0.1:8787/not-deployed"_s << QString() << true;
        QTest::newRow("localhost") << u"http://localhost:8787"_s << QString() << true;
        QTest::newRow("host in capitals") << u"https://LOCALHOST"_s << QString() << true;
        QTest::newRow("required scheme matches") << u"http://localhost:1"_s << u"http"_s << true;
        QTest::newRow("required scheme differs") << u"https://LOCALHOST"_s << u"http"_s << false;
        // By URL syntax "localhost" is the scheme here and "8787" the path, which leaves no host
        // to compare.
        QTest::newRow("no scheme: host:port") << u"localhost:8787"_s << QString() << false;
        // A scheme cannot begin with a digit, so this does not read as a scheme and a path either,
        // and it still names no host.
        QTest::newRow("no scheme: address:port") << u"127.0.0.1:8787"_s << QString() << false;
        QTest::newRow("no scheme: network path") << u"//localhost:8787"_s << QString() << false;
        QTest::newRow("IPv6 loopback") << u"http://[::1]:1"_s << QString() << false;
        // The whole host has to match. One that merely begins with the loopback address or with
        // "localhost" can belong to another machine.
        QTest::newRow("loopback as a subdomain") << u"http://127.0.0.1.example"_s << QString() << false;
        QTest::newRow("localhost as a subdomain") << u"http://localhost.example.com"_s << QString() << false;
        QTest::newRow("other host") << u"http://example.com"_s << QString() << false;
        QTest::newRow("other loopback address") << u"http://127.0.0.2"_s << QString() << false;
        QTest::newRow("not a URL") << u"http://local host"_s << QString() << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }
    void localMock()
    {
        QFETCH(QString, base);
        QFETCH(QString, scheme);
        QFETCH(bool, accepted);
        QCOMPARE(isLocalMock(base, scheme), accepted);
    }

    void writer_data()
    {
        QTest::addColumn<ResultFile::Style>("style");
        QTest::addColumn<QByteArray>("expected");
        // The styles differ only in the colon after PASS and FAIL; an appended line is the same in
        // both. The curly quotes and the middle dot also check that text is written as UTF-8.
        QTest::newRow("colon")
            << ResultFile::Style::colon
            << "PASS: click-to-call defaults OFF\nPages: Calls > Dashboard\nFAIL: mock · “missing”\n"_ba;
        QTest::newRow("plain")
            << ResultFile::Style::plain
            << "PASS click-to-call defaults OFF\nPages: Calls > Dashboard\nFAIL mock · “missing”\n"_ba;
    }
    void writer()
    {
        QFETCH(ResultFile::Style, style);
        QFETCH(QByteArray, expected);
        const QString path = m_folder.filePath(u"result.txt"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Far longer than the new text, so writing over the file without cutting it would leave a
        // tail of x behind the last line.
        old.write(QByteArray(4096, 'x'));
        old.close();

        ResultFile result(path, style);
        result.check(true, u"click-to-call defaults OFF"_s);
        result.append(u"Pages: Calls > Dashboard"_s);
        result.fail(u"mock · “missing”"_s);
        result.save();
        // The earlier, longer file is replaced whole, and every line ends with a line feed.
        QCOMPARE(contents(path), expected);
        // Qt Test runs the methods in the order they are declared. The folder is shared, so this
        // list holds only because calls.txt is written by a later test; one that leaves a file
        // here has to come after this.
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"result.txt"_s});
    }

    // A failed check throws its label, which the run's failure path writes once more.
    void failedCheckLeavesTwoLines()
    {
        const QString path = m_folder.filePath(u"calls.txt"_s);
        ResultFile result(path, ResultFile::Style::plain);
        result.check(true, u"first"_s);
        try {
            result.check(false, u"call detail with 1 transcript segments"_s);
            QFAIL("a failed check must throw");
        } catch (const RuleError& failure) {
            result.fail(failure.description());
        }
        result.save();
        QCOMPARE(contents(path), "PASS first\nFAIL call detail with 1 transcript segments\n"
                                 "FAIL call detail with 1 transcript segments\n"_ba);
    }

    void missingFolder()
    {
        ResultFile result(m_folder.filePath(u"absent/result.txt"_s), ResultFile::Style::colon);
        // Adding a line needs no folder; the missing one matters first when the file is saved.
        result.fail(u"Cannot create the folder."_s);
        QVERIFY_THROWS_EXCEPTION(FileError, result.save());
        // Meets the same missing folder as save() but lets no exception out, and neither of them
        // creates the folder.
        result.saveQuietly();
        QVERIFY(!QDir(m_folder.filePath(u"absent"_s)).exists());
    }
};

QUORVANE_TEST_MAIN(RunPiecesTest)
#include "tst_runpieces.moc"
