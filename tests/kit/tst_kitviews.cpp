#include "shell/kit/AEmpty.h"
#include "support/TestMain.h"

#include <QPushButton>
#include <QSignalSpy>

using namespace quorvane;

class KitViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyStateButtonOnlyWithAnAction()
    {
        AEmpty bare(QStringLiteral("tray"), QStringLiteral("Nothing here"), QStringLiteral("Come back later."));
        QVERIFY(!bare.findChild<QPushButton*>());

        int runs = 0;
        AEmpty acting(QStringLiteral("tray"), QStringLiteral("Signed out"), QStringLiteral("Sign in to load."),
                      QStringLiteral("Sign in"), [&runs] { ++runs; });
        auto* button = acting.findChild<QPushButton*>();
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Sign in"));
        button->click();
        QCOMPARE(runs, 1);
    }
};

QUORVANE_TEST_MAIN(KitViewsTest)
#include "tst_kitviews.moc"
