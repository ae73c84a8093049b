#include "platform/Settings.h"
#include "shell/MainWindow.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

using namespace quorvane;

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frameIsSavedAndRestored()
    {
        QTemporaryDir dir;
        auto settings = Settings::atPath(dir.filePath(QStringLiteral("s.ini")));
        {
            MainWindow window(*settings);
            QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane Tevo"));
            QCOMPARE(window.size(), QSize(1540, 980));
            QCOMPARE(window.minimumSize(), QSize(1180, 760));
            window.placeOnScreen();
            window.show();
            window.resize(1300, 800);
            window.move(40, 30);
            window.close();
        }
        QVERIFY(settings->contains(QStringLiteral("TevoWorkspace")));
        MainWindow again(*settings);
        again.placeOnScreen();
        QCOMPARE(again.size(), QSize(1300, 800));
    }

    void unsavedFrameIsCentred()
    {
        QTemporaryDir dir;
        auto settings = Settings::atPath(dir.filePath(QStringLiteral("s.ini")));
        MainWindow window(*settings);
        window.placeOnScreen();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(window.geometry().center(), screen.center());
    }
};

QUORVANE_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
