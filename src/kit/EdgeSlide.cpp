/*
 * Animates views in and out by offset and opacity together, driven by a progress from 0 to 1.
 * Coming in, the real widget moves, and its layout has the last word on where it ends. Going out,
 * a picture moves over the host instead, so the slide does not depend on the widget staying alive.
 */
#include "kit/EdgeSlide.h"

#include "kit/FadingShadow.h"
#include "kit/Picture.h"

#include <QLayout>
#include <QVariantAnimation>
#include <QWidget>

namespace quorvane {

namespace {
const QString slideName = QStringLiteral("edge-slide");
} // namespace

void slideIn(QWidget& widget, QPoint from, const motion::Curve& curve)
{
    // During a slide pos() is a point on the way, so a second slide takes the resting place the
    // first one stored. Without that, each interrupted slide would shift where the view ends.
    QPoint rest = widget.pos();
    if (auto* earlier = widget.findChild<QVariantAnimation*>(slideName, Qt::FindDirectChildrenOnly)) {
        rest = earlier->property("rest").toPoint();
        // Deleted at once, not later, so that two animations never move the view against each
        // other.
        delete earlier;
    }
    auto* slide = new QVariantAnimation(&widget);
    slide->setObjectName(slideName);
    slide->setProperty("rest", rest);
    motion::apply(*slide, curve);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    QWidget* view = &widget;
    QObject::connect(slide, &QVariantAnimation::valueChanged, view, [view, rest, from](const QVariant& value) {
        const qreal progress = value.toReal();
        // With `from` at (40, 0), a progress of 0.25 leaves the view 30 to the right of its rest.
        view->move(rest + from * (1 - progress));
        setFade(view, progress);
    });
    QObject::connect(slide, &QAbstractAnimation::finished, view, [view, slide, rest] {
        // Where the layout puts it now, which may have changed while it moved.
        if (QLayout* layout = view->parentWidget()->layout()) {
            // The moves went past the layout, which still thinks itself up to date; without
            // invalidate(), activate() would do nothing.
            layout->invalidate();
            layout->activate();
        } else {
            view->move(rest);
        }
        setFade(view, 1);
        slide->deleteLater();
    });
    // Set before start(), because an animation of zero duration finishes inside that call and
    // would then be left displaced and transparent.
    view->move(rest + from);
    setFade(view, 0);
    slide->start();
}

void slideOut(QWidget& widget, QWidget& host, QPoint to, const motion::Curve& curve, const QPixmap& still)
{
    auto* picture = new Picture(widget, &host, still);
    const QPoint rest = picture->pos();
    // The animation is the picture's child, so deleting the picture at the end, or with its host,
    // takes the animation along.
    auto* slide = new QVariantAnimation(picture);
    motion::apply(*slide, curve);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    QObject::connect(slide, &QVariantAnimation::valueChanged, picture, [picture, rest, to](const QVariant& value) {
        const qreal progress = value.toReal();
        picture->move(rest + to * progress);
        picture->setOpacity(1 - progress);
    });
    QObject::connect(slide, &QAbstractAnimation::finished, picture, &QObject::deleteLater);
    picture->show();
    picture->raise();
    slide->start();
}

} // namespace quorvane
