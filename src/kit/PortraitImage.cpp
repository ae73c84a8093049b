#include "kit/PortraitImage.h"

#include "platform/ResourceLocator.h"

#include <QImageReader>

#include <future>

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

const QImage& portraitImage() { return reading().get(); }

void readPortraitAhead() { reading(); }

} // namespace quorvane::kit
