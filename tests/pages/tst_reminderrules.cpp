/*
 * Checks the wording the reminder sheet builds from its two counts, comparing the exact text for a
 * small table of draft and skip numbers.
 */
#include "pages/reminders/ReminderRules.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;

class ReminderRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countLine_data()
    {
        QTest::addColumn<int>("drafts");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("button");
        // Zero takes the plural form, and the skipped part is left out when nothing was skipped.
        QTest::newRow("nothing chosen") << 0 << 0 << u"0 personalised previews"_s << u"Add 0 to reminder queue"_s;
        QTest::newRow("one draft") << 1 << 0 << u"1 personalised preview"_s << u"Add 1 to reminder queue"_s;
        QTest::newRow("all skipped") << 0 << 3 << u"0 personalised previews · 3 skipped"_s
                                     << u"Add 0 to reminder queue"_s;
        // The button counts drafts alone: 2 drafts with 1 skipped still read "Add 2".
        QTest::newRow("some of each") << 2 << 1 << u"2 personalised previews · 1 skipped"_s
                                      << u"Add 2 to reminder queue"_s;
    }
    void countLine()
    {
        QFETCH(int, drafts);
        QFETCH(int, skipped);
        QFETCH(QString, line);
        QFETCH(QString, button);
        QCOMPARE(reminders::countLine(drafts, skipped), line);
        QCOMPARE(reminders::queueButtonText(drafts), button);
    }
};

QUORVANE_TEST_MAIN(ReminderRulesTest)
#include "tst_reminderrules.moc"
