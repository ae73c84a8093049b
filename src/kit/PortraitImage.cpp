/*
 * Decodes one image on a background thread and makes scaled copies of it, all held in shared
 * futures that last as long as the process. An early start and a first use meet at the same static
 * future, so the file is decoded once. A scaling task waits for that decode before it begins.
 */
#include "kit/PortraitImage.h"

#include "platform/ResourceLocator.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>

namespace quorvane::kit {

namespace {

const std::shared_future<QImage>& reading()
{
    // A function-local static is initialised exactly once, even when first uses race.
    static const std::shared_future<QImage> image = std::async(std::launch::async, [] {
                                                        const QString path = ResourceLocator::standard().image(
                                                            QStringLiteral("tevo-cat"));
                                                        return path.isEmpty() ? QImage() : QImageReader(path).read();
                                                    }).share();
    return image;
}

} // namespace

// Blocks until the decode is done. The reference stays valid because the static future owns the
// image.
const QImage& portraitImage() { return reading().get(); }

// Touching the static launches the task, and nothing here waits for its result.
void readPortraitAhead() { reading(); }

std::shared_future<QImage> portraitFace(int pixels)
{
    static QMutex mutex;
    static QHash<int, std::shared_future<QImage>> faces;
    // Guards the table only: decoding and scaling happen in the task, so the lock is not held for
    // them.
    const QMutexLocker lock(&mutex);
    auto face = faces.constFind(pixels);
    if (face == faces.cend())
        face = faces.insert(pixels, std::async(std::launch::async, [pixels] {
                                        const QImage& image = portraitImage();
                                        // The proportions are kept, so a 1000 by 800 image asked
                                        // for at 100 becomes 100 by 80.
                                        return image.isNull() ? QImage()
                                                              : image.scaled(pixels, pixels, Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation);
                                    }).share());
    // Copied out under the lock, since a later insertion may move the table's entries.
    return *face;
}

} // namespace quorvane::kit
