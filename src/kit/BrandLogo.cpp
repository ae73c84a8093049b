/*
 * Loads the logo for each widget, recolours its dark pixels and paints it scaled to fit. The size,
 * the visibility and the painting all depend on m_image: while it is null the widget asks for no
 * space, stays hidden and draws nothing. Layouts get the matching height from heightForWidth(),
 * and paintEvent() centres the picture when the widget has other proportions.
 */
#include "kit/BrandLogo.h"

#include "kit/Colors.h"
#include "platform/ResourceLocator.h"

#include <QImageReader>
#include <QPainter>

namespace quorvane {

BrandLogo::BrandLogo(QWidget* parent)
    : QWidget(parent)
{
    // Read each time a logo is built; a missing or unreadable file leaves it empty without a word.
    const QString path = ResourceLocator::standard().image(QStringLiteral("quorvane-logo"));
    if (!path.isEmpty())
        m_image = onDarkSurface(QImageReader(path).read());
    setAccessibleName(QStringLiteral("Quorvane infinity logo"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (isEmpty())
        setVisible(false);
}

QImage BrandLogo::onDarkSurface(const QImage& artwork)
{
    if (artwork.isNull())
        return artwork;
    // This format holds one QRgb per pixel, as the cast below needs, and its colours are not
    // premultiplied by alpha. Premultiplied, a bright but half-transparent edge pixel would pass
    // for a dark one.
    QImage image = artwork.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The word mark is a dark, nearly grey navy; the tile and its letter are bright.
            const QColor pixel = QColor::fromRgba(line[x]);
            // Lightness is the mean of the largest and smallest channel: (20, 30, 60) has 40 / 255
            // = 0.16 and turns to `ink`, while pure blue has 0.5 and stays. Keeping the alpha
            // keeps the edges smooth.
            if (pixel.alpha() > 0 && pixel.lightnessF() < 0.3)
                line[x] = qRgba(kit::ink.red(), kit::ink.green(), kit::ink.blue(), pixel.alpha());
        }
    }
    return image;
}

void BrandLogo::setVisible(bool visible) { QWidget::setVisible(visible && !isEmpty()); }

int BrandLogo::heightForWidth(int width) const
{
    // A 400 by 100 image offered a width of 200 asks for a height of 50.
    return isEmpty() ? 0 : qRound(width * qreal(m_image.height()) / m_image.width());
}

QSize BrandLogo::sizeHint() const { return isEmpty() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize(); }

void BrandLogo::paintEvent(QPaintEvent*)
{
    if (isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                      m_image);
}

} // namespace quorvane
