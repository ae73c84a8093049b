/*
 * Checks the PNG files that self-test runs leave, from the choice of a window to the finished
 * file. Windows filled with one colour let a single pixel tell which picture was taken.
 * Smoke::shot() is handed no window and captures one that is showing, so a test must not leave its
 * windows open for the next. Captures are driven to their end by test::await(), which also passes
 * their errors on as exceptions.
 */
#include "core/Error.h"
#include "kit/Colors.h"
#include "platform/WindowCapture.h"
#include "selftest/PhaseOneSmoke.h"
#include "selftest/Smoke.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// A plain window filled with one colour.
std::unique_ptr<QWidget> filled(QColor colour)
{
    auto widget = std::make_unique<QWidget>();
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A plain widget inside another one does not paint its palette colour without this, and
    // captureSheet() shows the widget within a window of its own.
    widget->setAutoFillBackground(true);
    return widget;
}

} // namespace

// The pictures the self-test runs leave: window captures and sheet captures.
class CapturesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    void firstVisibleWindowInOrderOfFirstShowing()
    {
        // Holds only while no window is showing when the test starts.
        QVERIFY(!WindowCapture::firstVisibleWindow());
        const auto first = filled(Qt::red);
        const auto second = filled(Qt::green);
        first->show();
        second->show();
        QCOMPARE(WindowCapture::firstVisibleWindow(), first.get());
        first->hide();
        QCOMPARE(WindowCapture::firstVisibleWindow(), second.get());
        first->show();
        // Hiding the first window did not cost it its place. If the latest showing counted, the
        // second would be returned here.
        QCOMPARE(WindowCapture::firstVisibleWindow(), first.get());
    }

    // Offscreen, the window server's picture comes from the window's backing store.
    void screenGrab()
    {
        const auto window = filled(Qt::red);
        window->resize(300, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Polled, since the colour may reach the backing store a little after the window is
        // exposed.
        QTRY_COMPARE(WindowCapture::screenGrab(*window).pixelColor(150, 100), QColor(Qt::red));
        // The picture is measured in device pixels: at a ratio of 2, a window of 300 by 200 gives
        // 600 by 400.
        QCOMPARE(WindowCapture::screenGrab(*window).size(), QSize(300, 200) * window->devicePixelRatio());
    }

    // The window is sized for the picture; a second capture under the same name replaces the first.
    void windowShot()
    {
        const auto window = filled(Qt::red);
        window->resize(900, 700);
        window->show();
        // The last argument is the height, while the width comes out as 1540 whatever the window
        // had: 900 by 700 becomes 1540 by 760 here and 1540 by 980 in the second capture.
        test::await(Smoke::shot(u"01-Dashboard"_s, m_folder.path(), 760));
        const QString path = m_folder.filePath(u"01-Dashboard.png"_s);
        QImage shot(path);
        QCOMPARE(shot.size(), QSize(1540, 760));
        QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::red));

        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::green);
        window->setPalette(palette);
        test::await(Smoke::shot(u"01-Dashboard"_s, m_folder.path(), 980));
        shot = QImage(path);
        QCOMPARE(shot.size(), QSize(1540, 980));
        QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::green));
        // Hidden files are listed as well, so a temporary file left beside the picture would show
        // up.
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"01-Dashboard.png"_s});
    }

    // No visible window and a picture of height 0 raise a RuleError with the same text, while a
    // folder that does not exist raises a FileError.
    void windowShotFailures()
    {
        try {
            test::await(Smoke::shot(u"none"_s, m_folder.path(), 980));
            QFAIL("no window is shown");
        } catch (const RuleError& failure) {
            QCOMPARE(failure.description(), u"Cannot capture window"_s);
        }
        const auto window = filled(Qt::red);
        window->show();
        QVERIFY_THROWS_EXCEPTION(FileError, test::await(Smoke::shot(u"x"_s, m_folder.filePath(u"absent"_s), 980)));
        // A window with nothing to draw leaves no empty file behind.
        try {
            test::await(Smoke::shot(u"empty"_s, m_folder.path(), 0));
            QFAIL("an empty picture is no capture");
        } catch (const RuleError& failure) {
            QCOMPARE(failure.description(), u"Cannot capture window"_s);
        }
        QVERIFY(!QFile::exists(m_folder.filePath(u"empty.png"_s)));
    }

    // The sheet alone on the dark canvas, in a window that is gone afterwards.
    void sheet()
    {
        auto label = std::make_unique<QLabel>(u"Add a product"_s);
        label->setAlignment(Qt::AlignCenter);
        // Becomes null when the label is destroyed, so it can still tell the label's fate after
        // ownership has moved into captureSheet().
        QPointer<QLabel> view = label.get();
        test::await(PhaseOneSmoke::captureSheet(std::move(label), u"Product-entry"_s, m_folder.path()));
        const QImage sheet(m_folder.filePath(u"Product-entry.png"_s));
        QCOMPARE(sheet.size(), QSize(820, 680));
        // The first and last pixels of an 820 by 680 picture are (0, 0) and (819, 679), and both
        // must show bare canvas.
        QCOMPARE(sheet.pixel(0, 0), kit::canvas.rgb());
        QCOMPARE(sheet.pixel(819, 679), kit::canvas.rgb());
        QVERIFY(!view);
        QVERIFY(!WindowCapture::firstVisibleWindow());
    }

    void sheetSameNameKeepsTheLater()
    {
        test::await(PhaseOneSmoke::captureSheet(filled(Qt::red), u"Sheet"_s, m_folder.path()));
        test::await(PhaseOneSmoke::captureSheet(filled(Qt::blue), u"Sheet"_s, m_folder.path()));
        // The middle of the 820 by 680 picture, where the sheet lies.
        QCOMPARE(QImage(m_folder.filePath(u"Sheet.png"_s)).pixelColor(410, 340), QColor(Qt::blue));
    }

    void sheetIntoMissingFolder()
    {
        QVERIFY_THROWS_EXCEPTION(FileError, test::await(PhaseOneSmoke::captureSheet(filled(Qt::red), u"Sheet"_s,
                                                                                    m_folder.filePath(u"absent"_s))));
        // A failed save must close the sheet's window too, or a later capture could pick it up.
        QVERIFY(!WindowCapture::firstVisibleWindow());
    }
};

QUORVANE_TEST_MAIN(CapturesTest)
#include "tst_captures.moc"
