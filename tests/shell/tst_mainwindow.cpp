/*
 * Checks that the main window's frame survives from one window to the next through the settings. A
 * first window is moved or resized, which writes the frame under one key, and a second window over
 * the same settings reads it back in placeOnScreen(). Without a saved frame, that call centres the
 * window instead. Each test uses an ini file in its own temporary folder, so neither a user's
 * settings nor another test's frame can leak in.
 */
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
            // Larger than the minimum of 1180 by 760, so the size is not clamped and can be
            // compared exactly later.
            window.resize(1300, 800);
            window.move(40, 30);
            window.close();
        }
        QVERIFY(settings->contains(QStringLiteral("TevoWorkspace")));
        MainWindow again(*settings);
        again.placeOnScreen();
        QCOMPARE(again.size(), QSize(1300, 800));
    }

    void frameIsSavedAsItChanges_data()
    {
        QTest::addColumn<QRect>("frame");
        // Each row changes one thing from the start at 30, 40 with 1540 by 980: this one the
        // position, the next the size.
        QTest::newRow("moved") << QRect(60, 50, 1540, 980);
        QTest::newRow("resized") << QRect(30, 40, 1250, 790);
    }

    // Saved whenever it moves or changes size, not only on close: a crash or a logout keeps it too.
    void frameIsSavedAsItChanges()
    {
        QFETCH(QRect, frame);
        QTemporaryDir dir;
        auto settings = Settings::atPath(dir.filePath(QStringLiteral("s.ini")));
        MainWindow window(*settings);
        window.move(30, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Moving and showing may already have saved a frame. With the key gone, finding it again
        // proves that the change below wrote it.
        settings->remove(QStringLiteral("TevoWorkspace"));
        window.setGeometry(frame);
        QTRY_VERIFY(settings->contains(QStringLiteral("TevoWorkspace")));
        MainWindow again(*settings);
        again.placeOnScreen();
        // Compared with the frame the window really has, since the window system may adjust the
        // one asked for.
        QCOMPARE(again.geometry(), window.geometry());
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
