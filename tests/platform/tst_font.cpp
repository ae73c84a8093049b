/*
 * Checks that the ten digits of the app's digits font, at size 26 in bold, all advance as far as
 * the 1 does.
 */
#include "platform/Font.h"
#include "support/TestMain.h"

#include <QFontMetricsF>

using namespace quorvane;

class FontTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digitsShareOneAdvance()
    {
        const QFontMetricsF metrics(appDigitsFont(26, QFont::Bold));
        const qreal one = metrics.horizontalAdvance(u'1');
        for (const QChar digit : QStringLiteral("0123456789"))
            QCOMPARE(metrics.horizontalAdvance(digit), one);
    }
};

QUORVANE_TEST_MAIN(FontTest)
#include "tst_font.moc"
