/*
 * Checks the icon registry against the drawings on disk: names resolve to files, and files become
 * tinted pixmaps. The standard registry serves the first three tests, and one built without
 * folders shows the behaviour when there is nothing to load. Pixmaps are turned into images so
 * that single pixels can be examined.
 */
#include "platform/IconRegistry.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QImage>

using namespace quorvane;

namespace {
// True when some pixel of the drawing is opaque enough to see.
bool drawsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                return true;
    return false;
}
} // namespace

class IconRegistryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyNamedSymbolDrawsFromItsOwnFile()
    {
        const IconRegistry& icons = IconRegistry::standard();
        // An unknown name reveals the fallback's path. A table entry that resolves to the same
        // path has no drawing of its own and fails below, with its name in the message.
        const QString fallback = icons.drawingPath(QStringLiteral("no.such.symbol"));
        QVERIFY(QFileInfo(fallback).isFile());
        for (auto it = IconRegistry::table().cbegin(); it != IconRegistry::table().cend(); ++it) {
            const QString path = icons.drawingPath(it.key());
            QVERIFY2(QFileInfo(path).baseName() == it.value(), qPrintable(it.key()));
            QVERIFY2(path != fallback, qPrintable(it.key()));
            QVERIFY2(drawsSomething(icons.pixmap(it.key(), 24, Qt::black, 1.0).toImage()), qPrintable(it.key()));
        }
    }

    void unknownNamesDrawTheFallback()
    {
        const IconRegistry& icons = IconRegistry::standard();
        QCOMPARE(QFileInfo(icons.drawingPath(QStringLiteral("Phone.fill"))).baseName(),
                 IconRegistry::fallbackDrawing());
        QCOMPARE(icons.pixmap(QStringLiteral("nothing"), 20, Qt::white, 1.0).toImage(),
                 icons.pixmap(QStringLiteral("also.nothing"), 20, Qt::white, 1.0).toImage());
    }

    void tintColoursEveryDrawnPixel()
    {
        const QColor tint(255, 69, 58);
        const QImage image = IconRegistry::standard().pixmap(QStringLiteral("tag"), 32, tint, 2.0).toImage();
        // Size times scale gives the pixels: 32 at 2.0 is 64 on each side.
        QCOMPARE(image.size(), QSize(64, 64));
        bool seen = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Soft edges are skipped, since colour read back from a partly transparent pixel
                // can be off by rounding.
                if (pixel.alpha() < 250)
                    continue;
                seen = true;
                QCOMPARE(pixel.rgb(), tint.rgb());
            }
        }
        // Without this, a blank image would pass, as no pixel would have been compared.
        QVERIFY(seen);
    }

    void aMissingFolderDrawsNothing()
    {
        // With no folders even the fallback is missing, so the path is empty and the pixmap null.
        const IconRegistry empty(ResourceLocator{QStringList{}});
        QVERIFY(empty.drawingPath(QStringLiteral("tag")).isEmpty());
        QVERIFY(empty.pixmap(QStringLiteral("tag"), 16, Qt::white).isNull());
    }
};

QUORVANE_TEST_MAIN(IconRegistryTest)
#include "tst_iconregistry.moc"
