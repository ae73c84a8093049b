/*
 * Checks how command-line arguments become launch decisions. Each row gives a list of arguments
 * and seven expected answers; answers() builds a LaunchMode from the list, asks it the seven
 * questions and compares the results by position. The rows cover single flags, combinations, and
 * spellings that must count for nothing.
 */
#include "platform/LaunchMode.h"
#include "support/TestMain.h"

using namespace quorvane;

class LaunchModeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // isolated storage, memory-only session, test workspace window, QA mock, demo, data removed at
        // quit, live pages off
        QTest::addColumn<QList<bool>>("expected");
        // Fixes the column types, so the braced lists in the rows convert without naming
        // QStringList and QList<bool> each time.
        const auto row = [](const char* name, QStringList arguments, QList<bool> expected) {
            QTest::newRow(name) << arguments << expected;
        };
        // A program name alone switches nothing on. The rows below put their flag first in the
        // list, so the first argument is examined like the others.
        row("none", {QStringLiteral("quorvane-tevo")}, {false, false, false, false, false, false, false});
        row("--smooth-qa", {QStringLiteral("--smooth-qa")}, {true, true, true, false, false, false, false});
        row("--qa-mock", {QStringLiteral("--qa-mock")}, {true, true, false, true, false, false, false});
        row("--calls-smoke", {QStringLiteral("--calls-smoke")}, {true, false, true, false, false, false, false});
        row("--phase1-ui", {QStringLiteral("--phase1-ui")}, {true, false, true, false, false, true, false});
        row("--phase1-smoke", {QStringLiteral("--phase1-smoke")}, {true, false, true, false, false, false, false});
        row("--crm-smoke", {QStringLiteral("--crm-smoke")}, {true, false, true, false, false, false, true});
        row("--smoke", {QStringLiteral("--smoke")}, {true, false, true, false, false, false, true});
        row("--demo", {QStringLiteral("--demo")}, {false, false, false, false, true, false, false});
        // Answers add up: --demo contributes the fifth, --smoke the first, third and seventh,
        // which gives the four true values here.
        row("demo with a self-test", {QStringLiteral("--demo"), QStringLiteral("--smoke")},
            {true, false, true, false, true, false, true});
        row("a test-window flag after others", {QStringLiteral("--demo"), QStringLiteral("--calls-smoke")},
            {true, false, true, false, true, false, false});
        // Flags count only as whole arguments, spelled exactly.
        row("flag with a value", {QStringLiteral("--smoke=1")}, {false, false, false, false, false, false, false});
        row("near misses", {QStringLiteral("--smoke=1"), QStringLiteral("-smoke")},
            {false, false, false, false, false, false, false});
        row("flag in capitals", {QStringLiteral("--QA-MOCK")}, {false, false, false, false, false, false, false});
        row("flag inside an argument", {QStringLiteral("x--demo")}, {false, false, false, false, false, false, false});
        row("flag values are not flags", {QStringLiteral("--crm-base"), QStringLiteral("http://127.0.0.1:8787")},
            {false, false, false, false, false, false, false});
    }

    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QList<bool>, expected);
        const LaunchMode mode(arguments);
        // The order must match the expected lists above; two answers swapped here would be
        // compared with each other's values.
        const QList<bool> answered{
            mode.isolatedStorage(),   mode.memoryOnlySession(), mode.testWorkspaceWindow(), mode.qaMock(), mode.demo(),
            mode.removesDataAtQuit(), mode.livePagesOff()};
        QCOMPARE(answered, expected);
    }
};

QUORVANE_TEST_MAIN(LaunchModeTest)
#include "tst_launchmode.moc"
