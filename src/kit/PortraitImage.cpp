#include "kit/PortraitImage.h"

#include "platform/ResourceLocator.h"

#include <QImageReader>

namespace quorvane::kit {

const QImage& portraitImage()
{
    // A function-local static is initialised exactly once, even when first uses race.
    static const QImage image = [] {
        const QString path = ResourceLocator::standard().image(QStringLiteral("tevo-cat"));
        return path.isEmpty() ? QImage() : QImageReader(path).read();
    }();
    return image;
}

} // namespace quorvane::kit
