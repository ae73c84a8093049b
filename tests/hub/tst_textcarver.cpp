#include "hub/TextCarver.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;

// Texts carved side by side share blocks: each must read as made, and stay its own, whatever becomes of
// the carver and of the texts carved beside it.
class TextCarverTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void carvedTextsOutliveTheirCarverAndEachOther()
    {
        QList<QString> kept;
        QList<QString> expected;
        {
            TextCarver carver;
            // Enough for several blocks; every other text is dropped at once.
            for (int n = 0; n < 2000; ++n) {
                const QString id = QString::number(n);
                const QString carved = carver.text(u"lead-", id, u' ', reasonText::Count(n, u"day"));
                if (n % 2)
                    continue;
                kept.append(carved);
                expected.append(u"lead-"_s + id + u' ' + id + (n == 1 ? u" day"_s : u" days"_s));
            }
            const QString longer(300, u'x');
            kept.append(carver.text(u"≈", longer));
            expected.append(u"≈"_s + longer);
            kept.append(carver.text(u""));
            expected.append(QString());
        }
        QCOMPARE(kept, expected);
        for (const QString& text : std::as_const(kept))
            QCOMPARE(text.utf16()[text.size()], u'\0');

        QString changed = kept.first();
        changed[0] = u'L';
        changed.append(u'!');
        QString grown = kept.at(1);
        grown += u" and more"_s;
        QCOMPARE(changed, u"Lead-0 0 days!"_s);
        QCOMPARE(grown, u"lead-2 2 days and more"_s);
        QCOMPARE(kept.first(), u"lead-0 0 days"_s);
        QCOMPARE(kept.at(1), u"lead-2 2 days"_s);
        QCOMPARE(kept.at(2), u"lead-4 4 days"_s);
    }
};

QUORVANE_TEST_MAIN(TextCarverTest)
#include "tst_textcarver.moc"
