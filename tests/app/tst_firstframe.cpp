#include "support/TestMain.h"

#include "FirstFrame.h"

#include <QFile>

using namespace quorvane;

// The window's first frame needs neither the web engine nor the media backend: the application maps
// them, through their modules, only when a web page or a sound is first wanted.
class FirstFrameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstFrameMapsNoWebEngineNorMedia()
    {
        QTemporaryDir home;
        test::FirstFrame app(QStringLiteral(QUORVANE_APP), {}, QStringLiteral("main-window"), test::homeIn(home));
        QVERIFY2(app.waitMs(), "the application's window painted no frame");
        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6Widgets"));
        for (const char* library :
             {"libQt6WebEngineCore", "libquorvane_webengine", "libQt6Multimedia", "libquorvane_media"})
            QVERIFY2(!mapped.contains(library), library);
    }
};

QUORVANE_TEST_MAIN(FirstFrameTest)
#include "tst_firstframe.moc"
