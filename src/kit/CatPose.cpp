/*
 * Computes how the portrait stands at one moment from the state and time alone, with nothing kept
 * between frames, so a skipped or repeated frame causes no drift.
 */
#include "kit/CatPose.h"

#include <cmath>

namespace quorvane {

CatPose CatPose::at(const QString& state, double t, bool reduced)
{
    if (reduced)
        return {};
    CatPose pose;
    pose.scale = 1 + 0.012 * std::sin(1.7 * t);
    if (state == u"Listening")
        pose.degrees = -3;
    else if (state == u"Thinking")
        pose.degrees = 2 * std::sin(2.3 * t);
    if (state == u"Speaking")
        pose.offsetY = 1.5 * std::sin(7 * t);
    return pose;
}

QTransform CatPose::transform(const QRectF& frame) const
{
    // QTransform composes left to right in the order the steps apply to a point.
    const QPointF centre = frame.center();
    const QPointF bottom(frame.center().x(), frame.bottom());
    const QTransform scaled = QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(scale, scale)
                              * QTransform::fromTranslate(centre.x(), centre.y());
    // The pivot is the bottom centre of the unscaled frame: at height 100 and scale 1.012 the
    // grown bottom edge reaches 100.6, yet the tilt still turns about 100.
    const QTransform tilted = QTransform::fromTranslate(-bottom.x(), -bottom.y()) * QTransform().rotate(degrees)
                              * QTransform::fromTranslate(bottom.x(), bottom.y());
    return scaled * tilted * QTransform::fromTranslate(0, offsetY);
}

} // namespace quorvane
