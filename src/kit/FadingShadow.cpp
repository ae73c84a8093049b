#include "kit/FadingShadow.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <cstring>

// Qt's own blur, the one its drop shadow effect uses; Qt Widgets exports it for its other modules.
Q_DECL_IMPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed = 0);

namespace quorvane {

namespace {

// The row of a picture `from` rows tall that row `y` of one `height` tall is when the first's middle row
// is repeated or left out: the top half comes from its top, the rest from its bottom.
int rowFrom(int y, int height, int from)
{
    const int middle = from / 2;
    return y < height / 2 ? std::min(y, middle) : std::max(from - (height - y), middle);
}

bool sameRow(const QImage& a, int rowOfA, const QImage& b, int rowOfB)
{
    return std::memcmp(a.constScanLine(rowOfA), b.constScanLine(rowOfB), size_t(a.bytesPerLine())) == 0;
}

// How many rows about the middle of `alpha` are alike: the length of a card's straight sides.
int straightRows(const QImage& alpha)
{
    const int middle = alpha.height() / 2;
    int top = middle;
    int bottom = middle;
    while (top > 0 && sameRow(alpha, top - 1, alpha, middle))
        --top;
    while (bottom + 1 < alpha.height() && sameRow(alpha, bottom + 1, alpha, middle))
        ++bottom;
    return bottom - top + 1;
}

// Whether `alpha` is `blurred` with its straight middle made longer or shorter, both straight for at
// least `reach` rows: the blur of a row then hardly feels the far edge, and the blurred rows are alike there.
bool stretchOf(const QImage& alpha, const QImage& blurred, int reach)
{
    if (blurred.isNull() || alpha.width() != blurred.width() || alpha.devicePixelRatio() != blurred.devicePixelRatio())
        return false;
    if (straightRows(alpha) < reach || straightRows(blurred) < reach)
        return false;
    for (int y = 0; y < alpha.height(); ++y)
        if (!sameRow(alpha, y, blurred, rowFrom(y, alpha.height(), blurred.height())))
            return false;
    return true;
}

QImage stretched(const QImage& shadow, int height)
{
    QImage result(shadow.width(), height, shadow.format());
    result.setDevicePixelRatio(shadow.devicePixelRatio());
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), shadow.constScanLine(rowFrom(y, height, shadow.height())),
                    size_t(shadow.bytesPerLine()));
    return result;
}

} // namespace

FadingShadow::FadingShadow(const QColor& colour, qreal blur, QPointF offset, QObject* parent)
    : QGraphicsDropShadowEffect(parent)
{
    setColor(colour);
    setBlurRadius(blur);
    setOffset(offset);
    const auto forget = [this] {
        m_shadow = QImage();
        m_blurredAlpha = QImage();
        m_blurred = QImage();
    };
    connect(this, &QGraphicsDropShadowEffect::colorChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::blurRadiusChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::offsetChanged, this, forget);
}

void FadingShadow::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

QImage FadingShadow::shadowOf(const QPixmap& source) const
{
    // As QPixmapDropShadowFilter draws it: the source moved by the offset, its alpha blurred, then tinted.
    QImage moved(source.size(), QImage::Format_ARGB32_Premultiplied);
    moved.setDevicePixelRatio(source.devicePixelRatio());
    moved.fill(0);
    QPainter mover(&moved);
    mover.setCompositionMode(QPainter::CompositionMode_Source);
    mover.drawPixmap(offset(), source);
    mover.end();

    QImage shadow(moved.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(source.devicePixelRatio());
    shadow.fill(0);
    QPainter blurrer(&shadow);
    qt_blurImage(&blurrer, moved, blurRadius(), false, true);
    blurrer.end();

    QPainter tinter(&shadow);
    tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tinter.fillRect(shadow.rect(), color());
    tinter.end();
    return shadow;
}

QImage FadingShadow::shadowFor(const QPixmap& source)
{
    QImage alpha = source.toImage().convertToFormat(QImage::Format_Alpha8);
    // In the source's pixels: a row of the blur feels little beyond one and a half times its radius.
    const int reach = qCeil(1.5 * blurRadius() * source.devicePixelRatio());
    if (stretchOf(alpha, m_blurredAlpha, reach))
        return stretched(m_blurred, alpha.height());
    QImage shadow = shadowOf(source);
    // A short card's shadow is not stretched from; a taller one blurred before stays for that.
    const bool keep = !m_blurredAlpha.isNull() && m_blurredAlpha.width() == alpha.width()
                      && m_blurredAlpha.devicePixelRatio() == alpha.devicePixelRatio()
                      && straightRows(m_blurredAlpha) >= reach && straightRows(alpha) < reach;
    if (!keep) {
        m_blurred = shadow;
        m_blurredAlpha = std::move(alpha);
    }
    return shadow;
}

void FadingShadow::draw(QPainter* painter)
{
    if (m_opacity <= 0)
        return;
    // In device pixels, as the effect itself draws, so nothing is scaled.
    QPoint at;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &at, PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    if (m_shadow.size() != source.size() || m_shadow.devicePixelRatio() != source.devicePixelRatio())
        m_shadow = shadowFor(source);
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setWorldTransform(QTransform());
    painter->drawImage(at, m_shadow);
    painter->drawPixmap(at, source);
    painter->restore();
}

void setFade(QWidget* widget, qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (auto* shadow = qobject_cast<FadingShadow*>(widget->graphicsEffect())) {
        shadow->setOpacity(opacity);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 1) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace quorvane
