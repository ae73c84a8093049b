#include "kit/FadingShadow.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace quorvane {

FadingShadow::FadingShadow(const QColor& colour, qreal blur, QPointF offset, QObject* parent)
    : QGraphicsDropShadowEffect(parent)
{
    setColor(colour);
    setBlurRadius(blur);
    setOffset(offset);
}

void FadingShadow::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void FadingShadow::draw(QPainter* painter)
{
    if (m_opacity <= 0)
        return;
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    QGraphicsDropShadowEffect::draw(painter);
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
