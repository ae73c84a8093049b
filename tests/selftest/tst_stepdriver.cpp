#include "selftest/StepDriver.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds interval(20);
constexpr int settle = 150; // several polls

} // namespace

// The step driver starts once, only under both options, and hands on each new step of the file once.
class StepDriverTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QStringList m_posted;

    StepDriver::Apply recorder()
    {
        return [this](const QString& step) { m_posted.append(step); };
    }

    QString folder() const { return m_root.filePath(u"steps"_s); }

    void write(const QByteArray& content)
    {
        QFile file(QDir(folder()).filePath(u"step.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // The steps posted since the last call.
    QStringList posted()
    {
        QTest::qWait(settle);
        return std::exchange(m_posted, {});
    }

private Q_SLOTS:
    // These leave the driver idle, so the start in polling() still works.
    void idleWithoutBothOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no --qa-mock") << QStringList{u"--qa-steps"_s, u"steps"_s};
        QTest::newRow("--qa-steps given last") << QStringList{u"--qa-mock"_s, u"--qa-steps"_s};
        QTest::newRow("no --qa-steps") << QStringList{u"--qa-mock"_s};
    }
    void idleWithoutBothOptions()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(QDir().mkpath(folder()));
        write("page:Calls");
        StepDriver::start(arguments.replaceInStrings(u"steps"_s, folder()), interval, recorder());
        QCOMPARE(posted(), QStringList());
        QVERIFY(QDir(folder()).removeRecursively());
    }

    void polling()
    {
        StepDriver::start({u"--qa-mock"_s, u"--qa-steps"_s, folder()}, interval, recorder());
        // The folder is made later: nothing until a readable file is there.
        QCOMPARE(posted(), QStringList());
        QVERIFY(QDir().mkpath(folder()));
        write("  page:Calls \n");
        QCOMPARE(posted(), QStringList{u"page:Calls"_s});
        write("page:Calls");
        QCOMPARE(posted(), QStringList());

        write("ask:who is due?#1");
        QCOMPARE(posted(), QStringList{u"ask:who is due?"_s});
        write("ask:who is due?#2");
        QCOMPARE(posted(), QStringList{u"ask:who is due?"_s});
        // Emptying the file does not forget the last step; neither does text that is not UTF-8.
        write("");
        write("\xff\xfe");
        QCOMPARE(posted(), QStringList());
        write("ask:who is due?#2");
        QCOMPARE(posted(), QStringList());

        write("#only a comment");
        QCOMPARE(posted(), QStringList{QString()});
        write("cal-month #3");
        QCOMPARE(posted(), QStringList{u"cal-month "_s});

        // Another start (the window shown again) adds no second poller.
        StepDriver::start({u"--qa-mock"_s, u"--qa-steps"_s, folder()}, interval, recorder());
        write("chat-close");
        QCOMPARE(posted(), QStringList{u"chat-close"_s});
    }

    void calendarModes_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("mode");
        QTest::newRow("month") << "cal-month"
                               << "Month";
        QTest::newRow("other cal- step") << "cal-week"
                                         << "Week";
        QTest::newRow("bare prefix") << "cal-"
                                     << "Week";
        QTest::newRow("not ours") << "calls-open"
                                  << "";
        QTest::newRow("case matters") << "Cal-month"
                                      << "";
    }
    void calendarModes()
    {
        QFETCH(QString, step);
        QFETCH(QString, mode);
        QCOMPARE(StepDriver::calendarMode(step).value_or(QString()), mode);
    }
};

QUORVANE_TEST_MAIN(StepDriverTest)
#include "tst_stepdriver.moc"
