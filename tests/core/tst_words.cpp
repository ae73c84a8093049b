/*
 * Runs capitalizedWords over a table of texts and expected results, in which only whitespace
 * separates words, the first character of each is raised and the rest lowered.
 */
#include "core/Words.h"
#include "support/TestMain.h"

using namespace quorvane;

class WordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void capitalizesEachWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower") << QStringLiteral("completed") << QStringLiteral("Completed");
        QTest::newRow("upper") << QStringLiteral("BUSY") << QStringLiteral("Busy");
        QTest::newRow("two words, spacing kept") << QStringLiteral("oil  CHANGE\tnow") << QStringLiteral("Oil  Change\tNow");
        QTest::newRow("hyphen is inside a word") << QStringLiteral("no-answer") << QStringLiteral("No-answer");
        QTest::newRow("underscore is inside a word") << QStringLiteral("oil_change") << QStringLiteral("Oil_change");
        // The digit takes the place of the first letter, so the letters after it are lowered and
        // 4WD becomes 4wd.
        QTest::newRow("leading digit") << QStringLiteral("4WD service") << QStringLiteral("4wd Service");
        QTest::newRow("accents") << QStringLiteral("élan ÉTÉ") << QStringLiteral("Élan Été");
        // Each of these letters takes two UTF-16 units, so case has to be mapped by whole code
        // points; single surrogates have no case.
        QTest::newRow("outside the basic plane") << QStringLiteral("𐐨𐐀") << QStringLiteral("𐐀𐐨");
        QTest::newRow("empty") << QString() << QString();
    }
    void capitalizesEachWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(capitalizedWords(text), expected);
    }
};

QUORVANE_TEST_MAIN(WordsTest)
#include "tst_words.moc"
