#include "kit/FadingShadow.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QWidget>

#include <algorithm>

// Qt's own blur, the one its drop shadow effect uses; Qt Widgets exports it for its other modules.
Q_DECL_IMPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed = 0);

namespace quorvane {

FadingShadow::FadingShadow(const QColor& colour, qreal blur, QPointF offset, QObject* parent)
    : QGraphicsDropShadowEffect(parent)
{
    setColor(colour);
    setBlurRadius(blur);
    setOffset(offset);
    const auto forget = [this] { m_shadow = QImage(); };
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
        m_shadow = shadowOf(source);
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
