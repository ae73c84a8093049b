/*
 * Checks that a notice shows a server's text literally, markup included, and fills the width of
 * its row.
 */
#include "kit/CRMNotice.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

using namespace quorvane;

class CRMNoticeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsServerTextPlainAcrossTheRow()
    {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        const QString text = QStringLiteral("Quorvane returned 500: <b>down</b> & out");
        auto* notice = new CRMNotice(text, QStringLiteral("info.circle"));
        layout->addWidget(notice);
        column.resize(420, 120);
        column.show();
        // Geometry is settled only once the window is up, so the sizes below are read after this
        // wait.
        QVERIFY(QTest::qWaitForWindowExposed(&column));

        QLabel* message = nullptr;
        // The symbol may be a label too, so the message is the one that has text.
        for (QLabel* label : notice->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                message = label;
        }
        QVERIFY(message);
        QCOMPARE(message->text(), text);
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(notice->width(), 420);
        QCOMPARE(notice->layout()->contentsMargins(), QMargins(12, 12, 12, 12));
        // Past the margin of 12 this leaves 28 for symbol and gap; centred text would start
        // further right.
        QVERIFY(message->geometry().left() < 40); // leading, after the symbol
    }
};

QUORVANE_TEST_MAIN(CRMNoticeTest)
#include "tst_crmnotice.moc"
